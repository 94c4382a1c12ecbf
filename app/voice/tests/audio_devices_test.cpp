// Microphone capture and playback elements against the session's sound
// server (silent devices of scripts/test-session): the devices open, audio
// flows in 10 ms blocks, and a muted element plays at volume 0.
#include "voice/livekit/audio_playback.h"
#include "voice/livekit/livekit_track.h"
#include "voice/livekit/microphone_capture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro::voice;
using namespace tavro::voice::livekit;

class AudioDevicesTest : public QObject {
    Q_OBJECT
private slots:
    void microphoneDeliversTenMillisecondBlocks() {
        MicrophoneCapture microphone;
        const MediaResult opened = microphone.start();
        QVERIFY2(opened.ok, qPrintable(opened.error));
        QSignalSpy blocks(&microphone, &MicrophoneCapture::block);
        // Waits up to five seconds for at least five blocks.
        QTRY_VERIFY_WITH_TIMEOUT(blocks.count() >= 5, 5000);
        // The payload holds two bytes per sample.
        QCOMPARE(blocks.first().first().toByteArray().size(), MicrophoneCapture::blockSamples * 2);
    }

    void playbackElementPlaysAndMutes() {
        LiveKitTrack track(TrackKind::Audio, TrackSource::Microphone, 0, QStringLiteral("TR_a"),
                           nullptr);
        QObject document;
        // Attaching an audio track hands back its playback element, which the test reads through
        // AudioPlayback.
        auto* element = static_cast<AudioPlayback*>(track.attach(&document));
        QVERIFY(element);
        QCOMPARE(element->track(), &track);
        // All-zero data, so the checks are on the element's state, not on what it plays.
        const QByteArray silence(960, '\0');
        emit track.pcm(silence, 48000);
        QVERIFY(element->playing());
        QCOMPARE(element->volume(), 1.0);
        element->setMuted(true);
        QCOMPARE(element->volume(), 0.0);
        // A muted element still takes data.
        emit track.pcm(silence, 48000);

        // detach returns the live elements once and forgets them, so a second call finds none.
        QCOMPARE(track.detach(), QList<PlaybackElement*>{element});
        QVERIFY(track.detach().isEmpty());
    }
};

QTEST_MAIN(AudioDevicesTest)
#include "audio_devices_test.moc"
