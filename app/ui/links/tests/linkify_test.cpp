// Message text as styled text: the exact output for a table of texts, then
// the same texts drawn by Text items, where the styled one must look like the
// plain one and clicking an address must hand over the address as written.
#include "ui/links/linkify.h"
#include "ui/links/links.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace tavro;

namespace {

// The entity the linkifier writes for each space that follows a space, a tab or a line break.
const QString nbsp = QStringLiteral("&nbsp;");

// Builds an expected anchor; the shown text defaults to the address and differs only where
// escaping changes it, such as & becoming &amp;.
QString anchor(const QString& address, const QString& shown = {}) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address, shown.isEmpty() ? address : shown);
}

} // namespace

class LinkifyTest : public QObject {
    Q_OBJECT
private slots:
    void styled_text_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("styled");
        QTest::newRow("markup stays text") << "<b>x</b>"
                                           << "&lt;b&gt;x&lt;/b&gt;";
        // Entities typed into the text are escaped again so they show literally: "&amp;" becomes
        // "&amp;amp;".
        QTest::newRow("entities stay text") << "&amp; & &lt;"
                                            << "&amp;amp; &amp; &amp;lt;";
        QTest::newRow("quotes") << "say \"hi\" it's"
                                << "say &quot;hi&quot; it's";
        // Of two spaces the first stays an ordinary space where the line may wrap, and the second
        // becomes &nbsp;.
        QTest::newRow("runs of spaces") << "a  b"
                                        << "a " + nbsp + "b";
        // The text starts as if after a space, so even the first leading space becomes &nbsp;.
        QTest::newRow("leading spaces") << "  lead" << nbsp + nbsp + "lead";
        // A tab after a letter is one ordinary space plus three &nbsp;, four spaces wide in all.
        QTest::newRow("tab") << "a\tb"
                             << "a " + nbsp + nbsp + nbsp + "b";
        // A space right after a line break counts as following a space, so it becomes &nbsp;.
        QTest::newRow("line breaks") << "one\n two"
                                     << "one<br>" + nbsp + "two";
        // The href keeps & as typed while the shown text escapes it; the final period stays
        // outside the anchor.
        QTest::newRow("address in a sentence")
            << "see https://example.com/a?b=1&c=2."
            << "see " +
                   anchor("https://example.com/a?b=1&c=2", "https://example.com/a?b=1&amp;c=2") +
                   ".";
        // The inner ")" is kept because the address opened a "(", while the outer one would leave
        // more ")" than "(" and is dropped.
        QTest::newRow("parentheses") << "(https://example.com/x_(y))"
                                     << "(" + anchor("https://example.com/x_(y)") + ")";
        QTest::newRow("mail and telephone")
            << "mailto:maya@example.com, tel:0301234!"
            << anchor("mailto:maya@example.com") + ", " + anchor("tel:0301234") + "!";
        // Angle brackets end an address and are escaped outside the anchor.
        QTest::newRow("in angle brackets") << "<https://example.com>"
                                           << "&lt;" + anchor("https://example.com") + "&gt;";
        QTest::newRow("in quotes") << "\"http://example.com/q\""
                                   << "&quot;" + anchor("http://example.com/q") + "&quot;";
        // The address stops at "<", so the tag after it stays escaped text.
        QTest::newRow("tag after an address")
            << "https://example.com/<script>" << anchor("https://example.com/") + "&lt;script&gt;";
        QTest::newRow("unicode") << "https://bücher.example/ü"
                                 << anchor("https://bücher.example/ü");
        QTest::newRow("refused by the rule")
            << "javascript:alert(1) file:///etc HTTPS://EXAMPLE.COM https://a tel:+49301"
            << "javascript:alert(1) file:///etc HTTPS://EXAMPLE.COM https://a tel:+49301";
        // A candidate right after a letter or digit is skipped, so nothing here becomes a link.
        QTest::newRow("inside a word") << "xhttps://example.com"
                                       << "xhttps://example.com";
    }
    void styled_text() {
        QFETCH(QString, plain);
        QTEST(ui::linkifiedStyledText(plain), "styled");
    }

    void drawn_like_plain_text() {
        QTemporaryDir dir;
        QFile file(dir.filePath("view.qml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"(import QtQuick
import Tavro
Column {
    property string source
    property string activated
    Text { objectName: "plain"; text: source; textFormat: Text.PlainText; font.pixelSize: 14 }
    Text {
        objectName: "styled"
        text: Links.styledText(source)
        textFormat: Text.StyledText
        font.pixelSize: 14
        onLinkActivated: (link) => activated = link
    }
})");
        file.close();
        // A Links without a bridge is enough, since only styledText is used; it becomes the Tavro
        // singleton that the QML file imports.
        ui::Links links(nullptr);
        qmlRegisterSingletonInstance("Tavro", 1, 0, "Links", &links);
        QQuickView view;
        view.setSource(QUrl::fromLocalFile(file.fileName()));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* root = view.rootObject();
        auto* plain = root->findChild<QQuickItem*>("plain");
        auto* styled = root->findChild<QQuickItem*>("styled");

        // The last text ends with the address, which the clicks below rely on.
        for (const QString& text :
             {QStringLiteral("<b>x</b> &amp; &lt;"), QStringLiteral("a  b   c"),
              QStringLiteral("  lead"), QStringLiteral("one\ntwo\n\n three"),
              QStringLiteral("say \"hi\" it's"),
              QStringLiteral("see https://example.com/a?b=1&c=2")}) {
            root->setProperty("source", text);
            // Widths are compared with qFuzzyCompare as floating values, while heights must match
            // exactly.
            QVERIFY2(qFuzzyCompare(styled->implicitWidth(), plain->implicitWidth()),
                     qPrintable(QStringLiteral("%1: %2 wide, plain %3")
                                    .arg(text)
                                    .arg(styled->implicitWidth())
                                    .arg(plain->implicitWidth())));
            QCOMPARE(styled->implicitHeight(), plain->implicitHeight());
        }

        // Clicking the address hands over the address as written; the
        // words before it are no link.
        const QPointF end =
            styled->mapToScene({styled->implicitWidth() - 3, styled->implicitHeight() / 2});
        QTest::mouseClick(&view, Qt::LeftButton, {}, end.toPoint());
        QCOMPARE(root->property("activated").toString(),
                 QStringLiteral("https://example.com/a?b=1&c=2"));
        // Clearing the property first ensures the second click's empty result comes from that
        // click and not the one before.
        root->setProperty("activated", QString());
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          styled->mapToScene({3, styled->implicitHeight() / 2}).toPoint());
        QCOMPARE(root->property("activated").toString(), QString());
    }
};

QTEST_MAIN(LinkifyTest)
#include "linkify_test.moc"
