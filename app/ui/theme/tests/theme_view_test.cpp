// Qt Quick Test runner for the theme components: each tst_*.qml beside this
// file runs with the interface resources and fonts of the program.
#include "theme_test_setup.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

class ThemeTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { tavro::ui::test::registerInterfaceFonts(); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        tavro::ui::test::serveInterfaceResources(engine);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(theme, ThemeTestSetup)

#include "theme_view_test.moc"
