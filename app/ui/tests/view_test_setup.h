#pragma once
// The setup of the view tests (Qt Quick Test): the compiled-in fonts, the
// client as the program builds it on a scripted service (ClientHarness,
// module "TavroTest"), and every engine serving the interface from the
// compiled-in resources with the picture provider installed. A view family's
// runner is one line:
//   QUICK_TEST_MAIN_WITH_SETUP(channel, tavro::ui::test::ViewTestSetup)
#include "client_harness.h"

#include <QObject>
#include <memory>

class QQmlEngine;

namespace tavro::ui::test {

class ViewTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine* engine);
    void cleanupTestCase();

protected:
    // The client, for a family whose setup adds to it.
    ClientHarness& harness() const { return *harness_; }

private:
    std::unique_ptr<ClientHarness> harness_;
};

} // namespace tavro::ui::test
