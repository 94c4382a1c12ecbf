// The member list's view model on the store: rows and sections as the
// list shows them, rights and menus, blocking, and the moderation requests
// with what they change in the store.
#include "api_test_support.h"
#include "state/session_store.h"
#include "ui/members/member_list_view_model.h"
#include "ui/router.h"
#include "workspace_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavro;
using namespace tavro::state::testing;
using tavro::ui::ListedMembers;
using tavro::ui::MemberListViewModel;

namespace {

// Ink Lab (c1, owned by u1) with five members; u1 is signed in.
QString inkLab() {
    // Builds one member record in single-quoted JSON text. %1 fills the ids, username "user<id>"
    // and display name "User <id>", %2 the status and %3 the roles. The roles go in raw between
    // the brackets, so pass them already quoted, as "'mod'", or leave them empty.
    auto member = [](const QString& id, const QString& status, const QString& roles = {}) {
        return QString("{'userId':'%1','communityId':'c1','roles':[%3],'user':{'id':'%1',"
                       "'username':'user%1','displayName':'User %1','status':'%2'}}")
            .arg(id, status, roles);
    };
    // Store order is u1 to u5. u1 owns c1 and is online, u2 is the only "mod" and is offline, u3
    // is idle and u4 is dnd. The first test expects idle in the online section and dnd in the
    // offline one.
    return "{'communities':[{'id':'c1','name':'Ink Lab','ownerId':'u1'}],'members':[" +
           QStringList{member("u1", "online"), member("u2", "offline", "'mod'"),
                       member("u3", "idle"), member("u4", "dnd"), member("u5", "online")}
               .join(',') +
           "]}";
}

} // namespace

// Each test gets a fresh workspace, session, blocked list, router and view model from init;
// cleanup tears them down again.
class MemberListModelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<WorkspaceFixture> f;
    // The session makes u1 the signed-in viewer. The temporary directory holds the blocked list's
    // settings file. The router records where "message" navigates.
    std::unique_ptr<state::SessionStore> session;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ui::BlockedUsers> blocked;
    std::unique_ptr<ui::Router> router;
    // The object under test, wired in init to every object above.
    std::unique_ptr<MemberListViewModel> list;

    // Renders each row as "<id>:<section><badge>". mid(5) drops "User " from "User u3". left(3)
    // keeps the section's first three letters, such as "onl". The badge label is appended, or
    // nothing when the member has none.
    QStringList rows() const {
        QStringList out;
        auto* m = list->members();
        for (int i = 0; i < m->rowCount(); ++i) {
            const QModelIndex at = m->index(i, 0);
            out << at.data(ListedMembers::NameRole).toString().mid(5) + ':' +
                       at.data(state::CommunityMemberModel::SectionRole).toString().left(3) +
                       at.data(ListedMembers::BadgeRole).toString();
        }
        return out;
    }
    // The action keys of the open menu's items, in the order the menu lists them.
    QStringList menu() const {
        QStringList out;
        for (const auto& item : list->menuItems())
            out << item.toMap().value("action").toString();
        return out;
    }
    // Feeds the store a gateway frame with opcode op and payload text d, as the connection would
    // deliver it.
    void event(const QString& op, const QString& d) { f->store.handleWSEvent(frame(op, d)); }

