#include "test_account.h"

#include "net/api/api_call.h"
#include "server_process.h"

#include <QEventLoop>
#include <QTimer>

namespace tavro::e2e {

namespace {
net::ApiResult wait(net::ApiCall* call) {
    net::ApiResult result{false, {}, QStringLiteral("no answer within 15 s"), 0};
    QEventLoop loop;
    call->then(&loop, [&](const net::ApiResult& r) {
        result = r;
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}
} // namespace

TestAccount TestAccount::create(const ServerProcess& server, const QString& username, QString* failure) {
    TestAccount account;
    account.email = username + QStringLiteral("@example.org");
    account.password = QStringLiteral("correct horse ") + username;
    net::MemorySecretStore secrets;
    net::ApiClient api(server.origin(), secrets);
    auto fail = [&](const QString& step, const net::ApiResult& r) {
        if (failure) *failure = step + QStringLiteral(": ") + r.error;
        return TestAccount{};
    };

    auto registered = wait(api.registerAccount({{"username", username},
                                                {"displayName", username.toUpper()},
                                                {"email", account.email},
                                                {"password", account.password}}));
    if (!registered.ok) return fail(QStringLiteral("register"), registered);
    auto verified = wait(api.verifyEmail(server.verificationToken(account.email)));
    if (!verified.ok) return fail(QStringLiteral("verify"), verified);
    auto login = wait(api.postAnon(QStringLiteral("/api/auth/login"),
                                   QJsonObject{{"email", account.email}, {"password", account.password}}));
    if (!login.ok) return fail(QStringLiteral("login"), login);
    account.token = login.object().value(QStringLiteral("token")).toString();
    account.user = net::User::fromJson(login.object().value(QStringLiteral("user")).toObject());
    return account;
}

} // namespace tavro::e2e
