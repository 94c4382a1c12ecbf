/*
 * Builds JSON requests against the service origin, sends them through one network manager and
 * turns each reply into an ApiResult. Every public verb fills an ApiRequest; request adds the JSON
 * content type and, for authenticated calls, a bearer token, then send picks the sendCustomRequest
 * overload. track wraps the reply in a self-deleting ApiCall. When the reply finishes, readAnswer
 * separates transport failures from HTTP answers, and resultOf parses the body and picks the error
 * text.
 */
#include "net/api/api_client.h"

#include "net/api/json_body.h"
#include "net/secrets/secret_store.h"

#include <QJsonDocument>
#include <QNetworkReply>

namespace tavro::net {

namespace {

// The error text of a failed answer: its "error" field when present and not
// null (an empty text stays empty), else "HTTP " and the status.
QString errorFieldOr(const QJsonValue& answer, int status) {
    const QJsonValue error = answer.toObject().value(QLatin1String("error"));
    if (error.isString())
        return error.toString();
    // A missing or null field falls back to the status: {"error":null} with 404 gives "HTTP 404".
    if (error.isUndefined() || error.isNull())
        return QStringLiteral("HTTP %1").arg(status);
    if (error.isDouble() || error.isBool())
        return error.toVariant().toString();
    // Objects and arrays are reported as the JSON text jsonText gives for them.
    return QString::fromUtf8(jsonText(error));
}

} // namespace

ApiClient::ApiClient(const QUrl& serviceOrigin, SecretStore& secrets, QObject* parent)
    : QObject(parent), m_secrets(secrets) {
    setServiceOrigin(serviceOrigin);
}

void ApiClient::setServiceOrigin(const QUrl& origin) {
    m_origin = origin.toString(QUrl::StripTrailingSlash);
}

ApiCall* ApiClient::get(const QString& path) {
    return request({"GET", path, std::nullopt, true});
}

ApiCall* ApiClient::post(const QString& path) {
    return request({"POST", path, std::nullopt, true});
}

ApiCall* ApiClient::post(const QString& path, const QJsonValue& body) {
    return request({"POST", path, body, true});
}

ApiCall* ApiClient::patch(const QString& path, const QJsonValue& body) {
    return request({"PATCH", path, body, true});
}

ApiCall* ApiClient::del(const QString& path) {
    return request({"DELETE", path, std::nullopt, true});
}

ApiCall* ApiClient::postAnon(const QString& path, const QJsonValue& body) {
    return request({"POST", path, body, false});
}

ApiCall* ApiClient::request(const ApiRequest& call) {
    QNetworkRequest request = networkRequest(call.path);
    request.setRawHeader("Content-Type", "application/json");
    if (call.authenticated)
        addBearer(request);
    std::optional<QByteArray> body;
    if (call.body)
        body = jsonText(*call.body);
    return track(send(request, call.method, body), &ApiClient::resultOf);
}

QString ApiClient::mediaTokenUnavailable() {
    return QStringLiteral("Token server unavailable — is it running on port 3001?");
}

QNetworkRequest ApiClient::networkRequest(const QString& path) const {
    QNetworkRequest request(QUrl(m_origin + path));
    // Redirects are followed only within the same origin, so the bearer header never goes to
    // another host through a redirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

void ApiClient::addBearer(QNetworkRequest& request) const {
    // Read now, not when the client was made: sign-in and sign-out change it.
    const QString token = m_secrets.token();
    // Without a token, the request goes out with no Authorization header.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
}

QNetworkReply* ApiClient::send(const QNetworkRequest& request, const QByteArray& method,
                               const std::optional<QByteArray>& body) {
    if (body)
        return m_network.sendCustomRequest(request, method, *body);
    // POST and PATCH without a body still say so with Content-Length: 0.
    if (method == "POST" || method == "PATCH")
        return m_network.sendCustomRequest(request, method, QByteArray());
    return m_network.sendCustomRequest(request, method);
}

ApiCall* ApiClient::track(QNetworkReply* reply, std::function<ApiResult(const Answer&)> finish) {
    auto* call = new ApiCall(this);
    // Parented to the call, the reply dies with a call destroyed with its client, so that call
    // never finishes.
    reply->setParent(call);
    connect(reply, &QNetworkReply::finished, call, [call, reply, finish = std::move(finish)] {
        // deleteLater rather than delete, because the reply is still emitting finished and
        // readAnswer reads it below.
        reply->deleteLater();
        call->finish(finish(readAnswer(reply)));
    });
    return call;
}

ApiClient::Answer ApiClient::readAnswer(QNetworkReply* reply) {
    Answer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means no response arrived, so only the transport's error text is kept and
    // status stays 0.
    if (!status.isValid()) {
        answer.transportError = reply->errorString();
        return answer;
    }
    answer.answered = true;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    return answer;
}

ApiResult ApiClient::resultOf(const Answer& answer) {
    if (!answer.answered)
        return {false, {}, answer.transportError, 0};
    const ParsedJson parsed = parseJsonBody(answer.body);
    // A body that does not parse fails even on a success status, keeping that status.
    if (!parsed.ok)
        return {false, {}, parsed.error, answer.status};
    // A failed status still keeps the parsed body as value, so callers can read more than the
    // error text.
    if (!answer.isSuccess())
        return {false, parsed.value, errorFieldOr(parsed.value, answer.status), answer.status};
    return {true, parsed.value, {}, answer.status};
}

} // namespace tavro::net
