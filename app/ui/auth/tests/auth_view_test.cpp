// Qt Quick Test runner for the sign-in screens: each tst_*.qml beside this
// file runs against the real session store and API client, a scripted
// service on 127.0.0.1 and virtual time, with the interface loaded from the
// compiled-in resources exactly as the program ships it.
#include "client_harness.h"
#include "theme_test_setup.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

class AuthViewTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        tavro::ui::test::registerInterfaceFonts();
        harness_ = std::make_unique<tavro::ui::test::ClientHarness>();
        tavro::ui::test::registerHarness(*harness_);
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        tavro::ui::test::serveInterfaceResources(engine);
    }
    void cleanupTestCase() { harness_.reset(); }

private:
    std::unique_ptr<tavro::ui::test::ClientHarness> harness_;
};

QUICK_TEST_MAIN_WITH_SETUP(auth, AuthViewTestSetup)

#include "auth_view_test.moc"
