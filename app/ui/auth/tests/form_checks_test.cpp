/*
 * Table-driven tests of the auth form checks. Each row's text goes through both the predicate and
 * its hint function, and the two must agree: an accepted value always gets an empty hint and a
 * rejected one a non-empty hint. The e-mail rows mark where the rules stop. A host without a dot
 * passes, while spaces, hyphen-led or empty labels, a 64-character label and non-ASCII hosts fail.
 * The username rows fix the exact hint texts, and the password rows fix the length boundary.
 */
#include "ui/auth/form_checks.h"

#include <QTest>

using namespace tavro::ui;

class FormChecksTest : public QObject {
    Q_OBJECT
private slots:
    void email_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("plain") << "maya@example.com" << true;
        QTest::newRow("host without dot") << "maya@localhost" << true;
        QTest::newRow("plus and dots") << "maya.lin+tavro@mail.example.org" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no at") << "maya.example.com" << false;
        QTest::newRow("two ats") << "maya@lin@example.com" << false;
        QTest::newRow("nothing after at") << "maya@" << false;
        QTest::newRow("nothing before at") << "@example.com" << false;
        QTest::newRow("leading space") << " maya@example.com" << false;
        QTest::newRow("space inside") << "maya lin@example.com" << false;
        QTest::newRow("label starting with hyphen") << "maya@-example.com" << false;
        QTest::newRow("empty label") << "maya@example..com" << false;
        // A single host label of 64 letters must be refused, so the label length limit lies below
        // 64.
        QTest::newRow("label of 64") << "maya@" + QString(64, u'a') + ".com" << false;
        QTest::newRow("non-ASCII host") << "maya@exämple.com" << false;
    }
    void email() {
        QFETCH(QString, text);
        QFETCH(bool, wellFormed);
        QCOMPARE(isWellFormedEmail(text), wellFormed);
        QCOMPARE(emailHint(text).isEmpty(), wellFormed);
    }

    void username_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        const QString pattern = QStringLiteral("Letters, numbers, underscores and hyphens only");
        QTest::newRow("letters digits _ -") << "cool_Handle-42" << "";
        // Empty text gets the generic required-field hint, not the pattern hint.
        QTest::newRow("empty") << "" << "Please fill out this field.";
        QTest::newRow("space") << "cool handle" << pattern;
        QTest::newRow("dot") << "cool.handle" << pattern;
        QTest::newRow("non-ASCII letter") << "jürgen" << pattern;
        // A trailing newline fails, so the pattern must cover the whole string.
        QTest::newRow("trailing newline") << "cool\n" << pattern;
    }
    void username() {
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QCOMPARE(usernameHint(text), hint);
        QCOMPARE(isValidUsername(text), hint.isEmpty());
    }

    void password_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("five") << "12345" << false;
        QTest::newRow("six") << "123456" << true;
        // Only length counts here: six spaces pass, so the text is not trimmed before the check.
        QTest::newRow("six spaces") << "      " << true;
    }
    void password() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(newPasswordHint(text).isEmpty(), accepted);
    }
};

QTEST_GUILESS_MAIN(FormChecksTest)
#include "form_checks_test.moc"
