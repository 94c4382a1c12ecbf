/*
 * Runs a loopback HTTP/1.1 server for tests. Each accepted socket collects bytes until
 * parseRequest sees a complete head plus the body announced by Content-Length. The request is then
 * recorded, handed to the current script, and answered with the scripted reply before the
 * connection is closed. The script starts as a 200 reply with the body "{}", and answer() can
 * replace it at any time. It is looked up anew for each request.
 */
#include "scripted_http_server.h"

#include "free_port.h"

#include <QTcpSocket>

#include <memory>

namespace tavro::net::testing {

namespace {

// Parses one complete request from `buffer`; false while more bytes are due.
bool parseRequest(const QByteArray& buffer, SeenRequest& request) {
    // The head ends at the first blank line. Until it arrives the request is incomplete and the
    // caller waits for more bytes.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    // Lines are split on LF only; the CR left at the end of each is removed by the trimmed() calls
    // below.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // For "GET /a?b=1 HTTP/1.1" this gives method "GET" and target "/a?b=1". On a malformed line,
    // value() yields empty arrays instead of failing.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    // Cleared so that a reused request object holds only this buffer's headers.
    request.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A colon at position 0 or none at all skips the line. Names are lower-cased to match
        // SeenRequest lookups, and a repeated header keeps its last value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or non-numeric Content-Length counts as an empty body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 skips the CRLFCRLF. For example, a head ending at 40 with length 10 needs at least 54
    // bytes.
    if (buffer.size() < headEnd + 4 + length)
        return false;
    request.body = buffer.mid(headEnd + 4, length);
    return true;
}

// Builds the reply bytes. 204 and 304 get neither content headers nor the body, and every reply
// asks the client to close.
QByteArray response(const ScriptedReply& reply) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    if (reply.status != 204 && reply.status != 304) {
        head += "Content-Type: application/json\r\n";
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    return reply.status == 204 || reply.status == 304 ? head : head + reply.body;
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer() {
    answer(ScriptedReply{});
    // Port 0 lets the system choose a free port, which origin() reports.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, since one signal may stand for several.
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QUrl ScriptedHttpServer::origin() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void ScriptedHttpServer::answer(const ScriptedReply& reply) {
    m_script = [reply](const SeenRequest&) { return reply; };
}

void ScriptedHttpServer::answer(std::function<ScriptedReply(const SeenRequest&)> script) {
    m_script = std::move(script);
}

void ScriptedHttpServer::serve(QTcpSocket* socket) {
    // The socket deletes itself once either side has disconnected.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The buffer is shared with the lambda, so bytes from several readyRead calls accumulate per
    // connection.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        SeenRequest request;
        if (!parseRequest(*buffer, request))
            return;
        buffer->clear();
        m_requests.append(request);
        socket->write(response(m_script(request)));
        // One request per connection: the reply is written and the socket closes after its pending
        // bytes are sent.
        socket->disconnectFromHost();
    });
}

QUrl ScriptedHttpServer::refusingOrigin() {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(freeLocalPort()));
}

} // namespace tavro::net::testing
