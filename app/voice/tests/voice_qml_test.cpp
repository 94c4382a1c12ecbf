// Qt Quick Test runner for the session as the voice stage sees it from QML:
// each tst_*.qml in qml/ gets the module "Tavro" (VoiceSession, TrackVideo,
// Voice) on the fake media library, and the module "VoiceTest" with the
// fake's controls (FakeMedia) and the test kit's (Kit).
#include "fake_media.h"
#include "signed_in_world.h"
#include "voice/voice_qml.h"

#include <QQmlEngine>
#include <QtQml>
#include <QtQuickTest>

using namespace tavro;

namespace {

struct World : voice::testing::SignedInWorld {
    voice::testing::VoiceTestKit kit{session, workspace};
};

} // namespace

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine*) {
        world_ = std::make_unique<World>();
        voice::registerVoiceQml("Tavro", world_->kit.services.get());
        voice::testing::registerVoiceTestQml(world_->kit);
    }

private:
    std::unique_ptr<World> world_;
};

QUICK_TEST_MAIN_WITH_SETUP(voice_qml, Setup)
#include "voice_qml_test.moc"
