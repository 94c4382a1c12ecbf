// Qt Quick Test runner for the session as the voice stage sees it from QML:
// each tst_*.qml in qml/ gets the module "Tavro" (VoiceSession, TrackVideo,
// Voice) on the fake media library, and the module "VoiceTest" with the
// fake's controls (FakeMedia) and the test kit (Kit).
#include "fake_media.h"
#include "signed_in_world.h"
#include "voice/voice_qml.h"

#include <QQmlEngine>
#include <QtQml>
#include <QtQuickTest>

using namespace tavro;

namespace {

// What a test reads and drives besides the fake media.
class Kit : public QObject {
    Q_OBJECT
public:
    explicit Kit(voice::testing::VoiceTestKit& kit)
        : kit_(kit) {}
    Q_INVOKABLE QStringList sentFrames() const { return kit_.sentFrames(); }
    Q_INVOKABLE QStringList navigations() const { return kit_.navigations; }
    Q_INVOKABLE void tick(int frames) {
        for (int i = 0; i < frames; ++i)
            kit_.frames.tick();
    }

private:
    voice::testing::VoiceTestKit& kit_;
};

struct World : voice::testing::SignedInWorld {
    voice::testing::VoiceTestKit kit{session, workspace};
    Kit control{kit};
};

} // namespace

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine*) {
        world_ = std::make_unique<World>();
        voice::registerVoiceQml("Tavro", world_->kit.services.get());
        qmlRegisterSingletonInstance("VoiceTest", 1, 0, "FakeMedia", &world_->kit.media);
        qmlRegisterSingletonInstance("VoiceTest", 1, 0, "Kit", &world_->control);
    }

private:
    std::unique_ptr<World> world_;
};

QUICK_TEST_MAIN_WITH_SETUP(voice_qml, Setup)
#include "voice_qml_test.moc"
