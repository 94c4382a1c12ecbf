/*
 * Creates an account through the same requests a user makes: register, verify with the token found
 * in the server's outbox, then log in, each awaited to completion. The first failing step returns
 * an empty TestAccount and, when asked, sets failure to "step: error". The password embeds the
 * username, so each account has its own.
 */
#include "test_account.h"

#include "api_test_support.h"
#include "net/api/api_call.h"
#include "server_process.h"

namespace tavro::e2e {

TestAccount TestAccount::create(const ServerProcess& server, const QString& username,
                                QString* failure) {
    TestAccount account;
    account.email = username + QStringLiteral("@example.org");
    account.password = QStringLiteral("correct horse ") + username;
    net::MemorySecretStore secrets;
    net::ApiClient api(server.origin(), secrets);
    // A default TestAccount has an empty user id, which is how callers tell failure.
    auto fail = [&](const QString& step, const net::ApiResult& r) {
        if (failure) *failure = step + QStringLiteral(": ") + r.error;
        return TestAccount{};
    };

    auto registered =
        net::testing::finished(api.registerAccount({{"username", username},
                                                    {"displayName", username.toUpper()},
                                                    {"email", account.email},
                                                    {"password", account.password}}));
    if (!registered.ok) return fail(QStringLiteral("register"), registered);
    auto verified =
        net::testing::finished(api.verifyEmail(server.verificationToken(account.email)));
    if (!verified.ok) return fail(QStringLiteral("verify"), verified);
    auto login = net::testing::finished(
        api.postAnon(QStringLiteral("/api/auth/login"),
                     QJsonObject{{"email", account.email}, {"password", account.password}}));
    if (!login.ok) return fail(QStringLiteral("login"), login);
    // The token and the user both come from the login response.
    account.token = login.object().value(QStringLiteral("token")).toString();
    account.user = net::User::fromJson(login.object().value(QStringLiteral("user")).toObject());
    return account;
}

} // namespace tavro::e2e
