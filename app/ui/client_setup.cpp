/*
 * Builds the client and exposes it to QML. setupClientWith() installs the image providers and
 * theme accessibility, creates a Client parented to the engine, and registers the QML module. The
 * Client constructor wires its members in declaration order, passing earlier members into later
 * ones, along with lambdas that call members when events arrive. registerQmlModule() then hands
 * members to QML as singletons of the Tavro 1.0 module and registers the view model types that QML
 * creates itself.
 */
#include "ui/client_setup.h"

#include "host/app_identity.h"
#include "host/host_app.h"
#include "net/secrets/keychain_secret_store.h"
#include "net/time/qt_timer_source.h"
#include "ui/auth/auth_screen_model.h"
#include "ui/auth/form_checks.h"
#include "ui/auth/verify_email_model.h"
#include "ui/channel/channel_view_model.h"
#include "ui/client.h"
#include "ui/dm/dm_view_model.h"
#include "ui/members/blocked_list_model.h"
#include "ui/members/member_list_view_model.h"
#include "ui/picture_provider.h"
#include "ui/reports/report_dialog_model.h"
#include "ui/router.h"
#include "ui/shell/channel_sidebar_model.h"
#include "ui/shell/dm_sidebar_model.h"
#include "ui/shell/shell_model.h"
#include "ui/stage/video_picture.h"
#include "ui/stage/voice_stage_model.h"
#include "ui/theme/painted_images.h"
#include "ui/theme/theme_accessibility.h"
#include "ui/top_level_routes.h"
#include "voice/voice_qml.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml>
#include <cstdio>

