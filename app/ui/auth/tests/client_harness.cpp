/*
 * Builds the program's client against a local scripted HTTP server and hands it to QML. Replies
 * are looked up by request path in a table that QML fills through reply. The request queries read
 * the server's log from the index that reset records, so each test sees only its own traffic.
 * reset also drains pending virtual timers, signs out and returns the router to "/".
 */
#include "client_harness.h"

#include "ui/client_setup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <chrono>

namespace tavro::ui::test {

using net::testing::ScriptedHttpServer;
using net::testing::ScriptedReply;
using net::testing::SeenRequest;

namespace {
QString pathOfTarget(const QByteArray& target) {
    const QString text = QString::fromUtf8(target);
    // Cuts at the first "?": "/a/b?x=1" gives "/a/b", and a target without "?" is kept whole.
    return text.left(text.indexOf(u'?') < 0 ? text.size() : text.indexOf(u'?'));
}
} // namespace

namespace {
host::ClientConfig harnessConfig(const QUrl& origin, const QString& settingsFile) {
    host::ClientConfig config;
    config.settingsFile = settingsFile;
    config.serviceOrigin = origin;
    config.gatewayUrl = QUrl(QStringLiteral("ws://127.0.0.1:9/ws")); // nothing listens
    return config;
}
} // namespace

// Relies on member order: server and settingsDir are declared before client, so the origin and the
// settings path exist when the client is built. timers is bound before the pointer is moved away.
ClientHarness::ClientHarness(std::unique_ptr<net::ManualTimerSource> timerSource)
    : timers(*timerSource)
    , client(harnessConfig(server.origin(), settingsDir.filePath(QStringLiteral("settings.ini"))),
             host, std::move(timerSource), std::make_unique<net::MemorySecretStore>()) {
    server.answer([this](const SeenRequest& request) {
        // Unscripted paths get 404 with a JSON error body; scripting a path again replaces its
        // reply, because insert overwrites.
        return replies_.value(pathOfTarget(request.target),
                              ScriptedReply{404, R"({"error":"Not scripted"})"});
    });
}

void ClientHarness::reply(const QString& path, int status, const QString& body) {
    replies_.insert(path, ScriptedReply{status, body.toUtf8()});
}

QList<SeenRequest> ClientHarness::requestsTo(const QString& path) const {
    QList<SeenRequest> out;
    const auto& all = server.requests();
    // Starting at firstRequest_ skips every request made before the last reset.
    for (qsizetype i = firstRequest_; i < all.size(); ++i)
        if (pathOfTarget(all[i].target) == path) out.append(all[i]);
    return out;
}

int ClientHarness::requestCount(const QString& path) const {
    return int(requestsTo(path).size());
}

QVariant ClientHarness::lastBody(const QString& path) const {
    const auto requests = requestsTo(path);
    if (requests.isEmpty()) return {};
    return QJsonDocument::fromJson(requests.last().body).toVariant();
}

QString ClientHarness::lastTarget(const QString& path) const {
    const auto requests = requestsTo(path);
    return requests.isEmpty() ? QString() : QString::fromUtf8(requests.last().target);
}

void ClientHarness::setReachable(bool reachable) {
    // The refusing origin makes requests fail without any reply, rather than returning a scripted
    // status.
    api.setServiceOrigin(reachable ? server.origin() : ScriptedHttpServer::refusingOrigin());
}

void ClientHarness::gatewayEvent(const QString& op, const QVariantMap& payload) {
    client.workspace.handleWSEvent({op, QJsonObject::fromVariantMap(payload)});
}

void ClientHarness::advance(int ms) {
    timers.advance(std::chrono::milliseconds(ms));
}

void ClientHarness::reset() {
    // Timers a previous test left pending fire now, not in the next test.
    for (int i = 0; i < 16 && timers.timeUntilNext(); ++i)
        timers.advance(*timers.timeUntilNext());
    replies_.clear();
    // Later queries count from this index.
    firstRequest_ = server.requests().size();
    setReachable(true);
    session.logout();
    session.clearError();
    router.replace(QStringLiteral("/"));
}

void registerHarness(ClientHarness& harness) {
    registerQmlModule(harness.client);
    qmlRegisterSingletonType<ClientHarness>(
        "TavroTest", 1, 0, "Service", [&harness](QQmlEngine*, QJSEngine*) -> QObject* {
            // C++ ownership keeps the QML engine from deleting the harness, since the harness is
            // not the engine's to free.
            QJSEngine::setObjectOwnership(&harness, QJSEngine::CppOwnership);
            return &harness;
        });
}

} // namespace tavro::ui::test
