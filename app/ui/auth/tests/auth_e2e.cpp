// End to end: the client as the program builds it (setupClient, the main
// window, the interface from the compiled-in resources, the OS credential
// store) against a real tavro-server. auth_e2e.sh runs one process per step,
// so a restart is a real restart:
//   auth_e2e register ORIGIN       creates an account, tries to sign in early
//   auth_e2e verify ORIGIN LINK    starts with a tavro:// link, verifies, signs in
//   auth_e2e restart ORIGIN        lands signed in from the keyring, signs out
#include "host/app_identity.h"
#include "host/client_config.h"
#include "host/fonts.h"
#include "host/host_app.h"
#include "host/main_window.h"
#include "host/resource_scheme.h"
#include "host/resource_table.h"
#include "net/secrets/keychain_secret_store.h"
#include "ui/client_setup.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace tavro;

namespace {

const QString email = QStringLiteral("e2e.user@example.com");
const QString password = QStringLiteral("correct horse");
const QString displayName = QStringLiteral("E2E User");

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Driver {
public:
    explicit Driver(QQuickView& view)
        : view_(view) {}

    // The visible items of that name, in the visual tree (delegates of a
    // Repeater are not QObject children of the view).
    QList<QQuickItem*> visibleItems(const QString& name) const {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName() == name) found.append(item);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        if (QQuickItem* root = view_.rootObject()) walk(root);
        return found;
    }
    QQuickItem* find(const QString& name) const {
        const QList<QQuickItem*> items = visibleItems(name);
        return items.isEmpty() ? nullptr : items.first();
    }
    QQuickItem* await(const QString& name, int ms = 30000) const {
        QQuickItem* item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = find(name)) != nullptr; }, ms))
            throw Failure(("no visible item " + name).toStdString());
        return item;
    }
    void awaitText(const QString& name, const QString& text, int ms = 30000) const {
        if (!QTest::qWaitFor(
                [&] {
                    QQuickItem* item = find(name);
                    return item && item->property("text").toString() == text;
                },
                ms)) {
            QQuickItem* item = find(name);
            throw Failure(
                QStringLiteral("%1 shows \"%2\", not \"%3\"")
                    .arg(name, item ? item->property("text").toString() : "<nothing>", text)
                    .toStdString());
        }
    }
    // The shell shows, its avatar button naming the user.
    void awaitSignedIn() const {
        QString shown;
        const bool named = QTest::qWaitFor(
            [&] {
                QQuickItem* avatar = find(QStringLiteral("ctx-avatar-btn"));
                if (!avatar) return false;
                shown = QQmlProperty(avatar, QStringLiteral("Accessible.name"), qmlContext(avatar))
                            .read()
                            .toString();
                return shown == displayName;
            },
            30000);
        if (!named)
            throw Failure(("the shell's avatar button reads \"" + shown + "\"").toStdString());
    }
    void type(const QString& name, const QString& text) const {
        await(name)->setProperty("text", text);
    }
    void click(QQuickItem* item) const {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&view_, Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const QString& name) const { click(await(name)); }
    void clickTab(const QString& text) const {
        await(QStringLiteral("auth-tabs"));
        for (QQuickItem* tab : visibleItems(QStringLiteral("auth-tab")))
            if (tab->property("text").toString() == text) return click(tab);
        throw Failure(("no tab " + text).toStdString());
    }

private:
    QQuickView& view_;
};

// The token the OS credential store holds for the program right now.
QString storedToken() {
    net::KeychainSecretStore store(QString::fromLatin1(host::identity::productName));
    if (!QTest::qWaitFor([&] { return store.isLoaded(); }, 10000))
        throw Failure("the credential store did not answer");
    if (!store.isPersistent()) throw Failure("no OS credential store in this session");
    return store.token();
}

void registerAccount(const Driver& ui) {
    ui.await(QStringLiteral("login-form")); // nothing stored: the sign-in screen
    ui.clickTab(QStringLiteral("Create account"));
    ui.type(QStringLiteral("reg-username"), QStringLiteral("e2e_user"));
    ui.type(QStringLiteral("reg-displayname"), displayName);
    ui.type(QStringLiteral("reg-email"), email);
    ui.type(QStringLiteral("reg-password"), password);
    ui.click(QStringLiteral("register-submit"));
    ui.awaitText(QStringLiteral("check-email-address"), email);

    // Before the address is confirmed the server refuses, and the form
    // offers to send the mail again.
    ui.click(QStringLiteral("back-to-sign-in"));
    ui.type(QStringLiteral("login-email"), email);
    ui.type(QStringLiteral("login-password"), password);
    ui.click(QStringLiteral("login-submit"));
    ui.awaitText(QStringLiteral("resend-link"), QStringLiteral("Resend verification email"));
    if (!storedToken().isEmpty()) throw Failure("a refused sign-in stored a token");
}

void verifyAndSignIn(const Driver& ui) {
    // The banner shows only once the page has verified the address and moved
    // on to the sign-in screen; signing in then proves the server agrees.
    ui.await(QStringLiteral("verified-banner"));
    ui.type(QStringLiteral("login-email"), email);
    ui.type(QStringLiteral("login-password"), password);
    ui.click(QStringLiteral("login-submit"));
    ui.awaitSignedIn();
    if (storedToken().isEmpty()) throw Failure("signed in, but no token in the credential store");
}

void restartSignedIn(const Driver& ui) {
    ui.awaitSignedIn();
    ui.click(QStringLiteral("ctx-avatar-btn"));
    ui.click(QStringLiteral("settings-logout"));
    ui.await(QStringLiteral("login-form"));
    if (!storedToken().isEmpty()) throw Failure("signed out, but the token is still stored");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QString::fromLatin1(host::identity::productName));
    QGuiApplication::setOrganizationName(QString::fromLatin1(host::identity::maker));
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: auth_e2e register|verify|restart ORIGIN [LINK]\n");
        return 2;
    }
    const QString step = args[1];
    host::ClientConfig config = host::ClientConfig::compiledIn();
    config.serviceOrigin = QUrl(args[2]);
    config.gatewayUrl = host::gatewayUrlFor(config.serviceOrigin);
    config.startLink = args.value(3);

    const host::ResourceTable& table = host::ResourceTable::compiledIn();
    host::registerFonts(table);
    host::HostApp hostApp(host::HostApp::Services{});
    host::ResourceNetworkAccessManagerFactory network(table);
    auto engine = std::make_unique<QQmlEngine>();
    engine->setNetworkAccessManagerFactory(&network);
    ui::setupClient(*engine, config, hostApp);
    std::unique_ptr<QQuickView> view(host::createMainWindow(engine.get()));
    Driver driver(*view);

    try {
        if (step == QLatin1String("register"))
            registerAccount(driver);
        else if (step == QLatin1String("verify"))
            verifyAndSignIn(driver);
        else if (step == QLatin1String("restart"))
            restartSignedIn(driver);
        else
            throw Failure("unknown step " + step.toStdString());
    } catch (const Failure& failure) {
        std::fprintf(stderr, "auth_e2e %s: %s\n", qPrintable(step), failure.what());
        for (const auto& error : view->errors())
            std::fprintf(stderr, "  %s\n", qPrintable(error.toString()));
        return 1;
    }
    std::printf("auth_e2e %s: ok\n", qPrintable(step));
    view.reset();
    engine.reset();
    return 0;
}
