// The direct-message view's rules as tables: grouping, the conversation id
// of two users, and where the peer comes from.
#include "net/records/direct_message.h"
#include "state/models/message_grouping.h"
#include "ui/dm/dm_view_model.h"

#include <QTest>

using namespace tavro;

class DmRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Each row lists successive messages' authors and times; grouped holds one flag per message,
    // and the first is always "no" since nothing comes before it.
    void grouping_data() {
        QTest::addColumn<QStringList>("authors");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("a run within five minutes of each other")
            << QStringList{"a", "a", "a"} << QStringList{"10:00:00", "10:04:59", "10:09:58"}
            << "no,yes,yes";
        // Exactly five minutes breaks the group, so only gaps under five minutes group: 10:04:59
        // still does.
        QTest::newRow("exactly five minutes apart")
            << QStringList{"a", "a"} << QStringList{"10:00:00", "10:05:00"} << "no,no";
        QTest::newRow("another author in between")
            << QStringList{"a", "b", "a"} << QStringList{"10:00:00", "10:01:00", "10:02:00"}
            << "no,no,no";
        // A message timed before its predecessor does not group, so a negative gap does not count
        // as a short one.
        QTest::newRow("earlier than the one before")
            << QStringList{"a", "a"} << QStringList{"10:00:00", "09:59:00"} << "no,no";
    }
    void grouping() {
        QFETCH(QStringList, authors);
        QFETCH(QStringList, times);
        QStringList grouped{"no"};
        for (int i = 1; i < authors.size(); ++i) {
            // Every time falls on one fixed UTC day, so only the clock part varies between
            // messages.
            const auto at = [&](int k) {
                return QDateTime(QDate(2026, 12, 15), QTime::fromString(times[k], "hh:mm:ss"),
                                 Qt::UTC);
            };
            // Each message is compared only with the one right before it, so in the first row the
            // third groups with the second although it is 9:58 after the first.
            grouped << (state::groupedWith(authors[i - 1], at(i - 1), authors[i], at(i)) ? "yes"
                                                                                         : "no");
        }
        QTEST(grouped.join(','), "grouped");
    }

    void conversation_id_is_the_same_from_both_sides() {
        QCOMPARE(net::dmConversationId("b", "a"), QString("a:b"));
        QCOMPARE(net::dmConversationId("a", "b"), QString("a:b"));
        // The pair is ordered as strings: "10" sorts before "9" because '1' comes before '9'.
        QCOMPARE(net::dmConversationId("10", "9"), QString("10:9")); // character codes, not numbers
    }

    void peer_from_the_conversation_else_from_members() {
        net::User inConv;
        inConv.id = "u2";
        inConv.displayName = "Jonas (conversation)";
        net::DmConversation conv;
        conv.id = "u1:u2";
        conv.participantIds = {"u1", "u2"};
        conv.participants = {inConv};
        net::Member member;
        member.userId = "u2";
        member.user.id = "u2";
        member.user.displayName = "Jonas (member)";
        net::Member other = member;
        other.userId = other.user.id = "u3";
        other.user.displayName = "Priya";

        // The conversation's participant wins over the member entry with the same id.
        QCOMPARE(ui::dmPeer({conv}, {member}, "u1:u2", "u2")->displayName,
                 QString("Jonas (conversation)"));
        // With no conversation yet the member entry supplies the peer, and the member with another
        // id is skipped.
        QCOMPARE(ui::dmPeer({}, {member, other}, "u1:u3", "u3")->displayName, QString("Priya"));
        // A user found in neither source gives no record.
        QVERIFY(!ui::dmPeer({conv}, {member}, "u1:u9", "u9"));
    }
};

QTEST_GUILESS_MAIN(DmRulesTest)
#include "dm_rules_test.moc"
