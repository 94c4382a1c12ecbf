// The store on a READY that lists users apart and large communities in part,
// and the member pages that fill a large community while it is watched.
#include "workspace_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::state;
using namespace tavro::state::testing;

namespace {

// "small" is whole; "big" (3,000 members, 40 online) holds the user and a
// conversation peer only; "big2" … "big4" only the user.
QString lazyReady(const QString& bigName = "Big") {
    // "big" is marked large, with counts (3000 members, 40 online) that the test expects to
    // survive until a member page replaces them.
    QString big =
        "{'id':'big','name':'" + bigName + "','memberCount':3000,'onlineCount':40,'large':true}";
    // For "big", only u1 and u9 appear; u9 carries a nickname, which namesIn prefers over the
    // display name.
    QString members = "{'userId':'u1','communityId':'small','roles':[]},"
                      "{'userId':'u2','communityId':'small','roles':['mod']},"
                      "{'userId':'u1','communityId':'big','roles':[]},"
                      "{'userId':'u9','communityId':'big','roles':[],'nickname':'Niner'}";
    QString communities = "{'id':'small','name':'Small','memberCount':2,'onlineCount':1,'large':"
                          "false}," +
                          big;
    // Three more large communities list only u1; they let the subscription test watch four large
    // communities at once.
    for (const char* extra : {"big2", "big3", "big4"}) {
        communities += QStringLiteral(",{'id':'%1','memberCount':900,'onlineCount':3,'large':true}")
                           .arg(extra);
        members += QStringLiteral(",{'userId':'u1','communityId':'%1','roles':[]}").arg(extra);
    }
    // Users come as a separate list, and the test expects each member to get its user joined by
    // id, e.g. "u1=Me".
    return "{'communities':[" + communities + "],'channels':[],'categories':[]," +
           "'users':[{'id':'u1','displayName':'Me','status':'online'},"
           "{'id':'u2','displayName':'Two','status':'idle'},"
           "{'id':'u9','displayName':'Nine','status':'dnd'}]," +
           "'members':[" + members + "],'dmConvs':[],'voiceStates':[]}";
}

// One MEMBER_CHUNK of "big".
net::GatewayMessage chunk(int index, const QStringList& userIds, bool done,
                          const QString& community = "big") {
    // Each id becomes a member plus an offline user named "User <id>". The done page reports 3
    // members and any other page 3000, so the test can see that the last page sets the count.
    QStringList members, users;
    for (const auto& id : userIds) {
        members
            << QStringLiteral("{'userId':'%1','communityId':'%2','roles':[]}").arg(id, community);
        users << QStringLiteral("{'id':'%1','displayName':'User %1','status':'offline'}").arg(id);
    }
    return frame("MEMBER_CHUNK",
                 QStringLiteral("{'communityId':'%1','chunkIndex':%2,'done':%3,'memberCount':%4,"
                                "'onlineCount':1,'members':[%5],'users':[%6]}")
                     .arg(community)
                     .arg(index)
                     .arg(done ? "true" : "false")
                     .arg(done ? 3 : 3000)
                     .arg(members.join(','), users.join(',')));
}

// Gives back a static default record when the id is absent, so callers always get a reference to
// compare against.
const net::Community& community(const WorkspaceStore& store, const QString& id) {
    static const net::Community none;
    for (const auto& c : store.communities())
        if (c.id == id) return c;
    return none;
}

// Members appear in the store's own order; the nickname wins over the display name when it is set.
QString namesIn(const WorkspaceStore& store, const QString& communityId) {
    QStringList out;
    for (const auto& m : store.members())
        if (m.communityId == communityId)
            out << m.userId + "=" + (m.nickname.isEmpty() ? m.user.displayName : m.nickname);
    return out.join(',');
}

} // namespace

class WorkspaceMemberListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkspaceFixture> f;

