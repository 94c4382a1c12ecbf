#pragma once

#include "net/gateway/frame_decoder.h"
#include "net/gateway/gateway_message.h"
#include "net/time/timer_source.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWebSocket;

namespace tavro::net {

// The realtime gateway connection; one per process, shared by everything that
// sends or listens.
//
// connect(token) opens a WebSocket to the gateway URL; every socket that opens
// first sends IDENTIFY with the token of the last connect(). Each incoming
// frame is parsed and handed to every listener in the order they were added;
// a frame that is not a JSON object is ignored, and a listener that throws
// ends that frame's delivery only. When a socket closes or fails, a re-connect
// follows after 1, 2, 4, 8, 16 and then every 30 seconds; every socket that
// opens, and every connect(), resets the wait to 1 second; connect() also
// replaces the current socket and cancels a pending re-connect. A server
// that is busy identifying others closes with 4013 and "Try again in N
// seconds": the next attempt then waits at least that long. Only
// disconnect() ends the attempts. send() drops messages while no socket is open.
// Waiting uses the given TimerSource, so tests run in virtual time.
class GatewayClient : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Open, Waiting, Closed };
    Q_ENUM(State)

    using Listener = std::function<void(const GatewayMessage&)>;
    using Unsubscribe = std::function<void()>;

    static constexpr int firstDelayMs = 1000;
    static constexpr int maxDelayMs = 30000;
    // The close code of a server that asks to be tried again later.
    static constexpr int closeTryAgainLater = 4013;
    // The wait such a close asks for ("Try again in N seconds"), in
    // milliseconds, at most maxDelayMs; 0 when the reason names none.
    static int askedDelayMs(const QString& reason);
    // IDENTIFY asks for members on demand: READY then holds the members of a
    // community above this many members only in part (counts, the user, who
    // is in voice, conversation peers), and the rest come when its member
    // list is shown (MEMBER_SUBSCRIBE).
    static constexpr int largeThreshold = 250;

    // IDENTIFY's payload for a token.
    static QJsonObject identifyPayload(const QString& token);

    GatewayClient(const QUrl& url, TimerSource& timers, QObject* parent = nullptr);
    ~GatewayClient() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; } // used from the next socket on

    void connect(const QString& token);
    void disconnect();
    void send(const GatewayMessage& message);
    // Adds a listener; the returned operation removes that same listener
    // (safe to call more than once, and after the client is gone).
    [[nodiscard]] Unsubscribe on(Listener listener);

    State state() const { return m_state; }
    // The wait before the next re-connect.
    int reconnectDelayMs() const { return m_delayMs; }

signals:
    void stateChanged(tavro::net::GatewayClient::State state);

private:
    void openSocket();
    void dropSocket();
    void socketEnded(QWebSocket* socket);
    void dispatch(const GatewayMessage& message);
    void cancelReconnect();
    void setState(State state);

    QUrl m_url;
    TimerSource& m_timers;
    QWebSocket* m_socket = nullptr;
    std::optional<TimerSource::TimerId> m_reconnectTimer;
    int m_delayMs = firstDelayMs;
    QString m_token;
    bool m_intentionalClose = false;
    State m_state = State::Idle;
    std::vector<std::pair<quint64, Listener>> m_listeners;
    FrameDecoder m_decoder;
    quint64 m_nextListenerId = 1;
};

} // namespace tavro::net