namespace tavro::ui {

namespace {

constexpr const char* moduleUri = "Tavro";

// A null object registers nothing, so the name is simply absent from the module.
template <typename T> void registerSingleton(const char* name, T* object) {
    if (!object) return;
    // The same object for every engine; C++ keeps ownership.
    qmlRegisterSingletonType<T>(moduleUri, 1, 0, name,
                                [object](QQmlEngine*, QJSEngine*) -> QObject* {
                                    // Without CppOwnership the JavaScript engine could
                                    // garbage-collect the returned object, which belongs to
                                    // Client.
                                    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
                                    return object;
                                });
}

// An empty link starts at "/"; a link that locationFromLink cannot map is reported on stderr and
// also falls back to "/".
QString startLocation(const QString& startLink) {
    if (startLink.isEmpty()) return QStringLiteral("/");
    if (auto location = locationFromLink(startLink)) return *location;
    std::fprintf(stderr, "Tavro: cannot open %s; starting at the beginning\n",
                 qPrintable(startLink));
    return QStringLiteral("/");
}

} // namespace

void registerQmlModule(Client& client) {
    registerSingleton("Session", &client.session);
    registerSingleton("Workspace", &client.workspace);
    registerSingleton("Router", &client.router);
    registerSingleton("Api", &client.api);
    registerSingleton("Timers", &client.timerHandle);
    registerSingleton("Root", &client.root);
    registerSingleton("Rules", &client.rules);
    registerSingleton("Images", &client.images);
    registerSingleton("Links", &client.links);
    registerSingleton("Blocked", &client.blocked);
    static auto* formChecks = new FormChecks; // lives as long as the process
    registerSingleton("FormChecks", formChecks);
    // Types that QML files create themselves; VerifyEmailModel, for one, gets its client, router
    // and timers through properties.
    qmlRegisterType<AuthScreenModel>(moduleUri, 1, 0, "AuthScreenModel");
    qmlRegisterType<VerifyEmailModel>(moduleUri, 1, 0, "VerifyEmailModel");
    qmlRegisterType<ShellModel>(moduleUri, 1, 0, "ShellModel");
    qmlRegisterType<ChannelSidebarModel>(moduleUri, 1, 0, "ChannelSidebarModel");
    qmlRegisterType<DmSidebarModel>(moduleUri, 1, 0, "DmSidebarModel");
    qmlRegisterType<ChannelViewModel>(moduleUri, 1, 0, "ChannelViewModel");
    qmlRegisterType<DmViewModel>(moduleUri, 1, 0, "DmViewModel");
    qmlRegisterType<MemberListViewModel>(moduleUri, 1, 0, "MemberListViewModel");
    qmlRegisterType<BlockedListModel>(moduleUri, 1, 0, "BlockedListModel");
    qmlRegisterType<ReportDialogModel>(moduleUri, 1, 0, "ReportDialogModel");
    // Visible to QML as a property type only; views reach a composer through a view model's
    // composer property.
    qmlRegisterUncreatableType<ComposerModel>(moduleUri, 1, 0, "ComposerModel",
                                              QStringLiteral("a view model owns its composer"));
    // Exposes only TopLevel's meta-object, so QML can use the names it declares but cannot create
    // it.
    qmlRegisterUncreatableMetaObject(TopLevel::staticMetaObject, moduleUri, 1, 0, "TopLevel",
                                     QStringLiteral("TopLevel only names the top-level views"));
    voice::registerVoiceQml(moduleUri, &client.voice);
    qmlRegisterType<VoiceStageModel>(moduleUri, 1, 0, "VoiceStageModel");
    qmlRegisterType<VideoPicture>(moduleUri, 1, 0, "VideoPicture");
    qmlRegisterUncreatableMetaObject(ShellPage::staticMetaObject, moduleUri, 1, 0, "ShellPage",
                                     QStringLiteral("ShellPage only names the shell's pages"));
}

// Members initialise in their declaration order in Client, not the order written here. timers and
// secrets are declared first, so later members may dereference them. The workspace asks the
// session for the user id through a function rather than holding a copy.
Client::Client(const host::ClientConfig& config, host::HostApp& host,
               std::unique_ptr<net::TimerSource> timerSource,
               std::unique_ptr<net::SecretStore> secretStore, QObject* parent)
    : QObject(parent)
    , timers(std::move(timerSource))
    , secrets(std::move(secretStore))
    , api(config.serviceOrigin, *secrets)
    , service(api)
    , gateway(config.gatewayUrl, *timers)
    , session(service, *secrets, gateway)
    , workspace(service, gateway, *timers, [this] { return session.userId(); })
    , router(startLocation(config.startLink))
    , timerHandle(*timers)
    , desktop(host.bridge(), nullptr)
    , alerts(session, workspace, router, desktop)
    , links(host.bridge())
    , root(
          session, router, gateway,
          [this](const net::GatewayMessage& m, const std::optional<net::User>& user) {
              // Root receives two handlers: this one passes gateway messages and their user to the
              // alerts, and the next passes events to the workspace.
              alerts.handle(m, user);
          },
          [this](const net::GatewayMessage& m) { workspace.handleWSEvent(m); })
    , rules(*timers)
    , images(config.serviceOrigin)
    , blocked(config.settingsFile)
    , voice(
          {&mediaCore, &session, &workspace,
           [this](const QString& room, const QString& name) { return api.mediaToken(room, name); },
           [this](const net::GatewayMessage& m) { gateway.send(m); },
           [this](const QString& location) { router.push(location); }, config.mediaOrigin,
           &frames}) {
    // The next account on this computer must not be served this one's
    // histories; the lists wait for the next READY.
    connect(&session, &state::SessionStore::userChanged, this, [this] {
        // Runs on every user change; only the signed-out case clears the stored conversations.
        if (!session.signedIn()) workspace.forgetConversations();
    });
}

Client* setupClientWith(QQmlEngine& engine, const host::ClientConfig& config, host::HostApp& host,
                        std::unique_ptr<net::SecretStore> secrets) {
    // The image providers and theme accessibility are installed before the client is built and
    // registered.
    installPaintedImages(engine);
    installPictureProvider(engine, config.serviceOrigin);
    installThemeAccessibility();
    // Parented to the engine, so the engine deletes the client when it is destroyed; Qt timers
    // supply real time.
    auto* client = new Client(config, host, std::make_unique<net::QtTimerSource>(),
                              std::move(secrets), &engine);
    registerQmlModule(*client);
    return client;
}

void setupClient(QQmlEngine& engine, const host::ClientConfig& config, host::HostApp& host) {
    // The program's credentials go to the OS keychain under the product name; setupClientWith
    // takes any other store.
    setupClientWith(engine, config, host,
                    std::make_unique<net::KeychainSecretStore>(
                        QString::fromLatin1(host::identity::productName)));
}

} // namespace tavro::ui
