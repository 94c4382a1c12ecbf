// Two signed-in clients against a real tavro-server: what one does, the
// other's workspace store shows, through the gateway alone.
#include "api_test_support.h"
#include "net/api/api_call.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/records/community.h"
#include "net/records/direct_message.h"
#include "net/secrets/secret_store.h"
#include "net/time/qt_timer_source.h"
#include "server_process.h"
#include "state/workspace_store.h"
#include "store_client.h"
#include "test_account.h"

#include <QTest>
#include <memory>

using namespace tavro;

namespace {

using Client = e2e::StoreClient;

// Maya and Jonas, verified and signed in; false (with the step that failed
// logged) when either could not be made.
bool createAccounts(const e2e::ServerProcess& server, e2e::TestAccount& maya,
                    e2e::TestAccount& jonas) {
    // One message slot serves both accounts; because Jonas is only attempted once Maya exists,
    // whatever it holds on failure comes from the first step that went wrong.
    QString failure;
    maya = e2e::TestAccount::create(server, "maya", &failure);
    if (!maya.user.id.isEmpty()) jonas = e2e::TestAccount::create(server, "jonas", &failure);
    // An empty user id is the only failure signal used here, so a failed or skipped creation for
    // either account ends setup.
    if (maya.user.id.isEmpty() || jonas.user.id.isEmpty()) {
        qWarning("account setup failed: %s", qPrintable(failure));
        return false;
    }
    return true;
}

bool bothOpen(const Client& a, const Client& b) {
    // qWaitFor keeps processing events while it polls, which lets both gateway handshakes
    // progress; it gives false if either client is not Open within 10 seconds.
    return QTest::qWaitFor(
        [&] {
            return a.gateway.state() == net::GatewayClient::State::Open &&
                   b.gateway.state() == net::GatewayClient::State::Open;
        },
        10000);
}

} // namespace

