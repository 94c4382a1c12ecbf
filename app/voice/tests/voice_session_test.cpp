// The voice session's logic against the fake media library: the join and
// each way it fails, the gateway messages, the toggles and their flag rules,
// deafen, leave, the end of the view, the room's events, speaking, and the
// guard against reports of rooms the session already let go.
#include "fake_media.h"
#include "scripted_http_server.h"
#include "signed_in_world.h"
#include "voice/voice_session.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::voice;
using namespace tavro::voice::testing;

namespace {

// The fixed text shown for any token failure. joinFailures raises it and expects it back
// unchanged, and tokenServiceAnswering503 expects it in place of whatever the server's body says.
const QString tokenUnavailable =
    QStringLiteral("Token server unavailable — is it running on port 3001?");

// Adds to the signed-in world the test kit, wired to its session and workspace stores, and a
// VoiceSession pointed at voice channel ch2 in community c1. The session is declared after the
// kit, so it is destroyed first. Holding it in a unique_ptr lets a test destroy it early while the
// kit and stores live on.
struct Fixture : SignedInWorld {
    VoiceTestKit kit{session, workspace};
    std::unique_ptr<VoiceSession> voice = std::make_unique<VoiceSession>();

    Fixture() {
        // The session only holds a pointer to the kit's services, so the kit must outlive it.
        // Tests that swap in their own services set it back before those go away.
        voice->setServices(kit.services.get());
        voice->setChannelId(QStringLiteral("ch2"));
    }

    // The fake room made for the latest join. Tests check it for null while a join has not yet
    // reached the media library.
    FakeMediaRoom* room() const { return kit.media.room(); }
    // Each row's identity, with "*" marking the local participant, in list order. Comparing
    // against a list such as {"u1*", "u2"} therefore checks both who is present and the order.
    QStringList names() const {
        QStringList out;
        for (const StageParticipant& p : voice->participantList().rows())
            out << p.identity + (p.isLocal ? "*" : "");
        return out;
    }
    const StageParticipant* participant(const QString& id) const {
        return voice->participantList().find(id);
    }
    // Returns true only if the phase leaves "connecting" within 2000 ms and lands on "connected".
    // A join that ends in "error" and one that times out both give false.
    bool joinAndWait() {
        voice->join();
        return QTest::qWaitFor([&] { return voice->phase() != "connecting"; }, 2000) &&
               voice->phase() == "connected";
    }
    // Each tick steps the kit's frame source by hand. In speakingIsSetByTheDetectorsOncePerChange
    // these ticks are what move the speaking flags.
    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            kit.frames.tick();
    }
};

} // namespace

class VoiceSessionTest : public QObject {
    Q_OBJECT
private slots:
    // Expects exactly two phase changes, idle to connecting and connecting to connected. The
    // second join while connecting must add no change, no second library load and no second token
    // request.
    void joinConnectsPublishesAndReportsOnce() {
        Fixture f;
        QSignalSpy phases(f.voice.get(), &VoiceSession::phaseChanged);
        f.voice->join();
        QCOMPARE(f.voice->phase(), QStringLiteral("connecting"));
        f.voice->join(); // ignored while connecting
        QTRY_COMPARE(f.voice->phase(), QStringLiteral("connected"));
        QCOMPARE(phases.count(), 2);

        QCOMPARE(f.kit.media.loads, 1);
        // Each token request is recorded as "room/user". The room is the channel id and the user
        // is the display name, not the user id.
        QCOMPARE(f.kit.tokenRequests, QStringList{"ch2/Ada Lovelace"});
        FakeMediaRoom* room = f.room();
        QCOMPARE(f.kit.media.rooms.size(), 1);
        // The room must connect first and only then enable the microphone, with no other calls in
        // between.
        QCOMPARE(room->calls, (QStringList{"connect", "mic:true"}));
        QCOMPARE(room->url, QUrl("ws://127.0.0.1:7880"));
        QCOMPARE(room->token, QStringLiteral("token-ch2"));
        QVERIFY(room->autoSubscribe);
        // Adaptive stream and dynacast are off. Camera and screen capture both ask for 1920×1080,
        // the camera at 60, and screen sharing includes its audio.
        QVERIFY(!room->options.adaptiveStream && !room->options.dynacast);
        QCOMPARE(room->options.videoResolution, QSize(1920, 1080));
        QCOMPARE(room->options.videoFrameRate, 60);
        QCOMPARE(room->options.screenResolution, QSize(1920, 1080));
        QVERIFY(room->options.screenAudio);

        // The gateway hears about the join exactly once, and only after the room connected.
        QCOMPARE(f.kit.sentFrames(), QStringList{R"(VOICE_JOIN {"channelId":"ch2"})"});
        QCOMPARE(f.names(), QStringList{"u1*"});
        const StageParticipant* me = f.participant("u1");
        QCOMPARE(me->name, QStringLiteral("Ada Lovelace"));
        QCOMPARE(me->avatarUrl, QStringLiteral("https://img.example/ada.png"));
        QVERIFY(!me->isMuted && !me->hasVideo && !me->isSharing && !me->isSpeaking);
        // Right after connecting, the only speaking detector is the one on the local microphone.
        QCOMPARE(f.voice->speakingDetectorCount(), 1); // the microphone's
    }

