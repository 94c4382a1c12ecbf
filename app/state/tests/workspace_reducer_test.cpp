/*
 * Drives the workspace store through gateway frames and scripted HTTP replies, then checks what it
 * leaves behind, with dumpField printing one field as text. The service function plays the server
 * for every request. init applies the fixture's READY state and then loads ch1's history, so every
 * test starts with cached messages m1 (carrying one reaction) and m2. rules runs a table of event
 * lists, each applied in order to a fresh store, and compares the result with the expected field
 * text. The other slots cover signals, request caching, typing expiry on the fixture's fake
 * timers, and joins, leaves and DMs that go through the service.
 */
#include "api_test_support.h"
#include "workspace_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::state;
using namespace tavro::state::testing;
using net::testing::ScriptedReply;
using net::testing::SeenRequest;

namespace {

// Lets payloads be written with single quotes; any apostrophe inside the text also becomes a
// double quote.
QByteArray jsonText(const QString& singleQuoted) {
    return QString(singleQuoted).replace('\'', '"').toUtf8();
}

// What the scripted service answers.
ScriptedReply service(const SeenRequest& r) {
    // Drops any query string, so a target with '?' matches on its path alone; without one, the
    // whole target is used.
    const QByteArray target =
        r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
    // m1 carries one thumbs-up reaction by u3, which many expected texts show as "m1 👍:u3".
    if (target == "/api/channels/ch1/messages")
        return {200, jsonText("[" +
                              WorkspaceFixture::message(
                                  "m1", "ch1", ",'reactions':[{'emoji':'👍','userIds':['u3']}]") +
                              "," + WorkspaceFixture::message("m2", "ch1") + "]")};
    // ch3's history always fails, so it is never cached and this error text reaches the caller.
    if (target == "/api/channels/ch3/messages") return {500, R"({"error":"database is down"})"};
    if (target == "/api/communities/c9/channels")
        return {200, jsonText("[{'id':'ch9','communityId':'c9','name':'welcome','type':'text'}]")};
    if (target == "/api/communities/c9/categories") return {200, "[]"};
    // c9 is not among the fixture's communities; the c9 routes serve the store's fetches after an
    // own join of it.
    if (target == "/api/communities/c9") return {200, jsonText("{'id':'c9','name':'Book Nook'}")};
    if (target == "/api/communities/c1/join") return {200, "{}"};
    // Rejoining c1 returns ch1 and a new ch7, and no categories.
    if (target == "/api/communities/c1/channels")
        return {200, jsonText("[{'id':'ch1','communityId':'c1','name':'general','type':'text'},"
                              "{'id':'ch7','communityId':'c1','name':'new','type':'text'}]")};
    if (target == "/api/communities/c1/categories") return {200, "[]"};
    if (target == "/api/communities/c1/members")
        return {200,
                jsonText("[{'userId':'u5','communityId':'c1','roles':[],'user':{'id':'u5'}}]")};
    // This name differs from the listed one; the join test shows that the listed name is kept.
    if (target == "/api/communities/c1") return {200, jsonText("{'id':'c1','name':'Renamed'}")};
    if (target == "/api/communities/c2/leave") return {200, "{}"};
    if (target == "/api/dms/u3")
        return {200,
                jsonText("{'conv':{'id':'u1:u3','participantIds':['u1','u3'],'lastMessage':null},"
                         "'messages':[{'id':'d1','authorId':'u3','content':'yo'}]}")};
    // Any unlisted route fails with this error text, which failed_join_changes_nothing reads back.
    return {404, R"({"error":"not scripted"})"};
}

} // namespace

class WorkspaceReducerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkspaceFixture> f;

    // QVERIFY inside a helper returns only from the helper; the failure is still recorded for the
    // running test.
    void loadCh1() { QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok); }

