#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace tavro::net::testing {

// A request as the scripted server received it.
struct SeenRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as sent
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    bool hasHeader(const QByteArray& name) const { return headers.contains(name.toLower()); }
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct ScriptedReply {
    int status = 200;
    QByteArray body = "{}";
};

// An HTTP/1.1 server on 127.0.0.1 that answers each request as the test says
// and records what it received. One request per connection.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    ScriptedHttpServer();

    QUrl origin() const;
    // Answers every request with `reply`, or by calling `script`.
    void answer(const ScriptedReply& reply);
    void answer(std::function<ScriptedReply(const SeenRequest&)> script);

    const QList<SeenRequest>& requests() const { return m_requests; }
    SeenRequest lastRequest() const { return m_requests.value(m_requests.size() - 1); }

    // An origin on 127.0.0.1 where nothing listens: connections are refused.
    static QUrl refusingOrigin();

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    std::function<ScriptedReply(const SeenRequest&)> m_script;
    QList<SeenRequest> m_requests;
};

} // namespace tavro::net::testing