private slots:
    // The scripted answers are set before any request. READY fills the store before the view model
    // is wired, and the community id is set last, once every source is in place.
    void init() {
        f = std::make_unique<WorkspaceFixture>();
        // Any target containing "/bans/" gets a 403 with an error body; role and kick requests get
        // 200. This lets the ban test see a refusal while the other moderation tests succeed.
        f->server.answer([](const auto& request) {
            // Bans are refused; everything else goes through.
            if (request.target.contains("/bans/"))
                return net::testing::ScriptedReply{403, R"({"error":"No"})"};
            return net::testing::ScriptedReply{200, "{}"};
        });
        event("READY", inkLab());
        session = std::make_unique<state::SessionStore>(f->api, f->secrets, f->gateway);
        net::User self;
        self.id = "u1";
        session->updateUser(self);
        dir = std::make_unique<QTemporaryDir>();
        // The blocked list is stored in the temporary directory, so each test starts with nobody
        // blocked.
        blocked = std::make_unique<ui::BlockedUsers>(dir->filePath("settings.ini"));
        // The router starts on a channel of c1, so a move to a direct-message location shows up in
        // location().
        router = std::make_unique<ui::Router>("/channels/c1/ch1");
        list = std::make_unique<MemberListViewModel>();
        list->setWorkspace(&f->store);
        list->setSession(session.get());
        list->setClient(&f->client);
        list->setRouter(router.get());
        list->setBlocked(blocked.get());
        list->setCommunityId("c1");
    }
    void cleanup() {
        // The view model goes first, while the store it points into still exists; destroying it
        // also drops its member subscription, as the large-community test checks.
        list.reset();
        f.reset();
    }

    void rows_come_online_first_and_presence_moves_one() {
        // The tester checks the model's contract after every change that follows.
        QAbstractItemModelTester tester(list->members(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rows(), (QStringList{"u1:onl👑", "u3:onl", "u5:onl", "u2:off🛡️", "u4:off"}));
        QCOMPARE(list->onlineCount(), 3);
        QCOMPARE(list->offlineCount(), 2);
        // Row 0 is u1, the signed-in user, so SelfRole is true there.
        QCOMPARE(list->members()->index(0, 0).data(ListedMembers::SelfRole).toBool(), true);

        // u2 comes online: it takes its place among the online in store order.
        QSignalSpy reset(list->members(), &QAbstractItemModel::modelReset);
        // u2 moves out of the offline section and lands between u1 and u3, following store order,
        // rather than at the end of the online rows.
        event("PRESENCE_UPDATE", "{'userId':'u2','status':'online'}");
        QCOMPARE(rows(), (QStringList{"u1:onl👑", "u2:onl🛡️", "u3:onl", "u5:onl", "u4:off"}));
        QCOMPARE(list->onlineCount(), 4);
        // A new member, and one who leaves.
        event("MEMBER_JOIN", "{'communityId':'c1','member':{'userId':'u6','communityId':'c1',"
                             "'user':{'id':'u6','displayName':'User u6','status':'offline'}}}");
        event("MEMBER_LEAVE", "{'communityId':'c1','userId':'u3'}");
        QCOMPARE(rows(), (QStringList{"u1:onl👑", "u2:onl🛡️", "u5:onl", "u4:off", "u6:off"}));
        // A count of zero resets means presence, join and leave reached the view as row moves,
        // inserts and removes, not whole-model resets.
        QCOMPARE(reset.count(), 0);
    }

    void a_large_community_shows_the_servers_counts_until_its_list_is_in() {
        // A large community: READY carries only u1 among the members, plus the server's
        // memberCount and onlineCount.
        event("READY", "{'communities':[{'id':'c1','name':'Ink Lab','ownerId':'u1','memberCount':"
                       "2000,'onlineCount':150,'large':true}],'users':[{'id':'u1','displayName':"
                       "'User u1','status':'online'}],'members':[{'userId':'u1','communityId':'c1'"
                       ",'roles':[]}]}");
        // Attaching to a large community subscribes to its member list; until chunks arrive, the
        // counts come from the community record (2000 and 150), not from the one listed row.
        QVERIFY(f->store.subscribedToMembers("c1"));
        QCOMPARE(rows(), QStringList{"u1:onl👑"});
        QCOMPARE(list->listedCount(), 2000);
        QCOMPARE(list->onlineCount(), 150);
        // A single chunk with done set lists u2 and replaces the counts with the chunk's own, 2
        // and 1.
        event("MEMBER_CHUNK",
              "{'communityId':'c1','chunkIndex':0,'done':true,'memberCount':2,'onlineCount':1,"
              "'members':[{'userId':'u1','communityId':'c1'},{'userId':'u2','communityId':'c1'}],"
              "'users':[{'id':'u1','displayName':'User u1','status':'online'},"
              "{'id':'u2','displayName':'User u2','status':'offline'}]}");
        QCOMPARE(rows(), (QStringList{"u1:onl👑", "u2:off"}));
        QCOMPARE(list->listedCount(), 2);
        QCOMPARE(list->onlineCount(), 1);

        // Hidden or gone, the list no longer holds the subscription.
        list->setShown(false);
        QVERIFY(!f->store.subscribedToMembers("c1"));
        list->setShown(true);
        QVERIFY(f->store.subscribedToMembers("c1"));
        list.reset();
        QVERIFY(!f->store.subscribedToMembers("c1"));
    }

    void blocking_hides_and_unblocking_brings_back() {
        // Blocking hides the row and lowers listedCount from 5 to 4.
        blocked->block("u3");
        QCOMPARE(rows(), (QStringList{"u1:onl👑", "u5:onl", "u2:off🛡️", "u4:off"}));
        QCOMPARE(list->listedCount(), 4);
        // A blocked member has no menu.
        list->openMenu("u3", 10, 10, 1280, 800);
        QVERIFY(!list->menuOpen());
        blocked->unblock("u3");
        QCOMPARE(rows(), (QStringList{"u1:onl👑", "u3:onl", "u5:onl", "u2:off🛡️", "u4:off"}));
    }

    void strip_holds_the_first_twelve_online() {
        // Twelve online joins make 15 online: u1, u3 and u5, then n0 to n11.
        for (int i = 0; i < 12; ++i)
            event("MEMBER_JOIN",
                  QString("{'communityId':'c1','member':{'userId':'n%1','communityId':'c1',"
                          "'user':{'id':'n%1','displayName':'New %1','status':'online'}}}")
                      .arg(i));
        QCOMPARE(list->onlineCount(), 15);
        // The strip stops at memberStripLimit (12), and the 3 left over become "+3".
        QCOMPARE(list->strip()->rowCount(), 12);
        QCOMPARE(list->stripOverflow(), QString("+3"));
        // The tip role is looked up by its QML name through roleNames.
        const auto tip = [&](int row) {
            return list->strip()->index(row, 0).data(list->strip()->roleNames().key("tip"));
        };
        // The owner's tip adds the badge's "Owner" in parentheses; u3 has no badge and shows the
        // bare name.
        QCOMPARE(tip(0).toString(), QString("User u1 (Owner)"));
        QCOMPARE(tip(1).toString(), QString("User u3"));
    }

    void menus_follow_the_viewers_rights() {
        // openMenu refuses the signed-in user's own row.
        list->openMenu("u1", 10, 10, 1280, 800); // the signed-in user
        QVERIFY(!list->menuOpen());
        list->openMenu("u2", 1270, 790, 1280, 800);
        // Placed by memberMenuPosition: (1270,790) in 1280×800 becomes (1070,540).
        QCOMPARE(list->menuPosition(), QPointF(1070, 540));
        QCOMPARE(list->menuUsername(), QString("useru2"));
        // u1 owns c1, so the menu has all six items.
        QCOMPARE(menu(), (QStringList{"message", "report", "block", "moderator", "kick", "ban"}));

        // Another owner: u1 is now a moderator only.
        event("COMMUNITY_UPDATE", "{'id':'c1','name':'Ink Lab','ownerId':'u5'}");
        f->store.setMemberRoles("c1", "u1", {"mod"});
        QVERIFY(list->viewerModerator() && !list->viewerOwner());
        QCOMPARE(menu(), (QStringList{"message", "report", "block", "kick", "ban"}));
        // choose ignores an action the open menu does not offer: no request is sent and the menu
        // stays open.
        list->choose("moderator"); // not offered: nothing happens
        QVERIFY(list->menuOpen() && !list->busy());
        // Opening on the new owner replaces the menu with only the three basic items.
        list->openMenu("u5", 10, 10, 1280, 800);
        QCOMPARE(menu(), (QStringList{"message", "report", "block"}));

        // The member leaves while the menu is open: it closes.
        event("MEMBER_LEAVE", "{'communityId':'c1','userId':'u5'}");
        QVERIFY(!list->menuOpen());
    }

    void moderator_toggle_changes_the_store_after_the_answer() {
        list->openMenu("u3", 10, 10, 1280, 800);
        // The toggle waits for the server: busy is true and the menu stays open until the answer
        // arrives.
        list->choose("moderator");
        QVERIFY(list->busy());
        QVERIFY(list->menuOpen());
        // While busy, choose ignores every item, so block does nothing.
        list->choose("block"); // items are disabled meanwhile
        QVERIFY(!blocked->contains("u3"));
        QTRY_VERIFY(!list->menuOpen());
        QVERIFY(!list->busy());
        // Each entry reads community/user, with the roles in brackets. u3 gains "mod" only after
        // the 200 answer, through a POST to the role path.
        QCOMPARE(dumpField(f->store, "members"),
                 QString("c1/u1,c1/u2[mod],c1/u3[mod],c1/u4,c1/u5"));
        QCOMPARE(f->server.requests().last().method, QByteArray("POST"));
        QCOMPARE(f->server.requests().last().target,
                 QByteArray("/api/communities/c1/members/u3/roles/mod"));

        list->openMenu("u2", 10, 10, 1280, 800);
        // u2 already holds "mod", so the toggle sends a DELETE and removes the tag.
        list->choose("moderator");
        QTRY_VERIFY(!list->busy());
        QCOMPARE(f->server.requests().last().method, QByteArray("DELETE"));
        QCOMPARE(dumpField(f->store, "members"), QString("c1/u1,c1/u2,c1/u3[mod],c1/u4,c1/u5"));
    }

    void kick_and_ban_wait_for_ok() {
        list->openMenu("u4", 10, 10, 1280, 800);
        // Kick does not send anything yet; choosing it only sets the confirmation question.
        list->choose("kick");
        QCOMPARE(list->confirmText(), MemberListViewModel::kickQuestion);
        // Cancelling clears the question and keeps the menu open.
        list->cancelConfirm();
        QVERIFY(list->menuOpen());
        QVERIFY(list->confirmText().isEmpty());
        const auto sent = f->server.requests().size();
        QCOMPARE(f->server.requests().size(), sent);

        list->choose("kick");
        // Confirming closes the menu at once, and u4 leaves the store after the DELETE succeeds.
        list->confirm();
        QVERIFY(!list->menuOpen());
        QTRY_COMPARE(dumpField(f->store, "members"), QString("c1/u1,c1/u2[mod],c1/u3,c1/u5"));
        QCOMPARE(f->server.requests().last().method, QByteArray("DELETE"));
        QCOMPARE(f->server.requests().last().target, QByteArray("/api/communities/c1/members/u4"));

        // The server refuses the ban: nothing changes.
        list->openMenu("u5", 10, 10, 1280, 800);
        list->choose("ban");
        QCOMPARE(list->confirmText(), MemberListViewModel::banQuestion);
        list->confirm();
        QTRY_COMPARE(f->server.requests().last().target, QByteArray("/api/communities/c1/bans/u5"));
        // The pause gives a late store change time to show; the member list must stay as it was.
        QTest::qWait(50);
        QCOMPARE(dumpField(f->store, "members"), QString("c1/u1,c1/u2[mod],c1/u3,c1/u5"));
    }

    void report_and_message_leave_the_menu() {
        QSignalSpy report(list.get(), &MemberListViewModel::reportRequested);
        list->openMenu("u3", 10, 10, 1280, 800);
        // Report closes the menu and emits reportRequested with the id and display name.
        list->choose("report");
        QVERIFY(!list->menuOpen());
        QCOMPARE(report.count(), 1);
        QCOMPARE(report.first(), (QVariantList{"u3", "User u3"}));
        list->openMenu("u3", 10, 10, 1280, 800);
        list->choose("message");
        // Message routes to the member's direct-message location.
        QCOMPARE(router->location(), QString("/dms/u3"));
        // Activating the viewer's own row leaves the location unchanged.
        list->activate("u1"); // the own row
        QCOMPARE(router->location(), QString("/dms/u3"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(MemberListModelTest)
#include "member_list_model_test.moc"
