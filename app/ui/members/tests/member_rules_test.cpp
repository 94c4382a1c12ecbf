// The member list's rules as tables: badges, the context menu's items and
// place, the strip's "+N", and the blocked users as stored.
#include "ui/members/blocked_users.h"
#include "ui/members/member_rules.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tavro;
using namespace tavro::ui;

// Data-driven tests of the pure member rules and of how BlockedUsers stores its list.
class MemberRulesTest : public QObject {
    Q_OBJECT
private slots:
    void badges_data() {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<bool>("owner");
        // The expected text joins label, tip and colour with single spaces, so "no badge" reads as
        // two spaces.
        QTest::addColumn<QString>("expected"); // label tip colour
        QTest::newRow("owner") << QStringList{} << true << "👑 Owner #ffb340";
        // The owner check comes before the role checks.
        QTest::newRow("owner with mod keeps the crown")
            << QStringList{"mod"} << true << "👑 Owner #ffb340";
        QTest::newRow("mod") << QStringList{"mod"} << false << "🛡️ Moderator #3ddc97";
        // The order of the checks, not the order of the roles in the list, decides the badge.
        QTest::newRow("mod before admin")
            << QStringList{"admin", "mod"} << false << "🛡️ Moderator #3ddc97";
        QTest::newRow("admin") << QStringList{"admin"} << false << "⚙️ Admin #7c5cbf";
        // "Mod" differs in case from "mod" and earns no badge.
        QTest::newRow("other tags") << QStringList{"member", "Mod"} << false << "  ";
    }
    void badges() {
        QFETCH(QStringList, roles);
        QFETCH(bool, owner);
        const MemberBadge b = memberBadge(roles, owner);
        QTEST(QStringList({b.label, b.tip, b.color}).join(' '), "expected");
    }

    void menu_items_data() {
        QTest::addColumn<bool>("viewerOwner");
        QTest::addColumn<bool>("viewerMod");
        QTest::addColumn<bool>("targetOwner");
        QTest::addColumn<bool>("targetMod");
        QTest::addColumn<QString>("expected");
        // These three items always come first, whoever the viewer and target are.
        const QString basic = "Send message/text1, Report user/amber, Block user/red";
        QTest::newRow("member on member") << false << false << false << false << basic;
        QTest::newRow("moderator on member")
            << false << true << false << false
            << basic + ", Kick from server/amber, Ban from server/red";
        // A moderator viewing the owner gets only the basics.
        QTest::newRow("moderator on owner") << false << true << true << false << basic;
        QTest::newRow("owner on member")
            << true << false << false << false
            << basic + ", Make moderator/green, Kick from server/amber, Ban from server/red";
        // For a target who is already a moderator, the toggle becomes a red "Remove moderator".
        QTest::newRow("owner on moderator")
            << true << false << false << true
            << basic + ", Remove moderator/red, Kick from server/amber, Ban from server/red";
    }
    void menu_items() {
        QFETCH(bool, viewerOwner);
        QFETCH(bool, viewerMod);
        QFETCH(bool, targetOwner);
        QFETCH(bool, targetMod);
        QStringList out;
        // Builds ModerationRights by brace initialisation, owner first and then moderator.
        for (const auto& item : memberMenuItems({viewerOwner, viewerMod}, targetOwner, targetMod))
            out << item.label + '/' + item.tone;
        QTEST(out.join(", "), "expected");
    }

    void menu_stays_inside_the_window_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("room to spare")
            << QPointF(300, 200) << QSizeF(1280, 800) << QPointF(300, 200);
        // 1280−210 = 1070 and 800−260 = 540.
        QTest::newRow("bottom right corner")
            << QPointF(1270, 790) << QSizeF(1280, 800) << QPointF(1070, 540);
        // A pointer exactly at the limit is left where it is.
        QTest::newRow("exactly at the limit")
            << QPointF(1070, 540) << QSizeF(1280, 800) << QPointF(1070, 540);
        // 200−210 = −10 on each axis, and that is clamped to 0.
        QTest::newRow("window smaller than the menu")
            << QPointF(100, 100) << QSizeF(200, 200) << QPointF(0, 0);
    }
    void menu_stays_inside_the_window() {
        QFETCH(QPointF, pointer);
        QFETCH(QSizeF, window);
        QTEST(memberMenuPosition(pointer, window), "expected");
    }

    void strip_counts_the_rest() {
        QCOMPARE(memberStripOverflow(0), QString());
        // Exactly 12 online means nothing overflows.
        QCOMPARE(memberStripOverflow(12), QString());
        QCOMPARE(memberStripOverflow(15), QString("+3"));
    }

    void stored_blocked_ids_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("readable");
        // An absent value counts as readable and gives no ids.
        QTest::newRow("absent") << QString() << QStringList{} << true;
        QTest::newRow("array") << R"(["u1","u2"])" << QStringList{"u1", "u2"} << true;
        // Only non-empty strings are kept, each once: the number, null, the repeated "u1", the
        // empty string and the object all drop out.
        QTest::newRow("strings among other entries")
            << R"(["u1",5,null,"u1","",{"id":"u3"}])" << QStringList{"u1"} << true;
        // Text that is not JSON, or JSON that is not an array, is unreadable and yields no ids.
        QTest::newRow("not JSON") << "u1,u2" << QStringList{} << false;
        QTest::newRow("an object") << R"({"u1":true})" << QStringList{} << false;
    }
    void stored_blocked_ids() {
        QFETCH(QString, stored);
        bool readable = false;
        QTEST(parseBlockedIds(stored, &readable), "ids");
        QTEST(readable, "readable");
    }

    void blocking_survives_a_restart() {
        QTemporaryDir dir;
        const QString file = dir.filePath("settings.ini");
        {
            BlockedUsers blocked(file);
            blocked.block("u2");
            blocked.block("u3");
            // Blocking the same id twice keeps a single entry, in the order of its first block.
            blocked.block("u2");
            QCOMPARE(blocked.ids(), (QStringList{"u2", "u3"}));
        }
        BlockedUsers again(file);
        QCOMPARE(again.ids(), (QStringList{"u2", "u3"}));
        QVERIFY(again.contains("u3"));
        again.unblock("u2");
        // A fresh instance reads the file, so the unblock was written through.
        QCOMPARE(BlockedUsers(file).ids(), QStringList{"u3"});
        // The list is stored as a compact JSON array under "tavro-blocked".
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("tavro-blocked").toString(),
                 QString(R"(["u3"])"));
    }

    void an_unreadable_value_is_kept_until_the_next_change() {
        QTemporaryDir dir;
        const QString file = dir.filePath("settings.ini");
        QSettings(file, QSettings::IniFormat).setValue("tavro-blocked", "u1;u2");
        BlockedUsers blocked(file);
        QVERIFY(!blocked.readable());
        QVERIFY(blocked.ids().isEmpty());
        // Merely reading an unreadable value leaves it in the file untouched.
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("tavro-blocked").toString(),
                 QString("u1;u2"));
        // The first change rewrites the whole value from the in-memory ids, which drops the old
        // text and makes the list readable again.
        blocked.block("u4");
        QVERIFY(blocked.readable());
        QCOMPARE(BlockedUsers(file).ids(), QStringList{"u4"});
    }
};

QTEST_GUILESS_MAIN(MemberRulesTest)
#include "member_rules_test.moc"
