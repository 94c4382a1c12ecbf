/*
 * Shared setup for the theme tests: the compiled-in fonts are registered once per process, and
 * each QML engine is wired to the compiled-in interface resources.
 */
#include "theme_test_setup.h"

#include "host/fonts.h"
#include "host/resource_scheme.h"
#include "host/resource_table.h"
#include "ui/theme/painted_images.h"
#include "ui/theme/theme_accessibility.h"

#include <QQmlEngine>

namespace tavro::ui::test {

void registerInterfaceFonts() {
    // A function-local static, so registerFonts runs only on the first call.
    static const int registered = host::registerFonts(host::ResourceTable::compiledIn());
    Q_UNUSED(registered);
}

void serveInterfaceResources(QQmlEngine* engine) {
    // Static, so the factory outlives every engine that is given its address.
    static host::ResourceNetworkAccessManagerFactory factory(host::ResourceTable::compiledIn());
    engine->setNetworkAccessManagerFactory(&factory);
    installPaintedImages(*engine);
    installThemeAccessibility();
}

} // namespace tavro::ui::test
