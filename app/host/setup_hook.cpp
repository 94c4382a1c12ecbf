/*
 * Finishes start-up once the main window exists. It checks its preconditions, puts a tray icon
 * with Open and Quit items in the notification area, and makes closing the main window hide it
 * instead. The tray callbacks send menu item ids and left clicks to the window and exit helpers of
 * the host.
 */
#include "host/setup_hook.h"

#include "host/app_identity.h"
#include "host/host_app.h"
#include "host/main_window.h"
#include "host/services/tray.h"
#include "host/window_control.h"

#include <QGuiApplication>

namespace tavro::host {
namespace {

const QString mainLabel = QString::fromLatin1(MainWindowSpec::label);

void onTrayMenu(HostApp& host, const QString& itemId) {
    // Ids other than "open" and "quit" do nothing.
    if (itemId == QLatin1String("open"))
        revealWindow(host, mainLabel);
    else if (itemId == QLatin1String("quit"))
        host.requestExit(0);
}

void onTrayClick(HostApp& host, TrayService::Click click) {
    // Only a left click toggles the window; the other buttons, the right one among them, bring no
    // action here.
    if (click == TrayService::Click::Left) toggleWindow(host, mainLabel);
}

} // namespace

std::optional<QString> runSetupHook(HostApp& host) {
    if (qEnvironmentVariableIsSet("TAVRO_TEST_FAIL_SETUP_HOOK"))
        return QStringLiteral("failure requested by TAVRO_TEST_FAIL_SETUP_HOOK");
    if (!host.window(mainLabel)) return QStringLiteral("the main window does not exist");
    // The tray icon reuses the default window icon, and add refuses a null icon.
    if (QGuiApplication::windowIcon().isNull())
        return QStringLiteral("the default window icon is missing");
    if (!host.services().tray) return QStringLiteral("the host has no tray service");

    TrayService::IconSpec tray;
    tray.id = QStringLiteral("tray");
    tray.icon = QGuiApplication::windowIcon();
    tray.tooltip = QString::fromLatin1(identity::maker);
    // The empty middle item has an empty id, which the tray turns into a separator.
    tray.menu = {{QStringLiteral("open"), QStringLiteral("Open Tavro")},
                 {},
                 {QStringLiteral("quit"), QStringLiteral("Quit Tavro")}};
    // The lambdas capture host by reference, so the host must outlive the tray icon that calls
    // them.
    tray.onMenuItem = [&host](const QString& itemId) { onTrayMenu(host, itemId); };
    tray.onClick = [&host](TrayService::Click click) { onTrayClick(host, click); };
    if (auto error = host.services().tray->add(tray)) return error;

    // Done only after the tray icon exists, so a hidden window can still be brought back from the
    // tray.
    hideOnClose(host, mainLabel);
    return std::nullopt;
}

} // namespace tavro::host
