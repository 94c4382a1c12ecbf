// Qt Quick Test runner for the voice stage: each tst_*.qml beside this file
// runs against the client as the program builds it (the view tests' setup),
// with voice sessions on the fake media library (module "VoiceTest":
// FakeMedia, Kit).
#include "fake_media.h"
#include "view_test_setup.h"

#include <QtQuickTest>
#include <memory>

class StageViewTestSetup : public tavro::ui::test::ViewTestSetup {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        ViewTestSetup::applicationAvailable();
        // Made after the client's, so sessions and the shell use these.
        voice_ = std::make_unique<tavro::voice::testing::VoiceTestKit>(harness().session,
                                                                       harness().workspace);
        tavro::voice::testing::registerVoiceTestQml(*voice_);
    }
    void cleanupTestCase() {
        voice_.reset();
        ViewTestSetup::cleanupTestCase();
    }

private:
    std::unique_ptr<tavro::voice::testing::VoiceTestKit> voice_;
};

QUICK_TEST_MAIN_WITH_SETUP(stage, StageViewTestSetup)

#include "stage_view_test.moc"
