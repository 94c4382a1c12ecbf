// LiveKit's client core as the program loads it. No media server can run
// here, so the check is the failure path end to end: a room connecting to a
// port where nothing listens reports the core's own error, the room closes,
// and a voice session shows that text in its error phase.
#include "fake_media.h"
#include "free_port.h"
#include "signed_in_world.h"
#include "voice/livekit/core_library.h"
#include "voice/livekit/livekit_room.h"
#include "voice/livekit/livekit_track.h"
#include "voice/livekit/requests.h"
#include "voice/voice_session.h"

#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVideoSink>
#include <cmath>

using namespace tavro;
using namespace tavro::voice;

namespace {

QUrl closedPort() {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(net::testing::freeLocalPort()));
}

} // namespace

class LiveKitCoreTest : public QObject {
    Q_OBJECT
private slots:
    void loadsOnce() {
        voice::livekit::LiveKitMediaClient client;
        const MediaResult first = client.load();
        QVERIFY2(first.ok, qPrintable(first.error));
        QVERIFY(client.load().ok);
        QVERIFY(voice::livekit::CoreLibrary::instance().loaded());
    }

    void connectingToAClosedPortFailsWithTheCoresText() {
        voice::livekit::LiveKitMediaClient client;
        QVERIFY(client.load().ok);
        std::unique_ptr<MediaRoom> room = client.createRoom(RoomOptions{});
        QSignalSpy closed(room.get(), &MediaRoom::disconnected);
        std::optional<MediaResult> outcome;
        room->connectToRoom(closedPort(), QStringLiteral("not-a-token"), true,
                            [&](const MediaResult& r) { outcome = r; });
        QVERIFY(!outcome); // never from inside the call
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 20000);
        QVERIFY(!outcome->ok);
        QVERIFY2(outcome->error.contains(QStringLiteral("Connection refused")),
                 qPrintable(outcome->error));
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(room->localIdentity().isEmpty());
        QVERIFY(room->remoteParticipants().isEmpty());
    }

    // Our messages for local tracks as the core reads them: an audio source
    // takes 10 ms blocks of our samples (each reported captured), a video
    // source takes RGBA pictures, and each gives a track of its kind.
    void localSourcesTakeOurFrames() {
        namespace lk = ::livekit::proto;
        auto& core = voice::livekit::CoreLibrary::instance();
        QVERIFY(core.load().ok);

        const auto audioSource = core.request(voice::livekit::requests::microphoneSource());
        QVERIFY(audioSource);
        const quint64 audioSourceHandle = audioSource->new_audio_source().source().handle().id();
        QVERIFY(audioSourceHandle != 0);

        const auto audioTrack =
            core.request(voice::livekit::requests::audioTrack("microphone", audioSourceHandle));
        QVERIFY(audioTrack);
        QCOMPARE(audioTrack->create_audio_track().track().info().kind(), lk::KIND_AUDIO);
        QVERIFY(audioTrack->create_audio_track().track().handle().id() != 0);

        // Our track class reads the track back through the core's stream, as
        // it does for remote tracks: what we capture comes out as samples.
        voice::livekit::LiveKitTrack loop(TrackKind::Audio, TrackSource::Microphone,
                                          audioTrack->create_audio_track().track().handle().id(),
                                          QStringLiteral("local"), nullptr);
        QVERIFY(loop.openStream());
        float loudest = 0;
        connect(&loop, &MediaTrack::audioSamples, this, [&](const QList<float>& samples, int) {
            for (float v : samples)
                loudest = std::max(loudest, std::abs(v));
        });
        QSet<quint64> pending;
        QList<QByteArray> blocks;
        int captured = 0;
        QString errors;
        auto connection = connect(
            &core, &voice::livekit::CoreLibrary::event, this, [&](const voice::livekit::Event& e) {
                if (!e->has_capture_audio_frame()) return;
                if (pending.remove(e->capture_audio_frame().async_id())) ++captured;
                if (e->capture_audio_frame().has_error())
                    errors += QString::fromStdString(e->capture_audio_frame().error());
            });
        // Within the queue of 200 ms: 10 blocks at once, as a burst of the
        // capture device delivers them.
        for (int i = 0; i < 10; ++i) {
            QByteArray block(960, '\0');
            auto* samples = reinterpret_cast<qint16*>(block.data());
            for (int k = 0; k < 480; ++k)
                samples[k] = qint16(8000 * std::sin(k * 0.1));
            blocks << block;
            const auto answer = core.request(voice::livekit::requests::captureAudio(
                audioSourceHandle, reinterpret_cast<const qint16*>(blocks.last().constData()),
                480));
            QVERIFY(answer);
            pending.insert(answer->capture_audio_frame().async_id());
        }
        QTRY_COMPARE_WITH_TIMEOUT(captured, 10, 5000);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        disconnect(connection);
        QTRY_VERIFY_WITH_TIMEOUT(loudest > 0.1f, 5000);

        const auto videoSource = core.request(voice::livekit::requests::videoSource({320, 180}));
        QVERIFY(videoSource);
        const quint64 videoSourceHandle = videoSource->new_video_source().source().handle().id();
        QVERIFY(videoSourceHandle != 0);
        const auto camera =
            core.request(voice::livekit::requests::videoTrack("camera", videoSourceHandle));
        QVERIFY(camera);
        QCOMPARE(camera->create_video_track().track().info().kind(), lk::KIND_VIDEO);
        voice::livekit::LiveKitTrack pictures(TrackKind::Video, TrackSource::Camera,
                                              camera->create_video_track().track().handle().id(),
                                              QStringLiteral("local"), nullptr);
        QVERIFY(pictures.openStream());
        QVideoSink sink;
        pictures.attachVideo(&sink);
        QImage picture(320, 180, QImage::Format_RGBA8888);
        picture.fill(Qt::darkCyan);
        // The picture comes back through the stream as RGBA, the same colour
        // (the first frames out of the core may still be black: keep sending).
        auto centre = [&sink]() -> QColor {
            QVideoFrame back = sink.videoFrame();
            if (!back.isValid() || !back.map(QVideoFrame::ReadOnly)) return {};
            const uchar* pixel = back.bits(0) + 90 * back.bytesPerLine(0) + 160 * 4;
            const QColor seen(pixel[0], pixel[1], pixel[2]);
            back.unmap();
            return seen;
        };
        auto isDarkCyan = [](const QColor& c) {
            return c.isValid() && std::abs(c.green() - 128) < 12 && c.red() < 12;
        };
        for (int i = 0; i < 100 && !isDarkCyan(centre()); ++i) {
            QVERIFY(core.request(
                voice::livekit::requests::captureRgba(videoSourceHandle, picture, 1 + i * 33'000)));
            QTest::qWait(30);
        }
        QVERIFY2(isDarkCyan(centre()), qPrintable(centre().name()));
        QCOMPARE(sink.videoSize(), QSize(320, 180));

        core.drop(videoSourceHandle); // the tracks drop their own handles
        core.drop(audioSourceHandle);
    }

    // A room given up while it connects does not hang or crash anything.
    void roomDeletedWhileConnecting() {
        voice::livekit::LiveKitMediaClient client;
        QVERIFY(client.load().ok);
        auto room = client.createRoom(RoomOptions{});
        bool called = false;
        room->connectToRoom(closedPort(), QStringLiteral("t"), true,
                            [&](const MediaResult&) { called = true; });
        room.reset();
        QTest::qWait(1500);
        QVERIFY(!called);
    }

    void sessionShowsTheCoresErrorInItsErrorPhase() {
        testing::SignedInWorld world;
        testing::VoiceTestKit kit(world.session, world.workspace);
        voice::livekit::LiveKitMediaClient core;
        VoiceServices::Parts parts = kit.parts;
        parts.media = &core;
        parts.mediaOrigin = closedPort();
        VoiceServices services(parts);

        VoiceSession voice;
        voice.setServices(&services);
        voice.setChannelId(QStringLiteral("ch2"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Voice error: .*Connection refused"));
        voice.join();
        QCOMPARE(voice.phase(), QStringLiteral("connecting"));
        QTRY_VERIFY_WITH_TIMEOUT(voice.phase() != QStringLiteral("connecting"), 20000);
        QCOMPARE(voice.phase(), QStringLiteral("error"));
        QVERIFY2(voice.errorText().contains(QStringLiteral("Connection refused")),
                 qPrintable(voice.errorText()));
        QVERIFY(kit.sent.isEmpty());
        QCOMPARE(voice.participants()->count(), 0);
    }
};

QTEST_MAIN(LiveKitCoreTest)
#include "livekit_core_test.moc"
