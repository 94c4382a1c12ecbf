// The client as `tavro` starts it (app/main.cpp), except that its QML documents, scripts and
// images come from the compiled QML module in the program's Qt resources
// instead of the Brotli table.
//
// The documents keep their tavro-ui: addresses (the engine resolves imports
// against the address it was asked for), so directory listings (qmldir) are
// still answered by the table exactly as in the client; they are tiny.

#include "host/resource_scheme.h"
#include "host/resource_table.h"
#include "host/setup_hook.h"
#include "host/startup.h"
#include "ui/client_setup.h"

#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>

namespace {

// Where qt_add_qml_module puts the module's files (Qt 6.4 default prefix).
constexpr char modulePrefix[] = "/TavroBenchUi";

class ModuleRedirect : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl& url, DataType type) override {
        if (type == QmldirFile || url.scheme() != QLatin1String(tavro::host::resourceScheme)) return url;
        QString path = url.path();
        if (path.isEmpty() || path == QLatin1String("/"))
            path = QString::fromLatin1(tavro::host::ResourceTable::entryDocument.data(),
                                       qsizetype(tavro::host::ResourceTable::entryDocument.size()));
        QUrl redirected;
        redirected.setScheme(QStringLiteral("qrc"));
        redirected.setPath(QLatin1String(modulePrefix) + path);
        return redirected;
    }
};

} // namespace

int main(int argc, char** argv) {
    ModuleRedirect redirect;
    tavro::host::HostOptions options;
    options.clientSetup = [&redirect](QQmlEngine& engine, const tavro::host::ClientConfig& config,
                                      tavro::host::HostApp& host) {
        engine.addUrlInterceptor(&redirect);
        tavro::ui::setupClient(engine, config, host);
    };
    options.setupHook = tavro::host::runSetupHook;
    return tavro::host::runHost(argc, argv, options);
}
