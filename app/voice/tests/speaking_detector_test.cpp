// The speaking level against synthetic signals: the analyser's scaling
// (window, size, decibel range), its smoothing, and the threshold.
#include "voice/speaking_detector.h"

#include <QTest>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

using namespace tavro::voice;

namespace {

constexpr int n = SpectrumAnalyser::fftSize;

// A tone of 31 partials on bins 8, 16 … 248, each of that amplitude: a
// spectrum as broad as a voice's.
std::vector<float> voiceLike(double amplitude, int count = n) {
    std::vector<float> out(count, 0.f);
    for (int bin = 8; bin < n / 2; bin += 8)
        for (int i = 0; i < count; ++i)
            out[i] += float(amplitude * std::sin(2 * std::numbers::pi * bin * i / n));
    return out;
}

// A sine whose frequency sits exactly on bin `bin`.
std::vector<float> tone(double amplitude, int bin, int count = n) {
    std::vector<float> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = float(amplitude * std::sin(2 * std::numbers::pi * bin * i / n));
    return out;
}

// Readings after feeding the same block before each one.
SpectrumAnalyser::Bytes settle(SpectrumAnalyser& a, const std::vector<float>& block, int readings) {
    SpectrumAnalyser::Bytes bytes{};
    for (int i = 0; i < readings; ++i) {
        a.push(block.data(), int(block.size()));
        bytes = a.byteFrequencyData();
    }
    return bytes;
}

int sum(const SpectrumAnalyser::Bytes& b) {
    return std::accumulate(b.begin(), b.end(), 0);
}

class FakeAudioTrack : public MediaTrack {
public:
    FakeAudioTrack()
        : MediaTrack(TrackKind::Audio, TrackSource::Microphone) {}
    PlaybackElement* attach(QObject*) override { return nullptr; }
    QList<PlaybackElement*> detach() override { return {}; }
    void attachVideo(QVideoSink*) override {}
    void detachVideo(QVideoSink*) override {}
    void send(const std::vector<float>& s) {
        emit audioSamples(QList<float>(s.begin(), s.end()), 48000);
    }
};

} // namespace

class SpeakingDetectorTest : public QObject {
    Q_OBJECT
private slots:
    void thresholdIsAMeanAboveTwelve_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("speaking");
        QTest::newRow("silence") << 0 << false;
        QTest::newRow("mean exactly 12") << 3072 << false;
        QTest::newRow("one more") << 3073 << true;
        QTest::newRow("loud") << 255 * 256 << true;
    }
    void thresholdIsAMeanAboveTwelve() {
        QFETCH(int, total);
        QFETCH(bool, speaking);
        SpectrumAnalyser::Bytes bins{};
        // Spread the total unevenly, as a real spectrum is.
        for (int k = 0, left = total; left > 0; k = (k + 7) % 256) {
            const int add = std::min({left, 255 - int(bins[k]), 9});
            bins[k] += std::uint8_t(add);
            left -= add;
        }
        QCOMPARE(sum(bins), total);
        QCOMPARE(isSpeakingLevel(bins), speaking);
    }

    void silenceReadsZero() {
        SpectrumAnalyser a;
        const auto bytes = settle(a, std::vector<float>(n, 0.f), 3);
        QCOMPARE(sum(bytes), 0);
        QVERIFY(!isSpeakingLevel(bytes));
    }

    // A tone on bin 32 has magnitude amplitude × 0.42 / 2 after the Blackman
    // window and the division by the size. For −65 dB the byte is
    // 255 × 35 / 70 = 127.5, so 127 once the smoothing has settled.
    void toneLandsOnItsDecibelValue() {
        const double magnitude = std::pow(10.0, -65.0 / 20);
        SpectrumAnalyser a;
        const auto bytes = settle(a, tone(magnitude / 0.21, 32), 200);
        QVERIFY2(std::abs(int(bytes[32]) - 127) <= 1, qPrintable(QString::number(bytes[32])));
        QCOMPARE(int(bytes[100]), 0); // far from the tone: below −100 dB
        // One pure tone lights a handful of bins: however loud, no speech.
        QVERIFY(!isSpeakingLevel(settle(a, tone(0.9, 32), 30)));
    }

    // Smoothing 0.8: a loud tone after silence needs a few frames to show,
    // and fades over a few frames after it stops.
    void smoothingDelaysOnsetAndRelease() {
        SpectrumAnalyser a;
        const auto loud = voiceLike(0.02);
        a.push(loud.data(), n);
        const auto first = a.byteFrequencyData();
        const auto settled = settle(a, loud, 30);
        QVERIFY(first[16] < settled[16]);
        QVERIFY(isSpeakingLevel(settled));
        const auto afterOne = settle(a, std::vector<float>(n, 0.f), 1);
        QVERIFY(afterOne[16] > 0);
        QVERIFY(!isSpeakingLevel(settle(a, std::vector<float>(n, 0.f), 60)));
    }

    void onlyTheLatestBlockCounts() {
        SpectrumAnalyser a;
        const auto loud = voiceLike(0.02, 4 * n);
        a.push(loud.data(), int(loud.size()));
        std::vector<float> quiet(n, 0.f);
        // Pushed in small pieces, as audio arrives.
        for (int i = 0; i < n; i += 100)
            a.push(quiet.data(), std::min(100, n - i));
        QCOMPARE(sum(a.byteFrequencyData()), 0);
    }

    void detectorFollowsItsTrackAndGoneTrackIsSilence() {
        auto* track = new FakeAudioTrack;
        SpeakingDetector detector(track, QStringLiteral("u2"));
        bool speaking = false;
        for (int i = 0; i < 10; ++i) {
            track->send(voiceLike(0.02));
            speaking = detector.evaluate();
        }
        QVERIFY(speaking);
        // A track that stops sending reads as silence after a few frames.
        for (int i = 0; i < 60; ++i)
            speaking = detector.evaluate();
        QVERIFY(!speaking);
        for (int i = 0; i < 10; ++i) {
            track->send(voiceLike(0.02));
            speaking = detector.evaluate();
        }
        QVERIFY(speaking);
        delete track;
        for (int i = 0; i < 60; ++i)
            speaking = detector.evaluate();
        QVERIFY(!speaking);
        QCOMPARE(detector.identity(), QStringLiteral("u2"));
    }
};

QTEST_GUILESS_MAIN(SpeakingDetectorTest)
#include "speaking_detector_test.moc"
