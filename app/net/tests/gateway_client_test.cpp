/*
 * Drives GatewayClient against a real GatewayTestServer on a local port, while every reconnect
 * delay runs on a ManualTimerSource. The tests step time with advance() and read the next delay
 * with timeUntilNext(). Each Rig points its client at a port where nothing listens until listen()
 * is called, so a first connect fails and leaves the client Waiting. The tests pin down the
 * backoff, its reset after an open socket, delays the server asks for, IDENTIFY on each socket,
 * disconnect, and listener delivery.
 */
#include "free_port.h"
#include "gateway_test_server.h"
#include "net/gateway/gateway_client.h"
#include "net/time/manual_timer_source.h"

#include <QJsonDocument>
#include <QTest>
#include <stdexcept>

using namespace tavro::net;
using namespace tavro::net::testing;
using namespace std::chrono_literals;
using State = GatewayClient::State;

namespace {

// Sockets are real, time is not: these waits only let socket events arrive.
#define WAIT_FOR(condition) QVERIFY(QTest::qWaitFor([&] { return bool(condition); }, 5000))

QUrl urlOf(quint16 port) {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port));
}

// An unparsable frame gets the op "<not a message>", so comparing ops fails the test instead of
// reading an empty optional.
GatewayMessage frameMessage(const QString& frame) {
    return GatewayMessage::fromFrame(frame).value_or(GatewayMessage{"<not a message>", {}});
}

// A client on virtual time, and a gateway server that listens only when told.
struct Rig {
    ManualTimerSource timers;
    GatewayTestServer server;
    // freeLocalPort finds the port free only at the moment of asking. Members are built in
    // declaration order, so timers exists before the client that takes it.
    GatewayClient gateway{urlOf(freeLocalPort()), timers}; // nothing listens there yet

    bool listen() { return server.listen(quint16(gateway.url().port())); }
};

// Counts the sockets the client starts to open.
struct AttemptCounter {
    int attempts = 0;
    explicit AttemptCounter(GatewayClient& gateway) {
        // Each entry into Connecting counts as one attempt, so the count moves when a socket is
        // started, not when one fails.
        QObject::connect(&gateway, &GatewayClient::stateChanged, [this](State state) {
            if (state == State::Connecting) ++attempts;
        });
    }
};

} // namespace

