#pragma once

#include "net/api/api_call.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkReply;

namespace tavro::net {

class SecretStore;

// One request through the request function.
struct ApiRequest {
    QByteArray method;              // "GET", "POST", "PATCH", "DELETE"
    QString path;                   // begins with "/", path values already encoded
    std::optional<QJsonValue> body; // none: no body is sent
    bool authenticated = true;
};

// The service API client. Every call but the four direct requests goes
// through request(), which
//  - always sends Content-Type: application/json, and Authorization: Bearer
//    with the token the secret store holds at that moment, for authenticated
//    calls while a token is stored;
//  - sends the body's JSON text, or no body;
//  - parses the answer as JSON before it looks at the status, and ends with
//    one error text: the answer's "error" field (when present and not null),
//    else "HTTP " and the status; the JSON parser's text for a body that is
//    not JSON; the transport's text when no answer came.
// Calls are independent: no queue, no time limit, no retry. Redirects are
// followed only within the service origin, so the token never leaves it.
class ApiClient : public QObject {
    Q_OBJECT
public:
    ApiClient(const QUrl& serviceOrigin, SecretStore& secrets, QObject* parent = nullptr);

    QUrl serviceOrigin() const { return QUrl(m_origin); }
    void setServiceOrigin(const QUrl& origin);

    // The method table.
    ApiCall* get(const QString& path);
    ApiCall* post(const QString& path); // no body
    ApiCall* post(const QString& path, const QJsonValue& body);
    ApiCall* patch(const QString& path, const QJsonValue& body);
    ApiCall* del(const QString& path); // DELETE ("delete" is taken by C++)
    ApiCall* postAnon(const QString& path, const QJsonValue& body);

    // The request function.
    ApiCall* request(const ApiRequest& request);

    // The direct requests, each with its own rules.

    // POST /api/auth/register with Content-Type only. ok on a 2xx JSON answer.
    // Otherwise error is the registration form's text: the answer's "error"
    // field ("" when missing), or "Could not connect to server. Is the
    // backend running?" when no answer or no JSON came.
    ApiCall* registerAccount(const QJsonObject& fields);
    // POST /api/auth/resend-verification. Any answer counts as sent (ok);
    // only a missing answer fails, with the transport's text.
    ApiCall* resendVerification(const QString& email);
    // GET /api/auth/verify-email?token=..., without headers. ok when the
    // answer's "success" is true; else error is its "error" field or
    // "Verification failed."; "Could not connect to server." when no answer
    // or no JSON came.
    ApiCall* verifyEmail(const QString& token);
    // GET /token?room=...&username=... with the stored token. ok with value
    // the answer's "token" text. Any status outside 2xx, and an answer
    // without a token, fail with the fixed mediaTokenUnavailable text; a
    // body that is not JSON with the parser's text; no answer with the
    // transport's text.
    ApiCall* mediaToken(const QString& room, const QString& username);

    static QString mediaTokenUnavailable();

private:
    // What came back for one HTTP exchange.
    struct Answer {
        bool answered = false; // false: no answer, see transportError
        int status = 0;
        QByteArray body;
        QString transportError;
        bool isSuccess() const { return status >= 200 && status <= 299; }
    };

    QNetworkRequest networkRequest(const QString& path) const;
    void addBearer(QNetworkRequest& request) const;
    QNetworkReply* send(const QNetworkRequest& request, const QByteArray& method,
                        const std::optional<QByteArray>& body);
    // Starts a call that ends with finish(answer) once the reply is done.
    ApiCall* track(QNetworkReply* reply, std::function<ApiResult(const Answer&)> finish);
    static Answer readAnswer(QNetworkReply* reply);
    static ApiResult resultOf(const Answer& answer);

    QString m_origin; // without a trailing "/"
    SecretStore& m_secrets;
    QNetworkAccessManager m_network;
};

} // namespace tavro::net
