// The shell's rules as tables: which page a path names, initials, short
// ages, the first channel of a community, the sidebar's order and the
// direct-message sidebar's rows.
#include "net/records/direct_message.h"
#include "net/records/member.h"
#include "ui/shell/dm_sidebar_rows.h"
#include "ui/shell/shell_routes.h"
#include "ui/shell/sidebar_entries.h"
#include "ui/view_rules.h"

#include <QTest>

using namespace tavro;
using namespace tavro::ui;

namespace {

// Builds a channel whose name equals its id, in community "c1" and of text type unless told
// otherwise, so expected outputs can be written as ids.
net::Channel channel(const QString& id, double position, const QString& category = {},
                     net::ChannelType type = net::ChannelType::Text,
                     const QString& community = "c1") {
    net::Channel c;
    c.id = id;
    c.communityId = community;
    c.name = id;
    c.type = type;
    c.categoryId = category;
    c.position = position;
    return c;
}

// A user whose display name is "User " plus the id, offline unless a status is given.
net::User user(const QString& id, net::PresenceStatus status = net::PresenceStatus::Offline) {
    net::User u;
    u.id = id;
    u.username = id;
    u.displayName = "User " + id;
    u.status = status;
    return u;
}

net::Member member(const QString& community, const QString& id,
                   net::PresenceStatus status = net::PresenceStatus::Offline) {
    net::Member m;
    m.communityId = community;
    m.userId = id;
    m.user = user(id, status);
    return m;
}

// Flattens rows to one string: a channel row shows its id; any other row shows kind:id, or
// kind:text when the id is empty as on voice buttons, e.g. "voice-button:Join (2)".
QString keys(const QList<SidebarEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << (e.kind == "channel" ? e.id : e.kind + ":" + (e.id.isEmpty() ? e.text : e.id));
    return out.join(' ');
}

} // namespace

