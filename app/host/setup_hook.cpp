#include "host/setup_hook.h"

#include "host/host_app.h"
#include "host/main_window.h"

#include <QGuiApplication>

namespace tavro::host {

std::optional<QString> runSetupHook(HostApp& host) {
    if (qEnvironmentVariableIsSet("TAVRO_TEST_FAIL_SETUP_HOOK"))
        return QStringLiteral("failure requested by TAVRO_TEST_FAIL_SETUP_HOOK");
    if (!host.window(QString::fromLatin1(MainWindowSpec::label)))
        return QStringLiteral("the main window does not exist");
    if (QGuiApplication::windowIcon().isNull())
        return QStringLiteral("the default window icon is missing");
    return std::nullopt;
}

} // namespace tavro::host
