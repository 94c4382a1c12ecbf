/*
 * Turns a track's incoming audio samples into a 256-value byte spectrum and decides from it
 * whether the track's participant is speaking. Samples reach a ring buffer through the track's
 * audioSamples signal. Each evaluate call windows the buffer oldest sample first, runs an FFT
 * whose tables are built once and shared, and smooths each bin against the previous reading. It
 * then maps the bins from decibels onto 0–255 and compares their sum with a threshold. A counter
 * is reset by every delivery and advanced by every evaluate, so a track that stops sending is
 * cleared and fades to silence through the smoothing.
 */
#include "voice/speaking_detector.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace tavro::voice {

namespace {

constexpr int n = SpectrumAnalyser::fftSize;

struct FftTables {
    std::array<double, n> window{};
    std::array<std::complex<double>, n / 2> twiddle{};
    std::array<int, n> reversed{};

    FftTables() {
        constexpr double a0 = 0.42, a1 = 0.5, a2 = 0.08; // Blackman, alpha 0.16
        const double pi = std::numbers::pi;
        for (int i = 0; i < n; ++i)
            window[i] = a0 - a1 * std::cos(2 * pi * i / n) + a2 * std::cos(4 * pi * i / n);
        for (int k = 0; k < n / 2; ++k)
            twiddle[k] = std::polar(1.0, -2 * pi * k / n);
        // bits ends as log2(n) for a power of two, 9 for 512.
        int bits = 0;
        while ((1 << bits) < n)
            ++bits;
        for (int i = 0; i < n; ++i) {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                if (i & (1 << b)) r |= 1 << (bits - 1 - b);
            reversed[i] = r;
        }
    }
};

const FftTables& tables() {
    // Built on the first call only, and shared by every analyser and transform.
    static const FftTables t;
    return t;
}

// In-place iterative radix-2 transform.
void fft(std::array<std::complex<double>, n>& x) {
    const FftTables& t = tables();
    for (int i = 0; i < n; ++i)
        if (i < t.reversed[i]) std::swap(x[i], x[t.reversed[i]]);
    for (int size = 2; size <= n; size *= 2) {
        // step picks every step-th twiddle of the full table: size 2 uses step 256 (only k = 0),
        // size 512 uses step 1.
        const int half = size / 2, step = n / size;
        for (int start = 0; start < n; start += size)
            for (int k = 0; k < half; ++k) {
                const std::complex<double> odd = t.twiddle[k * step] * x[start + k + half];
                // The lower output is written before the upper one is changed, because both need
                // the old x[start + k].
                x[start + k + half] = x[start + k] - odd;
                x[start + k] += odd;
            }
    }
}

} // namespace

void SpectrumAnalyser::push(const float* samples, int count) {
    // A block of at least fftSize samples replaces the whole ring, keeping its last 512 in order,
    // so the oldest sample sits at index 0.
    if (count >= fftSize) {
        std::copy(samples + count - fftSize, samples + count, ring_.begin());
        next_ = 0;
        return;
    }
    for (int i = 0; i < count; ++i) {
        ring_[next_] = samples[i];
        next_ = (next_ + 1) % fftSize;
    }
}

void SpectrumAnalyser::clearSamples() {
    ring_.fill(0);
    next_ = 0;
}

SpectrumAnalyser::Bytes SpectrumAnalyser::byteFrequencyData() {
    const FftTables& t = tables();
    std::array<std::complex<double>, n> x;
    for (int i = 0; i < n; ++i)
        x[i] = ring_[(next_ + i) % n] * t.window[i];
    fft(x);
    Bytes out{};
    const double range = maxDecibels - minDecibels;
    for (int k = 0; k < binCount; ++k) {
        // Only the first half is read; for real input the upper half mirrors it.
        const double magnitude = std::abs(x[k]) / n;
        smoothed_[k] = smoothing * smoothed_[k] + (1 - smoothing) * magnitude;
        // A zero level would make log10 fail, so it is set below minDecibels and clamps to 0.
        const double db = smoothed_[k] > 0 ? 20 * std::log10(smoothed_[k]) : minDecibels - 1;
        // E.g. −65 dB gives 255 × 35 / 70 = 127.5, and the cast stores 127.
        const double scaled = 255.0 * (db - minDecibels) / range;
        out[k] = static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
    }
    return out;
}

bool isSpeakingLevel(const SpectrumAnalyser::Bytes& bins) {
    // Mean > 12 compared on the sum, without rounding.
    const int sum = std::accumulate(bins.begin(), bins.end(), 0);
    // 12 × 256 = 3072, so a sum of exactly 3072 is silence.
    return sum > 12 * SpectrumAnalyser::binCount;
}

SpeakingDetector::SpeakingDetector(MediaTrack* track, const QString& identity, QObject* parent)
    : QObject(parent)
    , track_(track)
    , identity_(identity) {
    connect(track, &MediaTrack::audioSamples, this, [this](const QList<float>& samples, int) {
        analyser_.push(samples.constData(), int(samples.size()));
        // Any delivery, even an empty one, restarts the count of frames without samples.
        framesWithoutSamples_ = 0;
    });
    connect(track, &QObject::destroyed, this, [this] { analyser_.clearSamples(); });
}

bool SpeakingDetector::evaluate() {
    // The count rises before the check, so with staleFrames 10 the eleventh evaluate after the
    // last delivery clears the samples, and every later one clears them again.
    if (++framesWithoutSamples_ > staleFrames) analyser_.clearSamples();
    return isSpeakingLevel(analyser_.byteFrequencyData());
}

} // namespace tavro::voice
