/*
 * Keeps one WebSocket to the gateway, sends IDENTIFY with the token once it opens, feeds received
 * text through a FrameDecoder and hands each decoded message to the registered listeners. When a
 * socket ends without disconnect() having been called, a TimerSource timer reopens it. The delay
 * doubles per attempt up to maxDelayMs, returns to firstDelayMs after a successful open, and is
 * raised to what a try-again-later close asks for.
 */
#include "net/gateway/gateway_client.h"

#include <QPointer>
#include <QRegularExpression>
#include <QWebSocket>
#include <algorithm>

namespace tavro::net {

GatewayClient::GatewayClient(const QUrl& url, TimerSource& timers, QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_timers(timers)
    , m_decoder([this](const GatewayMessage& message) { dispatch(message); }) {}

// The pending timer is cancelled first so it cannot reopen a socket for a client being destroyed.
GatewayClient::~GatewayClient() {
    cancelReconnect();
    dropSocket();
}

QJsonObject GatewayClient::identifyPayload(const QString& token) {
    return {
        {"token", token},
        {"capabilities", QJsonObject{{"lazyMembers", true}, {"largeThreshold", largeThreshold}}}};
}

void GatewayClient::connect(const QString& token) {
    m_token = token;
    m_intentionalClose = false;
    // A fresh connect starts the backoff over.
    m_delayMs = firstDelayMs;
    // A re-connect still pending would replace the socket opened now.
    cancelReconnect();
    openSocket();
}

void GatewayClient::disconnect() {
    m_intentionalClose = true;
    cancelReconnect();
    dropSocket();
    setState(State::Closed);
}

void GatewayClient::send(const GatewayMessage& message) {
    // Messages sent while not Open are dropped, not queued.
    if (m_socket && m_state == State::Open) m_socket->sendTextMessage(message.toFrame());
}

GatewayClient::Unsubscribe GatewayClient::on(Listener listener) {
    // Ids only grow, so an unsubscribe function never removes a listener registered later, and it
    // does nothing once the client is gone.
    const quint64 id = m_nextListenerId++;
    m_listeners.emplace_back(id, std::move(listener));
    return [client = QPointer<GatewayClient>(this), id] {
        if (client)
            std::erase_if(client->m_listeners,
                          [id](const auto& entry) { return entry.first == id; });
    };
}

void GatewayClient::openSocket() {
    dropSocket();
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    // A replaced socket is detached from this client (dropSocket), so these
    // handlers only ever see the current one.
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket] {
        // A successful open resets the backoff for the next failure.
        m_delayMs = firstDelayMs;
        setState(State::Open);
        socket->sendTextMessage(
            GatewayMessage{QStringLiteral("IDENTIFY"), identifyPayload(m_token)}.toFrame());
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, &m_decoder, &FrameDecoder::decode);
    QObject::connect(socket, &QWebSocket::disconnected, this,
                     [this, socket] { socketEnded(socket); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, socket] {
                         // Aborted first so the socket stops at once; socketEnded then drops it
                         // and schedules the retry.
                         socket->abort();
                         socketEnded(socket);
                     });
    setState(State::Connecting);
    socket->open(m_url);
}

void GatewayClient::dropSocket() {
    if (!m_socket) return;
    QWebSocket* socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this); // its closing schedules nothing
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->close(); // with the closing handshake
    else
        socket->abort(); // still connecting, or already closing
    // Deleted later because this can run inside one of the socket's own signal handlers.
    socket->deleteLater();
}

int GatewayClient::askedDelayMs(const QString& reason) {
    static const QRegularExpression asked(QStringLiteral("^Try again in (\\d{1,5}) seconds?$"));
    const auto match = asked.match(reason);
    // For example, "Try again in 30 seconds" gives 30000 and "Try again in 1 second" gives 1000.
    // The value is capped at maxDelayMs, and any other reason gives 0.
    return match.hasMatch() ? std::min(match.captured(1).toInt() * 1000, maxDelayMs) : 0;
}

void GatewayClient::socketEnded(QWebSocket* socket) {
    // Signals from a socket already replaced are ignored, so only the current socket schedules a
    // reconnect.
    if (socket != m_socket) return;
    // Code and reason are read before dropSocket detaches and closes the socket.
    const bool tryLater = socket->closeCode() == closeTryAgainLater;
    const int asked = tryLater ? askedDelayMs(socket->closeReason()) : 0;
    dropSocket();
    if (m_intentionalClose) return;
    setState(State::Waiting);
    // The asked delay can only lengthen the wait: with m_delayMs at 2000 and 30 seconds asked, the
    // wait is 30000 ms.
    m_delayMs = std::max(m_delayMs, asked);
    m_reconnectTimer = m_timers.start(std::chrono::milliseconds(m_delayMs), [this] {
        m_reconnectTimer.reset();
        // Doubled when the timer fires, so this attempt waited the old delay and the next failure
        // waits twice as long, up to maxDelayMs.
        m_delayMs = std::min(m_delayMs * 2, maxDelayMs);
        openSocket();
    });
}

void GatewayClient::dispatch(const GatewayMessage& message) {
    // Listeners may add or remove listeners: walk the ids registered now and
    // skip those removed on the way.
    std::vector<quint64> ids;
    ids.reserve(m_listeners.size());
    for (const auto& entry : m_listeners)
        ids.push_back(entry.first);
    for (const quint64 id : ids) {
        const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const auto& entry) { return entry.first == id; });
        if (it == m_listeners.end()) continue;
        // Copied so the call survives the listener unsubscribing itself or others while it runs.
        const Listener listener = it->second; // the entry may go while it runs
        try {
            listener(message);
        } catch (...) {
            return; // a failing listener ends this frame's delivery only
        }
    }
}

void GatewayClient::cancelReconnect() {
    // The handle is cleared before it is cancelled, so the client never holds a cancelled handle.
    if (m_reconnectTimer) m_timers.cancel(*std::exchange(m_reconnectTimer, std::nullopt));
}

void GatewayClient::setState(State state) {
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace tavro::net
