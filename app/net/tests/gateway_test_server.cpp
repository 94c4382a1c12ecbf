/*
 * Implements GatewayTestServer. Accepted sockets are stored in arrival order, each with a frame
 * list at the same index. Connection numbers in the tests therefore follow accept order, and
 * framesOf still answers after a socket has closed.
 */
#include "gateway_test_server.h"

#include <QWebSocket>

namespace tavro::net::testing {

GatewayTestServer::GatewayTestServer()
    : m_server(QStringLiteral("gateway fixture"), QWebSocketServer::NonSecureMode) {
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        // Takes every queued connection in one pass, so none is left waiting for another signal.
        while (QWebSocket* socket = m_server.nextPendingConnection()) {
            const int index = int(m_connections.size());
            socket->setParent(this);
            m_connections.append(socket);
            m_frames.append(QStringList());
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this, index, socket](const QString& frame) {
                        m_frames[index].append(frame);
                        if (m_closeAfterFirstFrame && m_frames[index].size() == 1) socket->close();
                    });
        }
    });
}

GatewayTestServer::~GatewayTestServer() {
    stop();
}

bool GatewayTestServer::listen(quint16 port) {
    if (!m_server.listen(QHostAddress::LocalHost, port)) return false;
    // serverPort gives the port actually bound, which is what url() needs when listen was called
    // with port 0.
    m_port = m_server.serverPort();
    return true;
}

void GatewayTestServer::stop() {
    m_server.close();
    for (QWebSocket* socket : std::as_const(m_connections))
        socket->close();
}

QUrl GatewayTestServer::url() const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_port));
}

bool GatewayTestServer::isOpen(int connection) const {
    const QWebSocket* socket = m_connections.value(connection);
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

void GatewayTestServer::send(int connection, const QString& frame) {
    m_connections.at(connection)->sendTextMessage(frame);
}

void GatewayTestServer::close(int connection) {
    m_connections.at(connection)->close();
}

void GatewayTestServer::close(int connection, int code, const QString& reason) {
    m_connections.at(connection)->close(QWebSocketProtocol::CloseCode(code), reason);
}

} // namespace tavro::net::testing