    // An unknown channel id, or a session with no signed-in user, leaves the phase at "idle". In
    // both cases the media library is never loaded.
    void joinNeedsUserAndKnownChannel() {
        Fixture f;
        f.voice->setChannelId(QStringLiteral("nope"));
        f.voice->join();
        QCOMPARE(f.voice->phase(), QStringLiteral("idle"));
        f.voice->setChannelId(QStringLiteral("ch2"));
        f.session.logout();
        f.voice->join();
        QCOMPARE(f.voice->phase(), QStringLiteral("idle"));
        QCOMPARE(f.kit.media.loads, 0);
    }

    // The provisional key is the room's identity when known early, else the
    // displayName; a different identity after connect moves the entry behind
    // anyone who arrived meanwhile.
    void localEntryIsRekeyed_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("knownEarly");
        QTest::addColumn<QStringList>("order");
        // The provisional key "Ada Lovelace" already equals the room's identity, so the entry
        // keeps its first place ahead of u2.
        QTest::newRow("token identity is the display name")
            << "Ada Lovelace" << false << QStringList{"Ada Lovelace*", "u2"};
        // The entry keyed "Ada Lovelace" is re-keyed to "u1" after connect and moves behind u2,
        // who arrived while the connect was held.
        QTest::newRow("token identity differs") << "u1" << false << QStringList{"u2", "u1*"};
        // The identity is known before connecting, so the entry is keyed "u1" from the start and
        // never moves.
        QTest::newRow("identity known before connect") << "u1" << true << QStringList{"u1*", "u2"};
    }
    void localEntryIsRekeyed() {
        QFETCH(QString, identity);
        QFETCH(bool, knownEarly);
        QFETCH(QStringList, order);
        Fixture f;
        // prepare runs on each new fake room. holdConnect keeps the connect pending until
        // finishConnect, which leaves a window for u2 to arrive.
        f.kit.media.prepare = [&](FakeMediaRoom& room) {
            room.identity = identity;
            room.identityKnownEarly = knownEarly;
            room.holdConnect = true;
        };
        f.voice->join();
        QTRY_VERIFY(f.room() && f.room()->calls.contains("connect"));
        f.room()->addParticipant(QStringLiteral("u2"), QStringLiteral("Grace"));
        f.room()->finishConnect();
        QTRY_COMPARE(f.voice->phase(), QStringLiteral("connected"));
        QCOMPARE(f.names(), order);
    }

    // step names where the failure is injected, error is the raw message raised there, and shown
    // is what errorText must report. An empty connect error is shown as "Failed to connect to
    // voice".
    void joinFailures_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("token service") << "token" << tokenUnavailable << tokenUnavailable;
        QTest::newRow("library") << "load"
                                 << "media core not found"
                                 << "media core not found";
        const QString refused = "engine: signal failure: transport connection error: IO error: "
                                "Connection refused (os error 111)";
        QTest::newRow("connection refused") << "connect" << refused << refused;
        QTest::newRow("failure without message") << "connect"
                                                 << ""
                                                 << "Failed to connect to voice";
        QTest::newRow("microphone") << "mic"
                                    << "no capture device"
                                    << "no capture device";
    }
    void joinFailures() {
        QFETCH(QString, step);
        QFETCH(QString, error);
        QFETCH(QString, shown);
        Fixture f;
        // Token and load failures are set on the kit. Connect and microphone failures are set per
        // room through prepare, because each join makes a new room.
        if (step == "token") f.kit.tokenError = error;
        if (step == "load") f.kit.media.loadError = error;
        f.kit.media.prepare = [&](FakeMediaRoom& room) {
            if (step == "connect") room.connectError = error;
            if (step == "mic") room.micError = error;
        };
        // Each failure logs one warning carrying the raw error, even when the shown text differs,
        // as in the empty-message row. QTest fails the row if that warning never comes.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Voice error: " + error));
        QVERIFY(!f.joinAndWait());
        QCOMPARE(f.voice->phase(), QStringLiteral("error"));
        QCOMPARE(f.voice->errorText(), shown);
        // A failed join sends no gateway frame and leaves no participants and no playback elements
        // behind.
        QVERIFY(f.kit.sent.isEmpty());
        QCOMPARE(f.voice->participants()->count(), 0);
        QVERIFY(f.voice->playbackElements().isEmpty());
        // A room that connected is closed again, not left playing.
        if (step == "mic") QCOMPARE(f.kit.media.log.last(), QStringLiteral("disconnect"));

        // Join again from the error phase.
        f.kit.tokenError.reset();
        f.kit.media.loadError.reset();
        // Clearing prepare also removes the connect and microphone errors, since those live only
        // on rooms it prepares.
        f.kit.media.prepare = {};
        // Joining again from the error phase must clear the error text. Exactly one VOICE_JOIN is
        // expected, because the failed join sent none.
        QVERIFY(f.joinAndWait());
        QCOMPARE(f.voice->errorText(), QString());
        QCOMPARE(f.kit.sentFrames(), QStringList{R"(VOICE_JOIN {"channelId":"ch2"})"});
    }

    // The real token request: any status outside 2xx is the fixed text,
    // whatever the body says.
    void tokenServiceAnswering503() {
        Fixture f;
        net::testing::ScriptedHttpServer server;
        // The body carries its own error text, but a 503 must still produce tokenUnavailable.
        server.answer({503, R"({"error":"No media server is configured"})"});
        net::ApiClient client(server.origin(), f.secrets);
        // Copies the kit's parts and replaces only requestToken, so the join goes through a real
        // ApiClient to the scripted server.
        VoiceServices::Parts parts = f.kit.parts;
        parts.requestToken = [&](const QString& room, const QString& user) {
            return client.mediaToken(room, user);
        };
        VoiceServices services(parts);
        f.voice->setServices(&services);
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Voice error: " + tokenUnavailable));
        QVERIFY(!f.joinAndWait());
        QCOMPARE(f.voice->errorText(), tokenUnavailable);
        // The query carries the channel id and the percent-encoded display name. The bearer value
        // comes from the world's secret store.
        QCOMPARE(server.lastRequest().target,
                 QByteArray("/token?room=ch2&username=Ada%20Lovelace"));
        QCOMPARE(server.lastRequest().header("authorization"), QByteArray("Bearer bearer"));
        // services is a local that is destroyed when this test returns, so the session is detached
        // from it first.
        f.voice->setServices(nullptr);
    }

    // muted() flips immediately, but the participant row and the VOICE_UPDATE both wait until the
    // asynchronous microphone call completes.
    void muteSendsItsUpdateAfterTheMicrophoneCall() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        f.kit.sent.clear();
        f.voice->toggleMute();
        QVERIFY(f.voice->muted()); // at once
        QVERIFY(!f.participant("u1")->isMuted);
        QVERIFY(f.kit.sent.isEmpty());
        QTRY_VERIFY(f.participant("u1")->isMuted);
        f.voice->toggleMute();
        QTRY_VERIFY(!f.participant("u1")->isMuted);
        QCOMPARE(f.kit.sentFrames(), (QStringList{R"(VOICE_UPDATE {"isMuted":true})",
                                                  R"(VOICE_UPDATE {"isMuted":false})"}));
        // The first two calls are the join's "connect" and "mic:true", so each toggle adds one
        // microphone call after them.
        QCOMPARE(f.room()->calls.mid(2), (QStringList{"mic:false", "mic:true"}));

        // When the microphone call fails, a "Mic:" warning is logged, the row stays unmuted and no
        // third update is sent, although muted() has already flipped.
        f.room()->micError = QStringLiteral("device lost");
        QTest::ignoreMessage(QtWarningMsg, "Mic: device lost");
        f.voice->toggleMute();
        QTest::qWait(20);
        QVERIFY(f.voice->muted()); // keeps its new value
        QVERIFY(!f.participant("u1")->isMuted);
        QCOMPARE(f.kit.sent.size(), 2);
    }

    // The camera changes only the local row: hasVideo, and videoTrack pointing at the room's local
    // camera track. Nothing goes to the gateway in either direction.
    void cameraShowsTheLocalTrackAndSendsNothing() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        f.kit.sent.clear();
        f.voice->toggleCamera();
        QVERIFY(f.voice->cameraOn());
        QTRY_VERIFY(f.participant("u1")->hasVideo);
        QVERIFY(f.participant("u1")->videoTrack);
        QCOMPARE(f.participant("u1")->videoTrack.data(), f.room()->localTrack(TrackSource::Camera));
        f.voice->toggleCamera();
        QTRY_VERIFY(!f.participant("u1")->hasVideo);
        QVERIFY(!f.participant("u1")->videoTrack);
        QVERIFY(f.kit.sent.isEmpty());

        // A failing camera call logs a "Camera:" warning and leaves the row without video.
        f.room()->cameraError = QStringLiteral("camera busy");
        QTest::ignoreMessage(QtWarningMsg, "Camera: camera busy");
        f.voice->toggleCamera();
        QTest::qWait(20);
        QVERIFY(f.voice->cameraOn()); // keeps its new value
        QVERIFY(!f.participant("u1")->hasVideo);
    }

    // Unlike the camera, screen sharing sends isStreaming updates, and each one goes out after the
    // row reflects the share.
    void screenShareSendsStreamingAndACancelledPickerSendsNothing() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        f.kit.sent.clear();
        f.voice->toggleScreenShare();
        QVERIFY(f.voice->sharing());
        QTRY_VERIFY(f.participant("u1")->isSharing);
        QCOMPARE(f.participant("u1")->screenTrack.data(),
                 f.room()->localTrack(TrackSource::ScreenShare));
        f.voice->toggleScreenShare();
        QTRY_VERIFY(!f.participant("u1")->isSharing);
        QCOMPARE(f.kit.sentFrames(), (QStringList{R"(VOICE_UPDATE {"isStreaming":true})",
                                                  R"(VOICE_UPDATE {"isStreaming":false})"}));

        f.kit.sent.clear();
        // A cancelled picker flips sharing on and then back off, which is why exactly two
        // sharingChanged signals are expected. The row never shows sharing and nothing is sent.
        f.room()->screenError = QStringLiteral("the user closed the picker");
        QTest::ignoreMessage(QtWarningMsg, "Screen share: the user closed the picker");
        QSignalSpy sharing(f.voice.get(), &VoiceSession::sharingChanged);
        f.voice->toggleScreenShare();
        QVERIFY(f.voice->sharing());
        QTRY_VERIFY(!f.voice->sharing()); // back to its old value
        QCOMPARE(sharing.count(), 2);
        QVERIFY(!f.participant("u1")->isSharing);
        QVERIFY(f.kit.sent.isEmpty());
    }

    // Without a room, mute, camera and screen share all stay off. Deafen still flips and still
    // reports over the gateway.
    void togglesWithoutARoomDoNothingButDeafen() {
        Fixture f;
        f.voice->toggleMute();
        f.voice->toggleCamera();
        f.voice->toggleScreenShare();
        QVERIFY(!f.voice->muted() && !f.voice->cameraOn() && !f.voice->sharing());
        f.voice->toggleDeafen();
        QVERIFY(f.voice->deafened());
        QCOMPARE(f.kit.sentFrames(), QStringList{R"(VOICE_UPDATE {"isDeafened":true})"});
    }

    // Deafen mutes existing playback elements, and any participant who joins later starts muted
    // too. The microphone is left alone, so no "mic:false" call is made.
    void deafenMutesEveryPlaybackAndNewcomersStartMuted() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        f.kit.media.addParticipant(QStringLiteral("u2"), QStringLiteral("Grace"));
        QCOMPARE(f.voice->playbackElements().size(), 1);
        f.kit.sent.clear();
        f.voice->toggleDeafen();
        QCOMPARE(f.kit.sentFrames(), QStringList{R"(VOICE_UPDATE {"isDeafened":true})"});
        f.kit.media.addParticipant(QStringLiteral("u3"), QStringLiteral("Linus"));
        const auto elements = f.voice->playbackElements();
        QCOMPARE(elements.size(), 2);
        for (PlaybackElement* e : elements)
            QVERIFY(e->muted());
        QVERIFY(!f.voice->muted()); // the microphone still transmits
        QCOMPARE(f.room()->calls.count("mic:false"), 0);

        // Undeafening unmutes every playback element, including the one created while deafened.
        f.voice->toggleDeafen();
        for (PlaybackElement* e : f.voice->playbackElements())
            QVERIFY(!e->muted());
        QCOMPARE(f.kit.sentFrames().last(), QStringLiteral(R"(VOICE_UPDATE {"isDeafened":false})"));
    }

    // Leaving sends only VOICE_LEAVE and navigates to the community's text channel: ch3, since ch2
    // is in c1. It also disconnects the room, clears playback elements, participants and
    // detectors, and resets the deafen and camera flags.
    void leaveWhileDeafenedThenRejoinHearsEveryone() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        f.kit.media.addParticipant(QStringLiteral("u2"), QStringLiteral("Grace"));
        f.voice->toggleDeafen();
        f.voice->toggleCamera();
        f.kit.sent.clear();
        FakeMediaRoom* first = f.room();
        f.voice->leave();
        QCOMPARE(f.voice->phase(), QStringLiteral("idle"));
        QCOMPARE(f.kit.sentFrames(), QStringList{"VOICE_LEAVE {}"});
        QCOMPARE(f.kit.navigations, QStringList{"/channels/c1/ch3"});
        QCOMPARE(first->calls.last(), QStringLiteral("disconnect"));
        QVERIFY(f.voice->playbackElements().isEmpty());
        QCOMPARE(f.voice->participants()->count(), 0);
        QCOMPARE(f.voice->speakingDetectorCount(), 0);
        QVERIFY(!f.voice->deafened() && !f.voice->cameraOn());

        // The next room already contains u2 with a microphone track. Its playback element must
        // start unmuted, which proves the deafen flag did not carry over.
        f.kit.media.prepare = [](FakeMediaRoom& room) {
            RemoteParticipant p;
            p.identity = QStringLiteral("u2");
            p.microphoneEnabled = true;
            p.audioTracks << room.newTrack(TrackKind::Audio, TrackSource::Microphone);
            room.present << p;
        };
        QVERIFY(f.joinAndWait());
        QCOMPARE(f.kit.media.rooms.size(), 2);
        QCOMPARE(f.voice->playbackElements().size(), 1);
        QVERIFY(!f.voice->playbackElements().first()->muted());
    }

    // Community c2 holds only voice channel ch9, so leaving navigates to "/".
    void leaveGoesHomeWithoutATextChannel() {
        Fixture f;
        f.voice->setChannelId(QStringLiteral("ch9"));
        QVERIFY(f.joinAndWait());
        f.voice->leave();
        QCOMPARE(f.kit.navigations, QStringList{"/"});
    }

    // Pointing the session at another channel closes the room and returns to idle without sending
    // VOICE_LEAVE. Destroying the session does the same. Neither one navigates.
    void endOfViewClosesTheRoomWithoutLeaving() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        FakeMediaRoom* room = f.room();
        f.kit.sent.clear();
        f.voice->setChannelId(QStringLiteral("ch1")); // shown for another channel
        QCOMPARE(room->calls.last(), QStringLiteral("disconnect"));
        QCOMPARE(f.voice->phase(), QStringLiteral("idle"));
        QCOMPARE(f.voice->participants()->count(), 0);

        QVERIFY(f.joinAndWait());
        room = f.room();
        f.voice.reset(); // the stage goes away
        QCOMPARE(room->calls.last(), QStringLiteral("disconnect"));
        QVERIFY(f.kit.sent.size() == 1 && f.kit.sent.first().op == "VOICE_JOIN");
        QVERIFY(f.kit.navigations.isEmpty());
    }

    // Ending the view while the token is on its way abandons the join.
    void endOfViewAbandonsAJoinInFlight() {
        // Switching channel while the token is still pending drops the join, so even after 30 ms
        // no room has been created.
        Fixture f;
        f.voice->join();
        f.voice->setChannelId(QStringLiteral("ch1"));
        QTest::qWait(30);
        QCOMPARE(f.voice->phase(), QStringLiteral("idle"));
        QVERIFY(f.kit.media.rooms.isEmpty());
    }

    // A dropped connection goes straight to idle, resets mute and clears participants. Since the
    // session did not choose to leave, it sends no VOICE_LEAVE.
    void droppedConnectionEndsTheSession() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        f.voice->toggleMute();
        f.kit.sent.clear();
        f.kit.media.dropConnection();
        QCOMPARE(f.voice->phase(), QStringLiteral("idle"));
        QVERIFY(!f.voice->muted());
        QCOMPARE(f.voice->participants()->count(), 0);
        QVERIFY(f.kit.sent.isEmpty()); // no VOICE_LEAVE
    }

    // A report from a room the session let go (after a quick switch) must
    // not end the newer join.
    void olderRoomsReportDoesNotEndANewerSession() {
        // The old room reports its drop after the session has already started joining ch1. The
        // session must ignore that report, so the phase stays "connecting", reaches "connected",
        // and the last frame sent is the ch1 join.
        Fixture f;
        QVERIFY(f.joinAndWait());
        FakeMediaRoom* old = f.room();
        f.voice->setChannelId(QStringLiteral("ch1"));
        f.voice->join();
        old->drop(); // still alive until the event loop runs
        QCOMPARE(f.voice->phase(), QStringLiteral("connecting"));
        QTRY_COMPARE(f.voice->phase(), QStringLiteral("connected"));
        QCOMPARE(f.kit.sent.last().d.value("channelId").toString(), QStringLiteral("ch1"));
    }

    void remoteParticipantsAndTheirTracks() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        FakeMediaRoom* room = f.room();
        room->addParticipant(QStringLiteral("u2"), QStringLiteral("Grace"));
        // With the third argument false, u3 arrives listed as muted, without a microphone.
        room->addParticipant(QStringLiteral("u3"), QString(), false);
        QCOMPARE(f.names(), (QStringList{"u1*", "u2", "u3"}));
        QCOMPARE(f.participant("u2")->name, QStringLiteral("Grace"));
        QCOMPARE(f.participant("u3")->name, QStringLiteral("u3")); // no name: the identity
        QVERIFY(f.participant("u3")->isMuted);
        QVERIFY(f.participant("u2")->avatarUrl.isEmpty());

        FakeTrack* camera = room->subscribe("u2", TrackKind::Video, TrackSource::Camera);
        FakeTrack* screen = room->subscribe("u2", TrackKind::Video, TrackSource::ScreenShare);
        QCOMPARE(f.participant("u2")->videoTrack.data(), camera);
        QCOMPARE(f.participant("u2")->screenTrack.data(), screen);
        QVERIFY(f.participant("u2")->hasVideo && f.participant("u2")->isSharing);
        // Once the screen track is gone, the camera track still counts, so hasVideo stays true.
        room->unsubscribe(screen, "u2"); // stops sharing: the camera shows again
        QVERIFY(!f.participant("u2")->isSharing && !f.participant("u2")->screenTrack);
        QVERIFY(f.participant("u2")->hasVideo);
        room->unsubscribe(camera, "u2");
        QVERIFY(!f.participant("u2")->hasVideo && !f.participant("u2")->videoTrack);

        // Microphone and screen sound: one playback element and one
        // detector each.
        FakeTrack* mic = room->subscribe("u2", TrackKind::Audio, TrackSource::Microphone);
        // Microphone and screen audio each get a playback element. The three detectors are the
        // local microphone plus these two remote audio tracks.
        room->subscribe("u2", TrackKind::Audio, TrackSource::ScreenShareAudio);
        QCOMPARE(f.voice->playbackElements().size(), 2);
        QCOMPARE(f.voice->speakingDetectorCount(), 3);
        room->unsubscribe(mic, "u2");
        QCOMPARE(f.voice->playbackElements().size(), 1);

        room->mute("u2", TrackKind::Audio, true);
        QVERIFY(f.participant("u2")->isMuted);
        // Only audio publications change isMuted. Unmuting a video publication leaves u2 muted.
        room->mute("u2", TrackKind::Video, false); // a video publication: no change
        QVERIFY(f.participant("u2")->isMuted);
        room->mute("u2", TrackKind::Audio, false);
        QVERIFY(!f.participant("u2")->isMuted);
        room->mute("u1", TrackKind::Audio, true); // the local participant too
        QVERIFY(f.participant("u1")->isMuted);

        // Joined without a microphone (listed muted), then published it.
        QVERIFY(f.participant("u3")->isMuted);
        // Subscribing to u3's first microphone track clears the muted flag it joined with.
        room->subscribe("u3", TrackKind::Audio, TrackSource::Microphone);
        QVERIFY(!f.participant("u3")->isMuted);
        // A track that was already muted when published marks its participant muted on
        // subscription.
        FakeTrack* mutedMic = room->newTrack(TrackKind::Audio, TrackSource::Microphone);
        mutedMic->setPublishedMuted(true);
        emit room->trackSubscribed(mutedMic, "u3");
        QVERIFY(f.participant("u3")->isMuted);

        room->removeParticipant("u2");
        QCOMPARE(f.names(), (QStringList{"u1*", "u3"}));
        // A track from an identity with no entry is ignored and creates no row.
        room->subscribe("gone", TrackKind::Video, TrackSource::Camera); // no entry: nothing
        QCOMPARE(f.names(), (QStringList{"u1*", "u3"}));
    }

    // Tracks of participants already present that were subscribed before
    // the join finished: played once, and their pictures show at once.
    void participantsPresentAtJoinKeepTheirTracks() {
        // u2 is already in the room with the microphone disabled and the camera enabled, holding
        // one audio track and both camera and screen video tracks.
        Fixture f;
        f.kit.media.prepare = [](FakeMediaRoom& room) {
            RemoteParticipant p;
            p.identity = QStringLiteral("u2");
            p.name = QStringLiteral("Grace");
            p.microphoneEnabled = false;
            p.cameraEnabled = true;
            p.audioTracks << room.newTrack(TrackKind::Audio, TrackSource::Microphone);
            p.videoTracks << room.newTrack(TrackKind::Video, TrackSource::Camera)
                          << room.newTrack(TrackKind::Video, TrackSource::ScreenShare);
            room.present << p;
            room.holdConnect = true;
        };
        f.voice->join();
        QTRY_VERIFY(f.room() && f.room()->calls.contains("connect"));
        // The library reports the audio before the join reads the room.
        emit f.room()->trackSubscribed(f.room()->present[0].audioTracks[0], "u2");
        f.room()->finishConnect();
        QTRY_COMPARE(f.voice->phase(), QStringLiteral("connected"));
        QCOMPARE(f.names(), (QStringList{"u1*", "u2"}));
        const StageParticipant* grace = f.participant("u2");
        QVERIFY(grace->isMuted && grace->hasVideo && grace->videoTrack && grace->isSharing &&
                grace->screenTrack);
        // One playback element for u2's audio, and two detectors: the local microphone's and u2's.
        QCOMPARE(f.voice->playbackElements().size(), 1);
        QCOMPARE(f.voice->speakingDetectorCount(), 2);
    }

    void speakingIsSetByTheDetectorsOncePerChange() {
        Fixture f;
        QVERIFY(f.joinAndWait());
        f.kit.media.addParticipant(QStringLiteral("u2"), QStringLiteral("Grace"));
        // Watches the model's dataChanged signal to count how many times the speaking state is
        // reported.
        QSignalSpy changes(f.voice->participants(), &QAbstractItemModel::dataChanged);
        f.kit.media.setSpeaking(QStringLiteral("u2"), true);
        f.ticks(30);
        QVERIFY(f.participant("u2")->isSpeaking);
        QVERIFY(!f.participant("u1")->isSpeaking);
        // Thirty ticks of speech produce exactly one dataChanged, and it names only
        // IsSpeakingRole.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(2).value<QList<int>>(),
                 QList<int>{ParticipantListModel::IsSpeakingRole});
        f.kit.media.setSpeaking(QStringLiteral("u2"), false);
        // The second change comes from u2 fading to silence, again only once however many ticks
        // pass.
        f.ticks(60); // silence: the smoothing fades it out
        QVERIFY(!f.participant("u2")->isSpeaking);
        QCOMPARE(changes.count(), 2);

        f.kit.media.setSpeaking(QStringLiteral("u1"), true); // the local microphone
        f.ticks(30);
        QVERIFY(f.participant("u1")->isSpeaking);
        // The frame source runs while connected and stops on leave.
        QVERIFY(f.kit.frames.active());
        f.voice->leave();
        QVERIFY(!f.kit.frames.active());
    }
};

QTEST_MAIN(VoiceSessionTest)
#include "voice_session_test.moc"
