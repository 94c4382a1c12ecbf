// Qt Quick Test runner for the application shell: each tst_*.qml beside this file
// runs against the client as the program builds it, on a scripted service
// and virtual time, with the interface loaded from the compiled-in resources.
#include "view_test_setup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(shell, tavro::ui::test::ViewTestSetup)
