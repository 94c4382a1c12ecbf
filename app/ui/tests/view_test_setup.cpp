/*
 * Qt Quick Test calls these slots. The fonts and the harness are set up before any engine exists,
 * each new engine then gets resources and pictures from the harness server, and the harness is
 * released at the end.
 */
#include "view_test_setup.h"

#include "theme_test_setup.h"
#include "ui/picture_provider.h"

#include <QQmlEngine>

namespace tavro::ui::test {

void ViewTestSetup::applicationAvailable() {
    registerInterfaceFonts();
    harness_ = std::make_unique<ClientHarness>();
    registerHarness(*harness_);
}

void ViewTestSetup::qmlEngineAvailable(QQmlEngine* engine) {
    serveInterfaceResources(engine);
    installPictureProvider(*engine, harness_->server.origin());
}

void ViewTestSetup::cleanupTestCase() {
    harness_.reset();
}

} // namespace tavro::ui::test