class ShellRulesTest : public QObject {
    Q_OBJECT
private slots:
    void pages_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("redirect");
        // Columns: the expected page as an int, the non-empty parameters joined by spaces, and the
        // redirect, which is "/" only for paths that fall back to home.
        QTest::newRow("home") << "/" << int(ShellPage::Home) << ""
                              << "";
        QTest::newRow("channel") << "/channels/c1/ch2" << int(ShellPage::Channel) << "c1 ch2"
                                 << "";
        // Identifiers arrive percent-decoded: %2F and %20 come back as "/" and a space.
        QTest::newRow("encoded channel")
            << "/channels/c%2F1/ch%202" << int(ShellPage::Channel) << "c/1 ch 2"
            << "";
        QTest::newRow("direct messages") << "/dms/u9" << int(ShellPage::DirectMessages) << "u9"
                                         << "";
        QTest::newRow("discovery") << "/discovery" << int(ShellPage::Discovery) << ""
                                   << "";
        // A channel path missing its channel id is not a partial match; it falls back to home with
        // a redirect.
        QTest::newRow("channel without channel") << "/channels/c1" << int(ShellPage::Home) << ""
                                                 << "/";
        QTest::newRow("unknown") << "/settings" << int(ShellPage::Home) << ""
                                 << "/";
        // An extra segment after the user id likewise matches no pattern.
        QTest::newRow("too deep") << "/dms/u9/x" << int(ShellPage::Home) << ""
                                  << "/";
    }
    void pages() {
        QFETCH(QString, path);
        const ShellRoute route = chooseShellPage(path);
        QTEST(int(route.page), "page");
        // simplified() drops the spaces left by empty parameters, so a home route yields "" and a
        // channel route "c1 ch2".
        QTEST(
            QStringList({route.communityId, route.channelId, route.userId}).join(' ').simplified(),
            "params");
        QTEST(route.redirect, "redirect");
        // The locations the shell builds lead back to the same page.
        if (route.page == ShellPage::Channel)
            QCOMPARE(chooseShellPage(channelLocation(route.communityId, route.channelId)), route);
        if (route.page == ShellPage::DirectMessages)
            QCOMPARE(chooseShellPage(dmLocation(route.userId)), route);
    }

    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Only the first two words count: "general chat room" gives "GC", not "GCR".
        QTest::newRow("three words") << "general chat room"
                                     << "GC";
        QTest::newRow("one word") << "maya"
                                  << "M";
        // Tabs and newlines separate words like spaces do, and leading or trailing blanks add no
        // letter.
        QTest::newRow("runs of white space") << "  Ink \t\n Lab  "
                                             << "IL";
        QTest::newRow("accented") << "élan vital"
                                  << "ÉV";
        // A letter outside the Basic Multilingual Plane is kept as its whole surrogate pair, not
        // cut in half.
        QTest::newRow("outside the BMP") << "𝒜lpha beta"
                                         << "𝒜B";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "   "
                               << "";
    }
    void initials() {
        QFETCH(QString, name);
        QTEST(ui::initials(name), "expected");
    }

    void ages_data() {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("expected");
        const qint64 minute = 60'000;
        // Anything under a minute, and any negative age, reads "now".
        QTest::newRow("just now") << qint64(0) << "now";
        QTest::newRow("59 s") << 59'999LL << "now";
        QTest::newRow("in the future") << -5 * minute << "now";
        QTest::newRow("1 min") << minute << "1m";
        QTest::newRow("59 min") << 59 * minute << "59m";
        QTest::newRow("60 min") << 60 * minute << "1h";
        // Units are floored, not rounded: 23 h 59 min still reads "23h", and only 24 h turns over
        // to "1d".
        QTest::newRow("23 h 59") << (24 * 60 - 1) * minute << "23h";
        QTest::newRow("24 h") << 24 * 60 * minute << "1d";
        QTest::newRow("9 days") << 9 * 24 * 60 * minute << "9d";
    }
    void ages() {
        QFETCH(qint64, elapsedMs);
        QTEST(shortRelativeAge(elapsedMs), "expected");
    }

    void first_channel_data() {
        QTest::addColumn<QList<net::Channel>>("channels");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstText");
        const auto voice = net::ChannelType::Voice;
        // firstChannelOf takes the community's first channel in list order whatever its type;
        // firstTextChannelOf takes the first of type Text. Here voice "v" comes first, but only
        // "t" is text.
        QTest::newRow("text after voice")
            << QList{channel("v", 0, {}, voice), channel("t", 5)} << "t"
            << "t";
        // Position plays no part: "b" at 9 wins over "a" at 0 because it is listed first.
        QTest::newRow("store order, not position") << QList{channel("b", 9), channel("a", 0)} << "b"
                                                   << "b";
        QTest::newRow("only voice")
            << QList{channel("v1", 0, {}, voice), channel("v2", 1, {}, voice)} << "v1"
            << "";
        QTest::newRow("other community")
            << QList{channel("x", 0, {}, net::ChannelType::Text, "c2")} << ""
            << "";
        // Announcement channels do not count as text, so the community has a first channel but no
        // first text channel.
        QTest::newRow("announcement is not text")
            << QList{channel("an", 0, {}, net::ChannelType::Announcement),
                     channel("v", 0, {}, voice)}
            << "an"
            << "";
    }
    void first_channel() {
        QFETCH(QList<net::Channel>, channels);
        const auto first = firstChannelOf(channels, "c1");
        const auto text = firstTextChannelOf(channels, "c1");
        QTEST(first ? first->id : QString(), "first");
        QTEST(text ? text->id : QString(), "firstText");
    }

    void sidebar_order() {
        net::Category projects;
        projects.id = "k1";
        projects.communityId = "c1";
        projects.position = 0;
        net::Category later = projects;
        later.id = "k0";
        later.position = 1;
        // "tie" shares position 1 with "p1" and must stay after it. "lost" names a category that
        // does not exist and "other" belongs to c2, so neither may appear.
        const QList<net::Channel> channels{channel("p2", 2),
                                           channel("k1a", 1, "k1"),
                                           channel("p0", 0),
                                           channel("k1b", 0, "k1"),
                                           channel("p1", 1),
                                           channel("lost", 0, "gone"),
                                           channel("other", 0, {}, net::ChannelType::Text, "c2"),
                                           channel("tie", 1)};
        // Categories are listed out of position order; sorting puts k1 (position 0) before k0
        // (position 1).
        const QList<net::Category> categories{later, projects};
        QCOMPARE(keys(sidebarEntries(channels, categories, {}, "c1", {}, "u1")),
                 QString("p0 p1 tie p2 category:k1 k1b k1a category:k0"));
        // Collapsing k1 keeps its row but drops k1b and k1a.
        QCOMPARE(keys(sidebarEntries(channels, categories, {}, "c1", {"k1"}, "u1")),
                 QString("p0 p1 tie p2 category:k1 category:k0"));
        const auto collapsed = sidebarEntries(channels, categories, {}, "c1", {"k1"}, "u1");
        // Index 4 is category k1 and index 5 is category k0.
        QVERIFY(!collapsed[4].open);
        QVERIFY(collapsed[5].open);
    }

    void voice_users_and_buttons() {
        const auto voice = net::ChannelType::Voice;
        const QList<net::Channel> channels{channel("lounge", 0, {}, voice),
                                           channel("stage", 1, {}, voice),
                                           channel("empty", 2, {}, voice)};
        auto state = [](const QString& userId, const QString& channelId, bool muted) {
            net::VoiceState s;
            s.userId = userId;
            s.channelId = channelId;
            s.isMuted = muted;
            s.user = user(userId);
            return s;
        };
        // u2 precedes the signed-in u1 in store order, so u2's row comes first. stage has two
        // users who are not the signed-in user, and empty has none.
        const QList<net::VoiceState> states{
            state("u2", "lounge", false), state("u1", "lounge", true), state("u3", "stage", false),
            state("u4", "stage", false)};
        const auto entries = sidebarEntries(channels, {}, states, "c1", {}, "u1");
        QCOMPARE(keys(entries),
                 QString("lounge voice-user:u2 voice-user:u1 voice-button:Leave voice "
                         "stage voice-user:u3 voice-user:u4 voice-button:Join (2) "
                         "empty voice-button:Join voice"));
        // Rows: 0 lounge, 1 u2, 2 u1, 3 lounge's button, 4 stage, 5 u3, 6 u4, 7 stage's button; u1
        // is both self and muted.
        QVERIFY(entries[2].self && entries[2].muted);
        QVERIFY(!entries[1].self && !entries[1].muted);
        QVERIFY(entries[3].leave);
        QVERIFY(!entries[7].leave);
    }

    void dm_rows() {
        net::DmConversation withTwo;
        withTwo.id = "u1:u2";
        withTwo.participantIds = {"u1", "u2"};
        withTwo.participants = {user("u1"), user("u2", net::PresenceStatus::Idle)};
        net::DmMessage last;
        last.content = "see you";
        withTwo.lastMessage = last;
        // Its other participant, u8, has no user record among the participants.
        net::DmConversation unknownPeer;
        unknownPeer.id = "u1:u8";
        unknownPeer.participantIds = {"u1", "u8"};
        unknownPeer.participants = {user("u1")};
        // u3 is in both communities; u2 has a conversation; u1 is the user.
        const QList<net::Member> members{
            member("c1", "u1"), member("c1", "u3", net::PresenceStatus::Online), member("c1", "u2"),
            member("c2", "u3"), member("c2", "u4")};
        // u4's member record says offline, yet the expected row reads dnd from this presence
        // entry.
        const QHash<QString, net::PresenceStatus> presence{{"u4", net::PresenceStatus::Dnd}};

        const auto rows = dmSidebarRows({withTwo, unknownPeer}, members, "u1", presence);
        QStringList seen;
        for (const auto& r : rows)
            seen << r.kind + ":" + r.userId + ":" + r.status;
        // Expected: conversation rows first with the peer's status (u2 idle), none for the
        // conversation whose peer is unknown, then a title row. After it comes each member with no
        // conversation, once only, so u3 appears once despite being in both communities; u1 and u2
        // get no user row.
        QCOMPARE(seen.join(' '),
                 QString("conversation:u2:idle title:: user:u3:online user:u4:dnd"));
        // The conversation row previews its last message's content.
        QCOMPARE(rows[0].preview, QString("see you"));
        QVERIFY(rows[0].hasPreview);

        // Nobody else known: no heading.
        QCOMPARE(dmSidebarRows({}, {member("c1", "u1")}, "u1", {}).size(), 0);
        // Everyone known has a conversation: the heading alone.
        const auto onlyHeading = dmSidebarRows({withTwo}, {member("c1", "u2")}, "u1", {});
        // The conversation row and the title, with no user rows after it.
        QCOMPARE(onlyHeading.size(), 2);
        QCOMPARE(onlyHeading[1].kind, QString("title"));
    }
};

// Runs the test slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(ShellRulesTest)
#include "shell_rules_test.moc"
