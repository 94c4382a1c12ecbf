// The channel view's rules as tables: times of day in several locales,
// excerpts, the typing line, and the composer's sending and typing notices.
#include "client_harness.h"
#include "ui/channel/channel_view_model.h"
#include "ui/channel/composer_model.h"
#include "ui/view_rules.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::ui;

class ChannelRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Each locale formats the same time with hours and minutes only; the seconds are dropped.
    void times_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("24-hour") << "de_DE"
                                 << "09:05";
        QTest::newRow("British") << "en_GB"
                                 << "09:05";
        // The 12-hour locale still shows a two-digit hour, with the day-period marker after it.
        QTest::newRow("12-hour, two-digit hour") << "en_US"
                                                 << "09:05 AM";
    }
    void times() {
        QFETCH(QString, locale);
        const QDateTime at(QDate(2026, 12, 15), QTime(9, 5, 42), Qt::LocalTime);
        QTEST(timeOfDay(at, QLocale(locale)), "expected");
        // An invalid date-time must give an empty string in every locale.
        QVERIFY(timeOfDay(QDateTime(), QLocale(locale)).isEmpty());
    }

    void excerpts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("ellipsis");
        QTest::addColumn<QString>("expected");
        // One character over the limit: the cut keeps 60 characters and adds the ellipsis.
        QTest::newRow("61 of 60") << QString(61, 'a') << 60 << true << QString(60, 'a') + "…";
        QTest::newRow("exactly 60") << QString(60, 'b') << 60 << true << QString(60, 'b');
        // With the mark off, the text is cut to the limit with nothing added.
        QTest::newRow("100 of 80, no mark") << QString(100, 'c') << 80 << false << QString(80, 'c');
    }
    void excerpts() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(bool, ellipsis);
        QTEST(excerpt(text, limit, ellipsis), "expected");
    }

    void typing_line() {
        QCOMPARE(typingLine({}, "u1"), QString());
        // The signed-in user typing alone yields no line.
        QCOMPARE(typingLine({"u1"}, "u1"), QString());
        QCOMPARE(typingLine({"u1", "u2"}, "u1"), QString("Someone is typing…"));
        QCOMPARE(typingLine({"u2", "u3", "u1"}, "u1"), QString("2 people are typing…"));
    }

    void composer_sends_once_and_keeps_the_text_on_failure() {
        test::ClientHarness harness;
        ComposerModel composer;
        QString sentText, sentReply;
        composer.setSend([&](const QString& text, const QString& reply) {
            sentText = text;
            sentReply = reply;
            // Each send goes through the harness's workspace, so the replies queued below answer
            // it.
            return harness.workspace.sendMessage("ch1", text, reply);
        });
        QSignalSpy sent(&composer, &ComposerModel::sent);
        QSignalSpy finished(&composer, &ComposerModel::finished);
        composer.setReplyTarget("m1", "Jonas", "hi");
        // Blank text is refused before the send function runs, so no request is made.
        QVERIFY(!composer.send(" \n\t "));
        // Queues a server failure for the next request to this path.
        harness.reply("/api/channels/ch1/messages", 500, R"({"error":"nope"})");
        QVERIFY(composer.send("  word  "));
        // Refused without calling the send function, so sentText still holds the first text.
        QVERIFY(!composer.send("again")); // one at a time
        QCOMPARE(sentText, QString("word"));
        QCOMPARE(sentReply, QString("m1"));
        // finished() fires after a failure too; sent() does not, so the view keeps the field's
        // text.
        QVERIFY(finished.wait());
        QCOMPARE(sent.count(), 0);
        QCOMPARE(composer.error(), QString("nope"));
        QVERIFY(composer.replying()); // kept for the next try

        // The second attempt succeeds: it clears the earlier error, drops the reply target and
        // emits sent() once.
        harness.reply("/api/channels/ch1/messages", 201, "{}");
        QVERIFY(composer.send("word"));
        QVERIFY(finished.wait());
        QCOMPARE(sent.count(), 1);
        QVERIFY(!composer.replying());
        QVERIFY(composer.error().isEmpty());
    }

    void typing_notices_go_out_every_two_seconds_at_most() {
        // Manual time starts at 1,000,000 ms; the loop spans 5 s in 500 ms steps.
        net::ManualTimerSource clock(1'000'000);
        ComposerModel composer;
        int notices = 0;
        composer.setTyping([&] { ++notices; }, &clock);
        for (int i = 0; i < 10; ++i) {
            composer.typed();
            clock.advance(std::chrono::milliseconds(500));
        }
        QCOMPARE(notices, 3); // at 0, 2 and 4 seconds
    }
};

QTEST_MAIN(ChannelRulesTest)
#include "channel_rules_test.moc"
