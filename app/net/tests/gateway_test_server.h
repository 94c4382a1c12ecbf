#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWebSocketServer>

class QWebSocket;

namespace tavro::net::testing {

// A WebSocket server on 127.0.0.1 standing in for the gateway. It records the
// text frames of each connection, in connection order, and lets the test send
// frames and close connections.
class GatewayTestServer : public QObject {
    Q_OBJECT
public:
    GatewayTestServer();
    ~GatewayTestServer() override;

    bool listen(quint16 port = 0);
    void stop(); // stops listening and closes every connection
    quint16 port() const { return m_port; }
    QUrl url() const;

    // When set, each connection is closed as soon as its first frame arrives.
    void setCloseAfterFirstFrame(bool close) { m_closeAfterFirstFrame = close; }

    int connectionCount() const { return int(m_connections.size()); }
    QStringList framesOf(int connection) const { return m_frames.value(connection); }
    bool isOpen(int connection) const;
    void send(int connection, const QString& frame);
    void close(int connection);
    void close(int connection, int code, const QString& reason);

private:
    QWebSocketServer m_server;
    quint16 m_port = 0;
    bool m_closeAfterFirstFrame = false;
    QList<QWebSocket*> m_connections;
    QList<QStringList> m_frames;
};

} // namespace tavro::net::testing