private slots:
    void init() {
        f = std::make_unique<WorkspaceFixture>();
        f->server.answer(service);
        f->ready();
        // Every test, each table row included, starts with ch1's history cached.
        loadCh1();
    }
    void cleanup() { f.reset(); }

    // Every rule, as events applied to the starting workspace and the field
    // they should leave behind.
    void rules_data() {
        // rules splits each event at its first space into op and payload; field names what
        // dumpField prints. In expected, "none" means the channel has no cache, and "*" marks an
        // edited message.
        QTest::addColumn<QStringList>("events"); // "OP payload"
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        auto msg = [](const QString& id, const QString& ch, const QString& extra = {}) {
            return WorkspaceFixture::message(id, ch, extra);
        };

        // No events, so this is the starting state alone; u1 appears in more than one listing, and
        // the last listing decides.
        QTest::newRow("ready seeds presence, last listing wins") << QStringList{} << "presence"
                                                                 << "u1=dnd,u2=idle";
        // The second create has the same id and is dropped.
        QTest::newRow("create appends, once per id")
            << QStringList{"MESSAGE_CREATE " + msg("m3", "ch1"),
                           "MESSAGE_CREATE " + msg("m3", "ch1")}
            << "messages:ch1"
            << "m1 👍:u3,m2,m3";
        // Events never create a message cache; only a load does.
        QTest::newRow("create for a channel never opened")
            << QStringList{"MESSAGE_CREATE " + msg("m9", "ch3")} << "messages:ch3"
            << "none";
        QTest::newRow("update replaces in place")
            << QStringList{"MESSAGE_UPDATE " +
                           msg("m1", "ch1", ",'editedAt':'2026-12-15T07:00:00.000Z'")}
            << "messages:ch1"
            << "m1*,m2";
        QTest::newRow("update of unknown message")
            << QStringList{"MESSAGE_UPDATE " + msg("m8", "ch1")} << "messages:ch1"
            << "m1 👍:u3,m2";
        QTest::newRow("update for a channel never opened")
            << QStringList{"MESSAGE_UPDATE " + msg("m1", "ch3")} << "messages:ch3"
            << "none";
        QTest::newRow("delete") << QStringList{"MESSAGE_DELETE {'id':'m1','channelId':'ch1'}"}
                                << "messages:ch1"
                                << "m2";
        QTest::newRow("delete for a channel never opened")
            << QStringList{"MESSAGE_DELETE {'id':'m1','channelId':'ch3'}"} << "messages:ch3"
            << "none";
        // A new user joins the end of an existing emoji's user list, while a new emoji adds an
        // entry after the others.
        QTest::newRow("reaction joins an emoji")
            << QStringList{"REACTION_ADD "
                           "{'channelId':'ch1','messageId':'m1','userId':'u1','emoji':'👍'}"}
            << "messages:ch1"
            << "m1 👍:u3+u1,m2";
        QTest::newRow("new emoji goes last")
            << QStringList{"REACTION_ADD "
                           "{'channelId':'ch1','messageId':'m1','userId':'u1','emoji':'🎉'}"}
            << "messages:ch1"
            << "m1 👍:u3 🎉:u1,m2";
        QTest::newRow("the same reaction twice counts once")
            << QStringList{"REACTION_ADD "
                           "{'channelId':'ch1','messageId':'m1','userId':'u3','emoji':'👍'}"}
            << "messages:ch1"
            << "m1 👍:u3,m2";
        // Removing the last user removes the whole emoji entry.
        QTest::newRow("last user removed drops the reaction")
            << QStringList{"REACTION_REMOVE "
                           "{'channelId':'ch1','messageId':'m1','userId':'u3','emoji':'👍'}"}
            << "messages:ch1"
            << "m1,m2";
        QTest::newRow("reaction on unknown message")
            << QStringList{"REACTION_ADD "
                           "{'channelId':'ch1','messageId':'zz','userId':'u1','emoji':'👍'}"}
            << "messages:ch1"
            << "m1 👍:u3,m2";
        // An unknown conversation is appended to the DM list and gets its own message list.
        QTest::newRow("dm for an unlisted conversation")
            << QStringList{"DM_MESSAGE_CREATE {'conv':{'id':'u1:u4','participantIds':['u1','u4']},"
                           "'message':{'id':'d7','authorId':'u4','content':'hey'}}"}
            << "dmConvs"
            << "u1:u2,u1:u4";
        QTest::newRow("dm starts the message list")
            << QStringList{"DM_MESSAGE_CREATE {'conv':{'id':'u1:u4'},'message':{'id':'d7'}}"}
            << "dm:u1:u4"
            << "d7";
        // The parentheses show the conversation's last message id; the listed conversation keeps
        // its place.
        QTest::newRow("dm to a listed conversation sets its last message in place")
            << QStringList{"DM_MESSAGE_CREATE {'conv':{'id':'u1:u2'},'message':{'id':'d8'}}"}
            << "dmConvs"
            << "u1:u2(d8)";
        QTest::newRow("presence") << QStringList{"PRESENCE_UPDATE {'userId':'u2','status':'dnd'}"}
                                  << "presence"
                                  << "u1=dnd,u2=dnd";
        // ch4 is appended; ch1 is already listed, so it keeps its position and no duplicate
        // appears.
        QTest::newRow("channel create, known id kept")
            << QStringList{"CHANNEL_CREATE "
                           "{'id':'ch4','communityId':'c1','name':'x','type':'text'}",
                           "CHANNEL_CREATE "
                           "{'id':'ch1','communityId':'c1','name':'renamed','type':'text'}"}
            << "channels"
            << "ch1,ch2,ch3,ch4";
        // u2 loses [mod] because the payload's roles are empty, and the replaced record moves
        // after c2/u1.
        QTest::newRow("member join replaces and moves to the end")
            << QStringList{"MEMBER_JOIN "
                           "{'communityId':'c1','member':{'userId':'u2','communityId':'c1','roles':"
                           "[],'user':{'id':'u2'}}}"}
            << "members"
            << "c1/u1,c2/u1,c1/u2";
        // Kicked or banned: the server no longer serves the community.
        QTest::newRow("member leave of the signed-in user drops the community")
            << QStringList{"MEMBER_LEAVE {'communityId':'c1','userId':'u1'}"} << "communities"
            << "c2=Retro";
        // The same leave also removes c1's channels ch1 and ch2 and, in the next row, every c1
        // member.
        QTest::newRow("member leave of the signed-in user drops its channels")
            << QStringList{"MEMBER_LEAVE {'communityId':'c1','userId':'u1'}"} << "channels"
            << "ch3";
        QTest::newRow("member leave of the signed-in user drops its members")
            << QStringList{"MEMBER_LEAVE {'communityId':'c1','userId':'u1'}"} << "members"
            << "c2/u1";
        QTest::newRow("member leave")
            << QStringList{"MEMBER_LEAVE {'communityId':'c1','userId':'u2'}"} << "members"
            << "c1/u1,c2/u1";
        QTest::newRow("community update in place; unknown ignored")
            << QStringList{"COMMUNITY_UPDATE {'id':'c1','name':'Ink Lab 2'}",
                           "COMMUNITY_UPDATE {'id':'c7','name':'x'}"}
            << "communities"
            << "c1=Ink Lab 2,c2=Retro";
        // u2 starts in ch2; a move removes its old state and appends the new one, so u2 ends up
        // after u1.
        QTest::newRow("voice move leaves one state at the end")
            << QStringList{"VOICE_STATE_UPDATE {'userId':'u1','channelId':'ch2'}",
                           "VOICE_STATE_UPDATE {'userId':'u2','channelId':'ch5','isMuted':true}"}
            << "voice"
            << "u1@ch2,u2@ch5(muted)";
        // A null channel removes the state.
        QTest::newRow("voice null channel leaves")
            << QStringList{"VOICE_STATE_UPDATE {'userId':'u2','channelId':null}"} << "voice"
            << "";
        // A missing channel keeps the user with an empty channel, so nothing prints between "@"
        // and the flags.
        QTest::newRow("voice absent channel is not a leave")
            << QStringList{"VOICE_STATE_UPDATE {'userId':'u2','isMuted':true}"} << "voice"
            << "u2@(muted)";
        // A later READY keeps message caches but replaces lists with what it carries; with no
        // channels in it, the channel list ends empty.
        QTest::newRow("second ready keeps caches")
            << QStringList{"READY {'communities':[{'id':'c2','name':'Retro'}]}"} << "messages:ch1"
            << "m1 👍:u3,m2";
        QTest::newRow("second ready replaces lists")
            << QStringList{"READY {'communities':[{'id':'c2','name':'Retro'}]}"} << "channels"
            << "";
        // An unknown op changes nothing.
        QTest::newRow("unknown op") << QStringList{"SOMETHING_NEW {'id':'c1'}"} << "communities"
                                    << "c1=Ink Lab,c2=Retro";
        // Ids sent as numbers match no string id, so neither m1 nor u2 is removed.
        QTest::newRow("numeric ids never match")
            << QStringList{"MESSAGE_DELETE {'id':1,'channelId':'ch1'}",
                           "MEMBER_LEAVE {'communityId':'c1','userId':2}"}
            << "members"
            << "c1/u1,c1/u2[mod],c2/u1";
    }
    void rules() {
        QFETCH(QStringList, events);
        QFETCH(QString, field);
        // Events apply in table order to the store that init built.
        for (const QString& e : events) {
            const qsizetype space = e.indexOf(' ');
            f->store.handleWSEvent(frame(e.left(space), e.mid(space + 1)));
        }
        // QTEST compares the dump with the row's expected column.
        QTEST(dumpField(f->store, field), "expected");
    }

    // removedFromCommunity fires only when the leaving user is the signed-in u1 and the community
    // is listed.
    void only_the_signed_in_users_own_leave_is_announced() {
        QSignalSpy removed(&f->store, &WorkspaceStore::removedFromCommunity);
        f->store.handleWSEvent(frame("MEMBER_LEAVE", "{'communityId':'c1','userId':'u2'}"));
        f->store.handleWSEvent(frame("MEMBER_LEAVE", "{'communityId':'c9','userId':'u1'}"));
        QCOMPARE(removed.count(), 0); // someone else; a community not listed
        f->store.handleWSEvent(frame("MEMBER_LEAVE", "{'communityId':'c2','userId':'u1'}"));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().first().toString(), QString("c2"));
    }

    // Trace: the cached ch1 adds no request; ch3 fails and adds one; failures are not cached, so
    // the second ch3 load adds another, giving before + 2.
    void history_is_fetched_once_and_again_after_a_failure() {
        const auto before = f->server.requests().size();
        QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok);
        QCOMPARE(f->server.requests().size(), before); // cached

        auto failed = net::testing::finished(f->store.loadMessages("ch3"));
        QCOMPARE(failed.error, QString("database is down"));
        QCOMPARE(dumpField(f->store, "messages:ch3"), QString("none"));
        net::testing::finished(f->store.loadMessages("ch3"));
        QCOMPARE(f->server.requests().size(), before + 2); // asked again
    }

    // Eleven notices arrive one second apart. After the last one, 1 s + 3999 ms = 4999 ms still
    // counts as typing, and the next millisecond reaches 5 s and expires it, which also drops the
    // ch1 key from typing(). Each notice signals, even for a user already typing.
    void typing_lives_five_seconds_after_the_last_notice() {
        QSignalSpy typed(&f->store, &WorkspaceStore::typingChanged);
        for (int second = 0; second <= 10; ++second) {
            f->store.handleWSEvent(frame("TYPING_START", "{'userId':'u2','channelId':'ch1'}"));
            QCOMPARE(f->store.typingUsers("ch1"), QStringList{"u2"});
            f->timers.advance(std::chrono::seconds(1));
            QCOMPARE(f->store.typingUsers("ch1"), QStringList{"u2"});
        }
        f->timers.advance(std::chrono::milliseconds(3999));
        QCOMPARE(f->store.typingUsers("ch1"), QStringList{"u2"});
        QVERIFY(f->store.typing().contains("ch1"));
        f->timers.advance(std::chrono::milliseconds(1));
        QVERIFY(f->store.typingUsers("ch1").isEmpty());
        QVERIFY(!f->store.typing().contains("ch1"));
        QCOMPARE(typed.count(), 12); // 11 notices and one expiry
    }

    // The join arrives as a frame, so the store fetches the community, its channels and its
    // categories from the service, and the test waits for communitiesChanged. The member entry
    // c9/u1 comes from the event itself.
    void own_join_fetches_the_community_but_not_its_members() {
        QSignalSpy communities(&f->store, &WorkspaceStore::communitiesChanged);
        f->store.handleWSEvent(frame(
            "MEMBER_JOIN",
            "{'communityId':'c9','member':{'userId':'u1','communityId':'c9','user':{'id':'u1'}}}"));
        QVERIFY(communities.wait(5000));
        QCOMPARE(dumpField(f->store, "communities"), QString("c1=Ink Lab,c2=Retro,c9=Book Nook"));
        QCOMPARE(dumpField(f->store, "channels"), QString("ch1,ch2,ch3,ch9"));
        QCOMPARE(dumpField(f->store, "members"), QString("c1/u1,c1/u2[mod],c2/u1,c9/u1"));
        for (const auto& r : f->server.requests())
            QVERIFY(r.target != "/api/communities/c9/members");
    }

    // c1 keeps its place and its listed name. Its channels and members are removed and the fetched
    // ones appended, so ch1 and ch7 follow ch3, and u5 follows c2/u1.
    void join_of_a_listed_community_keeps_it_and_replaces_its_lists() {
        QVERIFY(net::testing::finished(f->store.joinCommunity("c1")).ok);
        QCOMPARE(dumpField(f->store, "communities"), QString("c1=Ink Lab,c2=Retro"));
        QCOMPARE(dumpField(f->store, "channels"), QString("ch3,ch1,ch7"));
        QCOMPARE(dumpField(f->store, "categories"), QString(""));
        QCOMPARE(dumpField(f->store, "members"), QString("c2/u1,c1/u5"));
    }

    // c404 hits the not-scripted route; its error text comes back and no community is added.
    void failed_join_changes_nothing() {
        auto result = net::testing::finished(f->store.joinCommunity("c404"));
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QString("not scripted"));
        QCOMPARE(dumpField(f->store, "communities"), QString("c1=Ink Lab,c2=Retro"));
    }

    // u1 is put into ch3, a channel of c2, before leaving c2. The voice state and the ch1 message
    // cache survive, while c2's community, channel and member go.
    void leave_keeps_voice_states_and_caches() {
        f->store.handleWSEvent(frame("VOICE_STATE_UPDATE", "{'userId':'u1','channelId':'ch3'}"));
        QVERIFY(net::testing::finished(f->store.leaveCommunity("c2")).ok);
        QCOMPARE(dumpField(f->store, "communities"), QString("c1=Ink Lab"));
        QCOMPARE(dumpField(f->store, "channels"), QString("ch1,ch2"));
        QCOMPARE(dumpField(f->store, "members"), QString("c1/u1,c1/u2[mod]"));
        QCOMPARE(dumpField(f->store, "voice"), QString("u2@ch2,u1@ch3"));
        QCOMPARE(dumpField(f->store, "messages:ch1"), QString("m1 👍:u3,m2"));
    }

    void load_dm_sets_history_and_lists_the_conversation() {
        // The service returns the conversation and one message; the conversation id joins both
        // users as u1:u3.
        auto result = net::testing::finished(f->store.loadDM("u3"));
        QVERIFY(result.ok);
        QCOMPARE(dumpField(f->store, "dm:u1:u3"), QString("d1"));
        QCOMPARE(dumpField(f->store, "dmConvs"), QString("u1:u2,u1:u3"));
        net::testing::finished(f->store.loadDM("u3")); // fetches again, lists once
        QCOMPARE(dumpField(f->store, "dmConvs"), QString("u1:u2,u1:u3"));
    }

    // sendTyping never falls back to HTTP; with the fixture's gateway closed, it sends nothing.
    void typing_goes_out_on_the_gateway_only() {
        const auto before = f->server.requests().size();
        f->store.sendTyping("ch1"); // gateway not open: dropped quietly
        QCOMPARE(f->server.requests().size(), before);
    }
};

QTEST_GUILESS_MAIN(WorkspaceReducerTest)
#include "workspace_reducer_test.moc"
