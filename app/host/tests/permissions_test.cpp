/*
 * A table-driven check of isAllowed, which decides whether a page at a given window label and
 * origin may call an operation of a service. In these rows, only the "main" label with the
 * "tavro-ui" origin is granted anything. Even there, notification accepts each operation tried,
 * while window and opener allow some operations and refuse others. Another label, a remote origin
 * or an unknown service is refused.
 */
#include "host/permissions.h"

#include <QTest>

using namespace tavro::host;

class PermissionsTest : public QObject {
    Q_OBJECT
private slots:
    void decides_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("notification permission") << "main" << "tavro-ui" << "notification" << "request_permission" << true;
        QTest::newRow("any notification op") << "main" << "tavro-ui" << "notification" << "notify" << true;
        QTest::newRow("autostart enable") << "main" << "tavro-ui" << "autostart" << "enable" << true;
        QTest::newRow("link open") << "main" << "tavro-ui" << "opener" << "open" << true;
        QTest::newRow("process exit") << "main" << "tavro-ui" << "process" << "exit" << true;
        QTest::newRow("window query") << "main" << "tavro-ui" << "window" << "is_visible" << true;
        QTest::newRow("window hide refused") << "main" << "tavro-ui" << "window" << "hide" << false;
        QTest::newRow("window close refused") << "main" << "tavro-ui" << "window" << "close" << false;
        QTest::newRow("open path refused") << "main" << "tavro-ui" << "opener" << "open_path" << false;
        QTest::newRow("other window") << "popup" << "tavro-ui" << "opener" << "open" << false;
        QTest::newRow("remote page") << "main" << "https" << "opener" << "open" << false;
        QTest::newRow("unknown service") << "main" << "tavro-ui" << "shell" << "execute" << false;
    }
    void decides() {
        QFETCH(QString, label);
        QFETCH(QString, origin);
        QFETCH(QString, service);
        QFETCH(QString, operation);
        // isAllowed takes the service and operation as std::string, so the row's QStrings are
        // converted.
        QTEST(isAllowed(label, origin, service.toStdString(), operation.toStdString()), "allowed");
    }
};

QTEST_GUILESS_MAIN(PermissionsTest)
#include "permissions_test.moc"
