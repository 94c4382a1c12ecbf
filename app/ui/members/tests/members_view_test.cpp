// Qt Quick Test runner for the member list and the report dialog: each
// tst_*.qml beside this file runs against the client as the program builds
// it, on a scripted service and virtual time, with the interface loaded from
// the compiled-in resources.
#include "client_harness.h"
#include "theme_test_setup.h"
#include "ui/picture_provider.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

class MembersViewTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        tavro::ui::test::registerInterfaceFonts();
        harness_ = std::make_unique<tavro::ui::test::ClientHarness>();
        tavro::ui::test::registerHarness(*harness_);
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        tavro::ui::test::serveInterfaceResources(engine);
        tavro::ui::installPictureProvider(*engine, harness_->server.origin());
    }
    void cleanupTestCase() { harness_.reset(); }

private:
    std::unique_ptr<tavro::ui::test::ClientHarness> harness_;
};

QUICK_TEST_MAIN_WITH_SETUP(members, MembersViewTestSetup)

#include "members_view_test.moc"
