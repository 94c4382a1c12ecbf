// LiveKit's client core as the program loads it. No media server can run
// here, so the check is the failure path end to end: a room connecting to a
// port where nothing listens reports the core's own error, the room closes,
// and a voice session shows that text in its error phase.
#include "fake_media.h"
#include "free_port.h"
#include "signed_in_world.h"
#include "voice/livekit/core_library.h"
#include "voice/livekit/livekit_room.h"
#include "voice/voice_session.h"

#include <QSignalSpy>
#include <QTest>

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
