#pragma once

#include "voice/media_room.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

namespace tavro::voice {

// The byte frequency data of a W3C Web Audio analyser node with its default
// settings and a transform size of 512: the latest 512 samples, Blackman
// window, magnitudes divided by the size, smoothed with 0.8 against the
// previous reading, in decibels, −100 dB to −30 dB mapped onto 0–255.
class SpectrumAnalyser {
public:
    static constexpr int fftSize = 512;
    static constexpr int binCount = fftSize / 2;
    static constexpr double smoothing = 0.8;
    static constexpr double minDecibels = -100;
    static constexpr double maxDecibels = -30;
    using Bytes = std::array<std::uint8_t, binCount>;

    // Appends samples; only the latest fftSize count.
    void push(const float* samples, int count);
    // Forgets the samples, as after a silence of fftSize samples.
    void clearSamples();
    // One reading: advances the smoothing.
    Bytes byteFrequencyData();

private:
    std::array<float, fftSize> ring_{}; // ring_[next_] is the oldest sample
    int next_ = 0;
    std::array<double, binCount> smoothed_{};
};

// Speaking: the mean of the 256 values is greater than 12 (a mean of exactly
// 12 is silence).
bool isSpeakingLevel(const SpectrumAnalyser::Bytes& bins);

// Watches one audio track for one participant identity. The session reads it
// once per display frame; a track that went away, or that sent nothing for
// staleFrames frames, reads as silence.
class SpeakingDetector : public QObject {
    Q_OBJECT
public:
    static constexpr int staleFrames = 10;

    SpeakingDetector(MediaTrack* track, const QString& identity, QObject* parent = nullptr);

    QString identity() const { return identity_; }
    MediaTrack* track() const { return track_; }
    // Reads the spectrum once.
    bool evaluate();

private:
    QPointer<MediaTrack> track_;
    QString identity_;
    SpectrumAnalyser analyser_;
    int framesWithoutSamples_ = 0;
};

} // namespace tavro::voice