class WorkspaceTwoClientsTest : public QObject {
    Q_OBJECT
private slots:
    void each_change_reaches_the_other_store() {
        e2e::ServerProcess server;
        // Each test starts its own server, so accounts and communities never carry over between
        // the two tests.
        QVERIFY2(server.started(), qPrintable(server.errors()));
        e2e::TestAccount maya, jonas;
        QVERIFY(createAccounts(server, maya, jonas));
        // Both clients talk to the same server, one as Maya and one as Jonas; everything below
        // compares what one does with what the other's store shows.
        Client a(server, maya), b(server, jonas);
        QVERIFY(bothOpen(a, b));

        // Maya creates a public community; Jonas joins it.
        auto created = net::testing::finished(a.store.createCommunity("Ink Lab", "Sketches", true));
        QVERIFY2(created.ok, qPrintable(created.error));
        // The community id comes from the creation response body, not from Maya's store, and
        // Jonas's join uses it.
        const QString communityId = created.object().value("id").toString();
        QCOMPARE(a.store.communities().size(), 1);
        // Creating a community already gives Maya at least one channel; the first one becomes the
        // channel for every message step below.
        QVERIFY(!a.store.channels().isEmpty());
        const QString channelId = a.store.channels().first().id;
        auto joined = net::testing::finished(b.store.joinCommunity(communityId));
        QVERIFY2(joined.ok, qPrintable(joined.error));
        QCOMPARE(b.store.communities().first().name, QString("Ink Lab"));
        // Maya's store hears of the new member.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Maya did nothing here, so Jonas can only appear in her member list through a
                // gateway event.
                return std::any_of(a.store.members().cbegin(), a.store.members().cend(),
                                   [&](const auto& m) { return m.userId == jonas.user.id; });
            },
            5000));

        // History is loaded on both sides first, so the later counts start from a known empty
        // channel (Jonas sees 0).
        QVERIFY(net::testing::finished(a.store.loadMessages(channelId)).ok);
        QVERIFY(net::testing::finished(b.store.loadMessages(channelId)).ok);
        QCOMPARE(b.history(channelId).size(), 0);

        // Send: both stores get it, the sender's from the event too.
        QVERIFY(net::testing::finished(a.store.sendMessage(channelId, "  first sketch  ")).ok);
        // Maya's count must reach exactly 1, not 2, so the copy echoed back by the event must not
        // duplicate her own. The stored text is "first sketch": the surrounding spaces are
        // stripped.
        QVERIFY(QTest::qWaitFor(
            [&] { return b.history(channelId).size() == 1 && a.history(channelId).size() == 1; },
            5000));
        // The message is read from Jonas's store, so its id is the one the server assigned, and
        // the reply, edit, reaction and delete steps all use that id.
        const net::Message sent = b.history(channelId).first();
        QCOMPARE(sent.content, QString("first sketch"));
        QCOMPARE(sent.authorId, maya.user.id);

        // Reply from Jonas carries the answered message.
        QVERIFY(net::testing::finished(b.store.sendMessage(channelId, "nice", sent.id)).ok);
        QVERIFY(QTest::qWaitFor([&] { return a.history(channelId).size() == 2; }, 5000));
        // Maya never loaded the reply, so its quoted parent must arrive inside the event itself,
        // with the parent's content.
        QVERIFY(a.history(channelId).last().replyTo.has_value());
        QCOMPARE(a.history(channelId).last().replyTo->content, QString("first sketch"));

        // Edit.
        QVERIFY(
            net::testing::finished(a.api.editMessage(channelId, sent.id, "first sketch, v2")).ok);
        // The edit goes through the raw API rather than the store, so Jonas's copy changes only
        // through the gateway event.
        QVERIFY(QTest::qWaitFor(
            [&] { return b.history(channelId).first().content == "first sketch, v2"; }, 5000));
        QVERIFY(b.history(channelId).first().isEdited());

        // React and take it back.
        QVERIFY(net::testing::finished(a.api.addReaction(channelId, sent.id, "👍")).ok);
        QVERIFY(QTest::qWaitFor([&] { return !b.history(channelId).first().reactions.isEmpty(); },
                                5000));
        QCOMPARE(b.history(channelId).first().reactions.first().emoji, QString("👍"));
        // Maya is the only one who reacted, so the reaction's user list must hold exactly her id.
        QCOMPARE(b.history(channelId).first().reactions.first().userIds, QStringList{maya.user.id});
        QVERIFY(net::testing::finished(a.api.removeReaction(channelId, sent.id, "👍")).ok);
        // After removal the reaction entry is gone completely, not left behind with an empty user
        // list.
        QVERIFY(QTest::qWaitFor([&] { return b.history(channelId).first().reactions.isEmpty(); },
                                5000));

        // Typing shows on the other side only.
        a.store.sendTyping(channelId);
        QVERIFY(QTest::qWaitFor(
            [&] { return b.store.typingUsers(channelId) == QStringList{maya.user.id}; }, 5000));
        // The sender's own typing never lists her, even though she started it.
        QVERIFY(a.store.typingUsers(channelId).isEmpty());

        // Delete.
        QVERIFY(net::testing::finished(a.api.deleteMessage(channelId, sent.id)).ok);
        // After the delete only Jonas's reply is left, which is why his first message is now
        // "nice".
        QVERIFY(QTest::qWaitFor([&] { return b.history(channelId).size() == 1; }, 5000));
        QCOMPARE(b.history(channelId).first().content, QString("nice"));
        // Maya's store must drop the message too, even though the delete went through the API and
        // not through her store.
        QVERIFY(QTest::qWaitFor([&] { return a.history(channelId).size() == 1; }, 5000));

        // Presence: Jonas leaves; Maya's store sees him offline.
        b.gateway.disconnect();
        // Only Jonas's gateway is closed; his client object still exists, so the Offline status
        // must come from the server's presence event.
        QVERIFY(QTest::qWaitFor(
            [&] { return a.store.presence().value(jonas.user.id) == net::PresenceStatus::Offline; },
            5000));
    }

    // An invite brings Jonas in; then the two write directly, and a fresh
    // connection lists the conversation with its last message.
    void invite_then_direct_messages() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        e2e::TestAccount maya, jonas;
        QVERIFY(createAccounts(server, maya, jonas));
        Client a(server, maya), b(server, jonas);
        QVERIFY(bothOpen(a, b));

        // Before sharing a community there is no conversation to open.
        QVERIFY(!net::testing::finished(b.store.sendDM(maya.user.id, "hello?")).ok);

        // This community is private (false) and has an empty description, so Jonas can only get in
        // through an invite.
        auto created = net::testing::finished(a.store.createCommunity("Quiet Room", "", false));
        QVERIFY2(created.ok, qPrintable(created.error));
        const QString communityId = created.object().value("id").toString();
        auto invited = net::testing::finished(a.api.createInvite(communityId));
        QVERIFY2(invited.ok, qPrintable(invited.error));
        const auto invite = net::Invite::fromJson(invited.object());
        QVERIFY(!invite.code.isEmpty());

        // Jonas can preview the invite by its code alone before joining; the member count of 1 is
        // just Maya.
        auto preview = net::testing::finished(b.api.invite(invite.code));
        QVERIFY2(preview.ok, qPrintable(preview.error));
        QCOMPARE(preview.object().value("community").toObject().value("name").toString(),
                 QString("Quiet Room"));
        QCOMPARE(preview.object().value("memberCount").toInt(), 1);
        auto accepted = net::testing::finished(b.api.acceptInvite(invite.code));
        QVERIFY2(accepted.ok, qPrintable(accepted.error));
        // Jonas's own MEMBER_JOIN loads the community into his store.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return b.store.communities().size() == 1 &&
                       b.store.communities().first().id == communityId;
            },
            5000));

        // Direct messages reach both stores under the id both sides compute.
        const QString conversationId = net::dmConversationId(maya.user.id, jonas.user.id);
        // Messages go both ways, so each store receives one of its own and one from the other
        // side.
        QVERIFY(net::testing::finished(a.store.sendDM(jonas.user.id, "welcome in")).ok);
        QVERIFY(net::testing::finished(b.store.sendDM(maya.user.id, "thanks!")).ok);
        // dmMessages gives a null pointer until the store knows the conversation, so it is checked
        // before reading the size.
        auto received = [&](const Client& c) {
            const auto* list = c.store.dmMessages(conversationId);
            return list && list->size() == 2;
        };
        QVERIFY(QTest::qWaitFor([&] { return received(a) && received(b); }, 5000));
        // The first entry is Maya's message because it was sent first; the last entry in Maya's
        // list is Jonas's reply.
        QCOMPARE(b.store.dmMessages(conversationId)->first().content, QString("welcome in"));
        QCOMPARE(a.store.dmMessages(conversationId)->last().authorId, jonas.user.id);

        // History and the conversation list after a fresh connection.
        Client again(server, jonas);
        // A third client, signed in as Jonas, must be given the conversation list by the server on
        // connect, since it has sent nothing itself; that can take up to 10 seconds.
        QVERIFY(QTest::qWaitFor([&] { return again.store.dmConvs().size() == 1; }, 10000));
        const net::DmConversation conv = again.store.dmConvs().first();
        QCOMPARE(conv.id, conversationId);
        QVERIFY(conv.lastMessage.has_value());
        // The last message is "thanks!", the later of the two.
        QCOMPARE(conv.lastMessage->content, QString("thanks!"));
        // History is loaded by the other user's id, yet it is stored under the shared conversation
        // id, which then holds both messages.
        QVERIFY(net::testing::finished(again.store.loadDM(maya.user.id)).ok);
        QCOMPARE(again.store.dmMessages(conversationId)->size(), 2);
    }
};

// The test needs an event loop but no windows, so it runs under a GUI-less application.
QTEST_GUILESS_MAIN(WorkspaceTwoClientsTest)
#include "workspace_two_clients_test.moc"