private slots:
    void init() {
        f = std::make_unique<WorkspaceFixture>();
        f->store.handleWSEvent(frame("READY", lazyReady()));
    }
    void cleanup() { f.reset(); }

    void lazy_ready_gives_members_their_users_and_counts() {
        QCOMPARE(namesIn(f->store, "small"), QString("u1=Me,u2=Two"));
        QCOMPARE(namesIn(f->store, "big"), QString("u1=Me,u9=Niner"));
        QCOMPARE(dumpField(f->store, "presence"), QString("u1=online,u2=idle,u9=dnd"));
        QVERIFY(f->store.holdsAllMembers("small"));
        QVERIFY(!f->store.holdsAllMembers("big"));
        const auto& big = community(f->store, "big");
        QCOMPARE(big.memberCount, qint64(3000));
        QCOMPARE(big.onlineCount, qint64(40));
        QVERIFY(big.large);
        // A record from elsewhere (COMMUNITY_UPDATE) keeps the counts.
        f->store.handleWSEvent(frame("COMMUNITY_UPDATE", "{'id':'big','name':'Bigger'}"));
        QCOMPARE(community(f->store, "big").name, QString("Bigger"));
        QCOMPARE(community(f->store, "big").memberCount, qint64(3000));
    }

    void watching_fills_a_large_community_from_its_pages() {
        f->store.watchMembers("small");
        // "small" is not subscribed because READY already listed all its members.
        QVERIFY2(!f->store.subscribedToMembers("small"), "READY held it whole");
        f->store.watchMembers("big");
        // Watches are counted, so this second one needs a second unwatchMembers before the
        // subscription ends.
        f->store.watchMembers("big"); // a second view on it
        QVERIFY(f->store.subscribedToMembers("big"));

        QSignalSpy members(&f->store, &WorkspaceStore::membersChanged);
        f->store.handleWSEvent(chunk(0, {"u1", "u3"}, false));
        // A non-final page adds u3 and refreshes u1's user while keeping u9 from READY.
        QCOMPARE(namesIn(f->store, "big"), QString("u1=User u1,u9=Niner,u3=User u3"));
        QVERIFY(!f->store.holdsAllMembers("big"));
        QCOMPARE(members.count(), 1);
        // The last page: u9 (a peer READY listed) left meanwhile.
        f->store.handleWSEvent(chunk(1, {"u4"}, true));
        // The done page leaves exactly the paged members, so u9 is dropped, and the count becomes
        // that page's 3.
        QCOMPARE(namesIn(f->store, "big"), QString("u1=User u1,u3=User u3,u4=User u4"));
        QVERIFY(f->store.holdsAllMembers("big"));
        QCOMPARE(community(f->store, "big").memberCount, qint64(3));
        QCOMPARE(f->store.presence().value("u3"), net::PresenceStatus::Offline);
        // Then events keep it current.
        f->store.handleWSEvent(frame("MEMBER_JOIN", "{'communityId':'big','member':{'userId':'u5','"
                                                    "communityId':'big','user':{'id':'u5'}}}"));
        f->store.handleWSEvent(frame("MEMBER_LEAVE", "{'communityId':'big','userId':'u3'}"));
        // u5 joined with a user record that has no display name, hence "u5=".
        QCOMPARE(namesIn(f->store, "big"), QString("u1=User u1,u4=User u4,u5="));

        // Only the last unwatch ends it; the members stay, no longer whole.
        f->store.unwatchMembers("big");
        QVERIFY(f->store.subscribedToMembers("big"));
        f->store.unwatchMembers("big");
        QVERIFY(!f->store.subscribedToMembers("big"));
        QVERIFY(!f->store.holdsAllMembers("big"));
        QCOMPARE(namesIn(f->store, "big"), QString("u1=User u1,u4=User u4,u5="));
        // A page that was on its way is dropped.
        f->store.handleWSEvent(chunk(0, {"u7"}, true));
        QVERIFY(!namesIn(f->store, "big").contains("u7"));
    }

    void a_renewed_subscription_starts_the_list_over() {
        f->store.watchMembers("big");
        f->store.handleWSEvent(chunk(0, {"u1", "u3"}, false));
        // A second page 0 restarts the list, so u3 from the first run does not survive the final
        // page.
        f->store.handleWSEvent(chunk(0, {"u1"}, false)); // renewed before the end
        f->store.handleWSEvent(chunk(1, {"u4"}, true));
        QCOMPARE(namesIn(f->store, "big"), QString("u1=User u1,u4=User u4"));
    }

    void subscriptions_are_few_and_outlive_a_reidentification() {
        for (const char* id : {"big", "big2", "big3", "big4"})
            f->store.watchMembers(id);
        // With four watched, the first one is no longer subscribed and the other three stay
        // subscribed.
        QVERIFY2(!f->store.subscribedToMembers("big"), "the oldest ended");
        for (const char* id : {"big2", "big3", "big4"})
            QVERIFY(f->store.subscribedToMembers(id));

        f->store.handleWSEvent(chunk(0, {"u1", "u2"}, true, "big2"));
        QVERIFY(f->store.holdsAllMembers("big2"));
        // A new session: lists in part again, subscriptions renewed.
        f->store.handleWSEvent(frame("READY", lazyReady()));
        QVERIFY(!f->store.holdsAllMembers("big2"));
        for (const char* id : {"big2", "big3", "big4"})
            QVERIFY(f->store.subscribedToMembers(id));

        // Leaving a community ends its subscription with it.
        f->store.handleWSEvent(frame("MEMBER_LEAVE", "{'communityId':'big3','userId':'u1'}"));
        QVERIFY(!f->store.subscribedToMembers("big3"));

        // A watched list READY held whole and now does not subscribes too.
        for (const char* id : {"big", "big2", "big3", "big4"})
            f->store.unwatchMembers(id);
        f->store.watchMembers("small");
        QVERIFY(!f->store.subscribedToMembers("small"));
        // The replacement turns "small" into a large community in the new READY, so the watch on
        // it, idle until now, subscribes.
        f->store.handleWSEvent(
            frame("READY", QString(lazyReady())
                               .replace("'memberCount':2,'onlineCount':1,'large':false",
                                        "'memberCount':900,'onlineCount':1,'large':true")));
        QVERIFY(f->store.subscribedToMembers("small"));
    }
};

QTEST_GUILESS_MAIN(WorkspaceMemberListsTest)
#include "workspace_member_lists_test.moc"
