// Qt Quick Test runner for the voice stage: each tst_*.qml beside this file
// runs against the client as the program builds it, on a scripted service
// and virtual time, with the interface loaded from the compiled-in
// resources, and with voice sessions on the fake media library (module
// "VoiceTest": FakeMedia, Kit).
#include "client_harness.h"
#include "fake_media.h"
#include "theme_test_setup.h"
#include "ui/picture_provider.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

class StageViewTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        tavro::ui::test::registerInterfaceFonts();
        harness_ = std::make_unique<tavro::ui::test::ClientHarness>();
        tavro::ui::test::registerHarness(*harness_);
        // Made after the client's, so sessions and the shell use these.
        voice_ = std::make_unique<tavro::voice::testing::VoiceTestKit>(harness_->session,
                                                                       harness_->workspace);
        tavro::voice::testing::registerVoiceTestQml(*voice_);
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        tavro::ui::test::serveInterfaceResources(engine);
        tavro::ui::installPictureProvider(*engine, harness_->server.origin());
    }
    void cleanupTestCase() {
        voice_.reset();
        harness_.reset();
    }

private:
    std::unique_ptr<tavro::ui::test::ClientHarness> harness_;
    std::unique_ptr<tavro::voice::testing::VoiceTestKit> voice_;
};

QUICK_TEST_MAIN_WITH_SETUP(stage, StageViewTestSetup)

#include "stage_view_test.moc"