class GatewayClientTest : public QObject {
    Q_OBJECT
private slots:
    // The waits listed below grow from 1000 ms and then stay at 30000 ms, and exactly one timer is
    // pending between attempts.
    void reconnects_after_1_2_4_8_16_then_every_30_seconds_while_the_server_is_down() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        AttemptCounter counter(gateway);
        gateway.connect("tok");
        WAIT_FOR(gateway.state() == State::Waiting);
        QCOMPARE(counter.attempts, 1);
        const QList<std::chrono::milliseconds> waits{1000ms,  2000ms,  4000ms, 8000ms,
                                                     16000ms, 30000ms, 30000ms};
        for (const auto wait : waits) {
            QCOMPARE(timers.timeUntilNext(), std::optional(wait));
            const int before = counter.attempts;
            // One millisecond short of the wait must start nothing, and the last millisecond must
            // start exactly one attempt, so the timer fires on the boundary.
            timers.advance(wait - 1ms);
            QCOMPARE(counter.attempts, before);
            timers.advance(1ms);
            QCOMPARE(counter.attempts, before + 1);
            WAIT_FOR(gateway.state() == State::Waiting);
            QCOMPARE(timers.pendingCount(), 1);
        }
    }

    void an_open_socket_resets_the_wait_to_one_second() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        gateway.connect("tok");
        for (const auto wait : {1000ms, 2000ms, 4000ms}) {
            WAIT_FOR(gateway.state() == State::Waiting);
            timers.advance(wait);
        }
        WAIT_FOR(gateway.state() == State::Waiting);
        // After failed waits of 1, 2 and 4 seconds the next one is 8 seconds. Advancing 8000 ms
        // below starts the first attempt that reaches the listening server.
        QCOMPARE(timers.timeUntilNext(), std::optional(8000ms));

        // The server comes back, and closes every socket right after IDENTIFY:
        // the client then tries again about every second.
        QVERIFY(rig.listen());
        server.setCloseAfterFirstFrame(true);
        timers.advance(8000ms);
        for (int connection = 0; connection < 3; ++connection) {
            WAIT_FOR(server.connectionCount() == connection + 1 &&
                     gateway.state() == State::Waiting);
            QCOMPARE(frameMessage(server.framesOf(connection).value(0)).op, QString("IDENTIFY"));
            // The socket did open before it was closed, so the delay starts over at one second
            // instead of going from 8000 ms to 16000 ms.
            QCOMPARE(timers.timeUntilNext(), std::optional(1000ms));
            timers.advance(1000ms);
        }
    }

    void a_busy_server_is_tried_again_when_it_asks() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        QVERIFY(rig.listen());
        gateway.connect("tok");
        WAIT_FOR(server.connectionCount() == 1 && !server.framesOf(0).isEmpty());
        // A closeTryAgainLater whose reason names seconds makes the client wait that long: 7
        // seconds gives 7000 ms, not the one-second wait that follows an open socket.
        server.close(0, GatewayClient::closeTryAgainLater, "Try again in 7 seconds");
        WAIT_FOR(gateway.state() == State::Waiting);
        QCOMPARE(timers.timeUntilNext(), std::optional(7000ms));
        timers.advance(7000ms);
        WAIT_FOR(server.connectionCount() == 2);

        // askedDelayMs reads the seconds from the reason: 1 second gives 1000, 120 seconds is held
        // at maxDelayMs, and a reason with no number or a negative one gives 0.
        const struct {
            const char* reason;
            int ms;
        } reasons[] = {{"Try again in 1 second", 1000},
                       {"Try again in 120 seconds", GatewayClient::maxDelayMs},
                       {"Try again later", 0},
                       {"Try again in -3 seconds", 0}};
        for (const auto& r : reasons)
            QCOMPARE(GatewayClient::askedDelayMs(r.reason), r.ms);
    }

    void identifies_first_on_every_socket_with_the_last_token() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        QVERIFY(rig.listen());

        gateway.connect("first");
        WAIT_FOR(server.framesOf(0).size() == 1);
        gateway.connect("second"); // replaces the open socket
        // The second connect closes socket 0 and opens socket 1, whose IDENTIFY carries the new
        // token.
        WAIT_FOR(server.framesOf(1).size() == 1 && !server.isOpen(0));
        QCOMPARE(timers.pendingCount(), 0); // the replaced socket's close schedules nothing

        server.close(1);
        WAIT_FOR(gateway.state() == State::Waiting);
        timers.advance(1000ms);
        WAIT_FOR(server.framesOf(2).size() == 1);

        const QStringList tokens{"first", "second", "second"};
        for (int connection = 0; connection < 3; ++connection) {
            const GatewayMessage identify = frameMessage(server.framesOf(connection).first());
            QCOMPARE(identify.op, QString("IDENTIFY"));
            QCOMPARE(identify.d.value("token").toString(), tokens[connection]);
            QCOMPARE(identify.d.value("capabilities").toObject(),
                     QJsonObject({{"lazyMembers", true}, {"largeThreshold", 250}}));
        }
    }

    void disconnect_cancels_a_pending_reconnect() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        AttemptCounter counter(gateway);
        gateway.connect("tok");
        WAIT_FOR(gateway.state() == State::Waiting);
        QCOMPARE(timers.pendingCount(), 1);

        // disconnect acts at once: the state is Closed and the pending timer is gone before it
        // returns, so ten minutes of virtual time start nothing.
        gateway.disconnect();
        QCOMPARE(gateway.state(), State::Closed);
        QCOMPARE(timers.pendingCount(), 0);
        timers.advance(10min);
        QCOMPARE(counter.attempts, 1);
        QCOMPARE(gateway.state(), State::Closed);
    }

    void disconnect_closes_an_open_socket_for_good_until_the_next_connect() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        QVERIFY(rig.listen());
        gateway.connect("tok");
        WAIT_FOR(gateway.state() == State::Open);
        gateway.disconnect();
        WAIT_FOR(!server.isOpen(0));
        QCOMPARE(timers.pendingCount(), 0);
        timers.advance(1min);
        QCOMPARE(server.connectionCount(), 1);

        gateway.connect("again");
        WAIT_FOR(server.framesOf(1).size() == 1);
    }

    void a_connect_during_a_pending_reconnect_replaces_it() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        gateway.connect("tok");
        WAIT_FOR(gateway.state() == State::Waiting);
        QVERIFY(rig.listen());
        // A connect while Waiting opens a socket without waiting for the timer and leaves no timer
        // pending; the advance below checks that nothing replaces the open socket.
        gateway.connect("tok");
        WAIT_FOR(gateway.state() == State::Open);
        QCOMPARE(timers.pendingCount(), 0);
        timers.advance(1min); // no late re-connect replaces the open socket
        QCOMPARE(server.connectionCount(), 1);
        QVERIFY(server.isOpen(0));
    }

    void send_drops_messages_while_not_open() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        QVERIFY(rig.listen());
        // Sent before connect, so it is dropped rather than queued: socket 0 gets only IDENTIFY,
        // and VOICE_JOIN in the gap is likewise missing from socket 1.
        gateway.send({"TYPING_START", {{"channelId", "before-connect"}}});

        gateway.connect("tok");
        WAIT_FOR(server.framesOf(0).size() == 1);
        server.close(0);
        WAIT_FOR(gateway.state() == State::Waiting);
        gateway.send({"VOICE_JOIN", {{"channelId", "in-the-gap"}}});

        timers.advance(1000ms);
        WAIT_FOR(gateway.state() == State::Open);
        gateway.send({"TYPING_START", {{"channelId", "c1"}}});
        gateway.send({"VOICE_LEAVE", {}});
        WAIT_FOR(server.framesOf(1).size() == 3);

        QCOMPARE(server.framesOf(0).size(), 1); // IDENTIFY only
        const QStringList frames = server.framesOf(1);
        QCOMPARE(frameMessage(frames[0]).op, QString("IDENTIFY"));
        QCOMPARE(frameMessage(frames[1]).d, QJsonObject({{"channelId", "c1"}}));
        // VOICE_LEAVE travels with an empty object as d, not without d.
        const QJsonObject leave = QJsonDocument::fromJson(frames[2].toUtf8()).object();
        QCOMPARE(leave.value("op"), QJsonValue("VOICE_LEAVE"));
        QVERIFY(leave.value("d").isObject());
        QVERIFY(leave.value("d").toObject().isEmpty());
    }

    void delivers_frames_to_listeners_in_order_and_survives_failures() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        QVERIFY(rig.listen());
        QStringList first, second, third;
        // Listeners run in subscription order. The exception thrown on BOOM does not close the
        // socket.
        const auto stopFirst = gateway.on([&](const GatewayMessage& message) {
            first << message.op;
            if (message.op == "BOOM") throw std::runtime_error("listener failed");
        });
        const auto stopSecond = gateway.on([&](const GatewayMessage& message) {
            second << message.op + ":" + message.d.value("n").toString();
        });
        gateway.connect("tok");
        WAIT_FOR(gateway.state() == State::Open);

        server.send(0, R"({"op":"A","d":{"n":"1"}})");
        // A frame that is not JSON, or is JSON but not an object, reaches no listener, so first
        // holds three ops from five frames.
        server.send(0, "this is not JSON");
        server.send(0, "[1,2]");
        server.send(0, R"({"op":"BOOM","d":{}})");
        server.send(0, R"({"op":"SOMETHING_NEW"})");
        WAIT_FOR(first.size() == 3);
        QCOMPARE(first, QStringList({"A", "BOOM", "SOMETHING_NEW"}));
        // The throw in the first listener ends delivery of that one message, so second never sees
        // BOOM, yet the next message reaches both.
        QCOMPARE(second, QStringList({"A:1", "SOMETHING_NEW:"})); // missed BOOM only
        QCOMPARE(gateway.state(), State::Open);

        stopSecond();
        stopSecond(); // harmless twice
        const auto stopThird =
            gateway.on([&](const GatewayMessage& message) { third << message.op; });
        server.send(0, R"({"op":"B","d":{}})");
        WAIT_FOR(first.size() == 4);
        QCOMPARE(second.size(), 2);
        QCOMPARE(third, QStringList({"B"}));
        stopFirst();
        stopThird();
    }

    // A removal made during delivery counts for the message being delivered: stopLater runs in the
    // first listener, so the second is skipped while the third still runs.
    void a_listener_may_remove_a_later_one_during_delivery() {
        Rig rig;
        auto& [timers, server, gateway] = rig;
        QVERIFY(rig.listen());
        int laterCalls = 0;
        // It is declared before it is assigned so that the first listener can capture it by
        // reference; it is filled in before any message arrives.
        GatewayClient::Unsubscribe stopLater;
        const auto stopFirst = gateway.on([&](const GatewayMessage&) { stopLater(); });
        stopLater = gateway.on([&](const GatewayMessage&) { ++laterCalls; });
        int lastCalls = 0;
        const auto stopLast = gateway.on([&](const GatewayMessage&) { ++lastCalls; });
        gateway.connect("tok");
        WAIT_FOR(gateway.state() == State::Open);
        server.send(0, R"({"op":"X","d":{}})");
        WAIT_FOR(lastCalls == 1);
        QCOMPARE(laterCalls, 0);
        stopFirst();
        stopLast();
    }
};

QTEST_GUILESS_MAIN(GatewayClientTest)
#include "gateway_client_test.moc"
