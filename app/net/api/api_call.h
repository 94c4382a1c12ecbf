#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

namespace tavro::net {

// How a service call ended: the parsed answer, or one error text.
struct ApiResult {
    bool ok = false;
    QJsonValue value; // the parsed answer when ok
    QString error;    // the error text when !ok, shown to users as it stands
    int status = 0;   // the HTTP status; 0 when no answer came

    QJsonObject object() const { return value.toObject(); }
    QJsonArray array() const { return value.toArray(); }
};

// One call in flight. It finishes exactly once, never before the event loop
// has run, and deletes itself afterwards: connect to it (or call then())
// right after starting the call, and do not keep the pointer. Calls belong
// to their ApiClient; one destroyed with its client never finishes.
class ApiCall : public QObject {
    Q_OBJECT
public:
    explicit ApiCall(QObject* parent) : QObject(parent) {}

    // Runs fn(const ApiResult&) when the call ends, unless context is gone.
    template <typename Fn>
    void then(const QObject* context, Fn&& fn) {
        connect(this, &ApiCall::finished, context, std::forward<Fn>(fn), Qt::SingleShotConnection);
    }

    void finish(const ApiResult& result);

signals:
    void finished(const tavro::net::ApiResult& result);
};

// Runs done(results) once every call has finished, with the results in the
// order of `calls`, unless context is gone by then. For calls started
// together whose answers are needed all at once.
void whenAll(const QList<ApiCall*>& calls, const QObject* context,
             std::function<void(const QList<ApiResult>& results)> done);

} // namespace tavro::net
