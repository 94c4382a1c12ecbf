// The link rule: which addresses may leave the program.
#include "host/services/link_opener.h"

#include <QTest>

using namespace tavro::host;

// A table-driven check of isOpenableAddress: each row pairs an address with whether the rule lets
// it open.
class LinkRuleTest : public QObject {
    Q_OBJECT
private slots:
    void decides_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.com/a?b=c&d=e#f" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("mail") << "mailto:maya@example.com" << true;
        QTest::newRow("telephone") << "tel:0301234567" << true;
        QTest::newRow("unicode host") << "https://bücher.example" << true;
        QTest::newRow("two characters after the scheme") << "https://ab" << true;
        QTest::newRow("one character after the scheme") << "https://a" << false;
        QTest::newRow("nothing after the scheme") << "https://" << false;
        QTest::newRow("upper-case scheme") << "HTTPS://example.com" << false;
        QTest::newRow("telephone with +") << "tel:+49301234" << false;
        QTest::newRow("no word after //") << "https://-example.com" << false;
        QTest::newRow("leading space") << " https://example.com" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://example.com" << false;
        QTest::newRow("own scheme") << "tavro://invite/abc" << false;
        QTest::newRow("empty") << "" << false;
    }
    void decides() {
        QFETCH(QString, address);
        // QTEST compares the result with the row's "opens" column.
        QTEST(isOpenableAddress(address), "opens");
    }
};

QTEST_GUILESS_MAIN(LinkRuleTest)
#include "link_rule_test.moc"
