// The four requests that bypass the request function, each with its own
// headers and its own reading of the answer.
#include "net/api/api_client.h"

#include "net/api/api_paths.h"
#include "net/api/json_body.h"

#include <QNetworkReply>

namespace tavro::net {

namespace {
// Reads a text field of an object answer. A missing key, a non-text value or an answer that is not
// an object all give an empty string, which is the registration form's "" for a missing error.
QString textField(const QJsonValue& answer, const char* key) {
    return answer.toObject().value(QLatin1String(key)).toString();
}
} // namespace

ApiCall* ApiClient::registerAccount(const QJsonObject& fields) {
    QNetworkRequest request = networkRequest(QStringLiteral("/api/auth/register"));
    request.setRawHeader("Content-Type", "application/json");
    return track(send(request, "POST", jsonText(fields)), [](const Answer& answer) -> ApiResult {
        // No answer leaves parsed at its default, whose ok is false, so a lost connection and a
        // non-JSON body both end in the same connect text. The status is 0 in the first case and
        // the real status in the second, for example a 502 with an HTML page.
        const ParsedJson parsed = answer.answered ? parseJsonBody(answer.body) : ParsedJson{};
        if (!parsed.ok)
            return {false, {}, QStringLiteral("Could not connect to server. Is the backend running?"),
                    answer.status};
        // JSON is checked before the status, so a 4xx answer such as {"error":"Email taken"}
        // yields that text and still hands the parsed value to the caller.
        if (!answer.isSuccess())
            return {false, parsed.value, textField(parsed.value, "error"), answer.status};
        return {true, parsed.value, {}, answer.status};
    });
}

ApiCall* ApiClient::resendVerification(const QString& email) {
    QNetworkRequest request = networkRequest(QStringLiteral("/api/auth/resend-verification"));
    request.setRawHeader("Content-Type", "application/json");
    // The email is wrapped in a JSON object here, and no bearer token is added.
    return track(send(request, "POST", jsonText(QJsonObject{{"email", email}})),
                 [](const Answer& answer) -> ApiResult {
                     // The status stays 0, the value Answer holds when nothing came back.
                     if (!answer.answered)
                         return {false, {}, answer.transportError, 0};
                     return {true, {}, {}, answer.status}; // whatever the status
                 });
}

ApiCall* ApiClient::verifyEmail(const QString& token) {
    const QNetworkRequest request =
        networkRequest(QStringLiteral("/api/auth/verify-email?token=") + encodeUriComponent(token));
    return track(send(request, "GET", std::nullopt), [](const Answer& answer) -> ApiResult {
        const ParsedJson parsed = answer.answered ? parseJsonBody(answer.body) : ParsedJson{};
        if (!parsed.ok)
            return {false, {}, QStringLiteral("Could not connect to server."), answer.status};
        // Only a JSON true counts. The text "true", the number 1 or a missing field all read as
        // false, so a 2xx answer without success still fails.
        if (parsed.value.toObject().value(QLatin1String("success")).toBool(false))
            return {true, parsed.value, {}, answer.status};
        // A non-text error value, null included, falls back to the fixed text.
        const QJsonValue error = parsed.value.toObject().value(QLatin1String("error"));
        return {false, parsed.value,
                error.isString() ? error.toString() : QStringLiteral("Verification failed."),
                answer.status};
    });
}

ApiCall* ApiClient::mediaToken(const QString& room, const QString& username) {
    QNetworkRequest request = networkRequest(QStringLiteral("/token?room=%1&username=%2")
                                                 .arg(encodeUriComponent(room), encodeUriComponent(username)));
    // The stored token goes with this request; none of the other direct requests adds one.
    addBearer(request);
    return track(send(request, "GET", std::nullopt), [](const Answer& answer) -> ApiResult {
        if (!answer.answered)
            return {false, {}, answer.transportError, 0};
        // The status is tested before parsing, so a 500 whose body holds a JSON error field still
        // reports the fixed text rather than the server's.
        if (!answer.isSuccess())
            return {false, {}, mediaTokenUnavailable(), answer.status};
        const ParsedJson parsed = parseJsonBody(answer.body);
        if (!parsed.ok)
            return {false, {}, parsed.error, answer.status};
        // A success without a token cannot open a media room: report it as
        // the token server failing rather than as a token.
        const QJsonValue token = parsed.value.toObject().value(QLatin1String("token"));
        // An empty string counts as no token, the same as a missing or non-text one.
        if (!token.isString() || token.toString().isEmpty())
            return {false, parsed.value, mediaTokenUnavailable(), answer.status};
        return {true, token, {}, answer.status};
    });
}

} // namespace tavro::net
