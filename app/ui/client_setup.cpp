#include "ui/client_setup.h"

#include "ui/client.h"

#include "host/app_identity.h"
#include "host/host_app.h"
#include "net/secrets/keychain_secret_store.h"
#include "ui/auth/auth_screen_model.h"
#include "ui/auth/form_checks.h"
#include "ui/auth/verify_email_model.h"
#include "ui/router.h"
#include "ui/theme/painted_images.h"
#include "ui/top_level_routes.h"
#include "voice/voice_qml.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml>

#include <cstdio>

namespace tavro::ui {

namespace {

constexpr const char* moduleUri = "Tavro";

template <typename T>
void registerSingleton(const char* name, T* object) {
    if (!object) return;
    // The same object for every engine; C++ keeps ownership.
    qmlRegisterSingletonType<T>(moduleUri, 1, 0, name, [object](QQmlEngine*, QJSEngine*) -> QObject* {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    });
}

QString startLocation(const QString& startLink) {
    if (startLink.isEmpty()) return QStringLiteral("/");
    if (auto location = locationFromLink(startLink)) return *location;
    std::fprintf(stderr, "Tavro: cannot open %s; starting at the beginning\n", qPrintable(startLink));
    return QStringLiteral("/");
}

} // namespace

void registerQmlModule(const QmlSingletons& singletons) {
    registerSingleton("Session", singletons.session);
    registerSingleton("Router", singletons.router);
    registerSingleton("Api", singletons.api);
    registerSingleton("Timers", singletons.timers);
    registerSingleton("Root", singletons.root);
    static auto* formChecks = new FormChecks; // lives as long as the process
    registerSingleton("FormChecks", formChecks);
    qmlRegisterType<AuthScreenModel>(moduleUri, 1, 0, "AuthScreenModel");
    qmlRegisterType<VerifyEmailModel>(moduleUri, 1, 0, "VerifyEmailModel");
    qmlRegisterUncreatableMetaObject(TopLevel::staticMetaObject, moduleUri, 1, 0, "TopLevel",
                                     QStringLiteral("TopLevel only names the top-level views"));
}

Client::Client(const host::ClientConfig& config, host::HostApp& host,
               std::unique_ptr<net::SecretStore> secretStore, QObject* parent)
    : QObject(parent),
      secrets(std::move(secretStore)),
      api(config.serviceOrigin, *secrets),
      service(api),
      gateway(config.gatewayUrl, timers),
      session(service, *secrets, gateway),
      workspace(service, gateway, timers, [this] { return session.userId(); }),
      router(startLocation(config.startLink)),
      timerHandle(timers),
      alerts(&host),
      root(session, router, gateway,
           [this](const net::GatewayMessage& m, const std::optional<net::User>& user) {
               alerts.handle(m, user);
           },
           [this](const net::GatewayMessage& m) { workspace.handleWSEvent(m); }),
      voice({&mediaCore, &session, &workspace,
             [this](const QString& room, const QString& name) { return api.mediaToken(room, name); },
             [this](const net::GatewayMessage& m) { gateway.send(m); },
             [this](const QString& location) { router.push(location); }, config.mediaOrigin,
             &frames}) {}

Client* setupClientWith(QQmlEngine& engine, const host::ClientConfig& config, host::HostApp& host,
                        std::unique_ptr<net::SecretStore> secrets) {
    installPaintedImages(engine);
    auto* client = new Client(config, host, std::move(secrets), &engine);
    registerQmlModule({&client->session, &client->router, &client->api, &client->timerHandle,
                       &client->root});
    voice::registerVoiceQml(moduleUri, &client->voice);
    return client;
}

void setupClient(QQmlEngine& engine, const host::ClientConfig& config, host::HostApp& host) {
    setupClientWith(engine, config, host,
                    std::make_unique<net::KeychainSecretStore>(
                        QString::fromLatin1(host::identity::productName)));
}

} // namespace tavro::ui
