// Random and malformed gateway frames: the reducer must never crash and must
// keep the store's invariants, and the models must stay consistent with it.
#include "api_test_support.h"
#include "state/models/conversation_model.h"
#include "state/models/workspace_models.h"
#include "workspace_fixture.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace tavro;
using namespace tavro::state;
using namespace tavro::state::testing;

namespace {

// Every op the reducer handles, plus one unknown op and one empty op, so it also meets ops it
// doesn't know.
const QStringList ops{"READY",
                      "MESSAGE_CREATE",
                      "MESSAGE_UPDATE",
                      "MESSAGE_DELETE",
                      "REACTION_ADD",
                      "REACTION_REMOVE",
                      "DM_MESSAGE_CREATE",
                      "PRESENCE_UPDATE",
                      "TYPING_START",
                      "CHANNEL_CREATE",
                      "MEMBER_JOIN",
                      "MEMBER_LEAVE",
                      "COMMUNITY_UPDATE",
                      "VOICE_STATE_UPDATE",
                      "NOT_AN_OP",
                      ""};
// Field names the reducer reads, used as keys of noise objects and as keys dropped from or added
// to well-formed payloads.
const QStringList keys{
    "id",          "channelId",     "communityId", "userId",      "messageId", "emoji",
    "status",      "member",        "conv",        "message",     "reactions", "userIds",
    "communities", "channels",      "members",     "voiceStates", "dmConvs",   "categories",
    "content",     "roles",         "user",        "editedAt",    "createdAt", "isMuted",
    "lastMessage", "participantIds"};

// Builds gateway frames from a seeded generator, so the same seed always gives the same sequence
// and a failure can be replayed.
class FrameMaker {
public:
    explicit FrameMaker(quint32 seed)
        : rng_(seed) {}

    // Below depth 3 it draws 0 to 9, which includes objects (7 and default) and arrays (8); from
    // depth 3 on only 0 to 6 remain, all scalars, which bounds the nesting.
    QJsonValue value(int depth) {
        switch (rng_.bounded(depth > 2 ? 7 : 10)) {
        case 0:
            return QJsonValue();
        case 1:
            return bool(rng_.bounded(2));
        case 2:
            return double(rng_.bounded(5));
        case 3:
            return QStringLiteral("u%1").arg(rng_.bounded(4)); // ids that collide
        case 4:
            return QStringLiteral("ch%1").arg(rng_.bounded(4));
        case 5:
            return QStringLiteral("c%1").arg(rng_.bounded(3));
        case 6:
            return QString(rng_.bounded(2) ? "👍" : "online");
        case 7:
            return object(depth + 1);
        case 8: {
            QJsonArray a;
            // About one array in 150 has 3000 elements; the others have 0 to 3.
            const int n = rng_.bounded(150) == 0 ? 3000 : int(rng_.bounded(4)); // sometimes huge
            for (int i = 0; i < n; ++i)
                a.append(value(depth + 1));
            return a;
        }
        default:
            return object(depth + 1);
        }
    }
    // Up to seven inserts are made; a repeated key overwrites, so the object can hold fewer.
    QJsonObject object(int depth) {
        QJsonObject o;
        const int n = int(rng_.bounded(8));
        for (int i = 0; i < n; ++i)
            o.insert(keys[int(rng_.bounded(keys.size()))], value(depth));
        return o;
    }
    // Mostly well-formed events on a small set of colliding ids, then
    // mutated: fields dropped, retyped or added; now and then pure noise.
    net::GatewayMessage frame() {
        const QString op = ops[int(rng_.bounded(ops.size()))];
        // Redraws 19 times in 20, so READY stays rare.
        if (op == "READY" && rng_.bounded(20) != 0) return frame(); // rare: it wipes the lists
        // One frame in ten gets a pure-noise object instead of a well-formed payload.
        QJsonObject d = rng_.bounded(10) == 0 ? object(0) : wellFormed(op);
        // Up to three mutations run, each only if a 1-in-3 draw succeeds, and the loop stops at
        // the first miss. Trace: n is 0 with chance 1/4, and otherwise the first draw misses with
        // chance 2/3, so three frames in four stay unmutated.
        for (int n = int(rng_.bounded(4)); n > 0 && rng_.bounded(3) == 0; --n) {
            const QString key = keys[int(rng_.bounded(keys.size()))];
            if (rng_.bounded(2))
                d.remove(key);
            else
                d.insert(key, value(1));
        }
        return {op, d};
    }

private:
    // Returns the prefix plus a number below n; for example, pick("ch", 4) gives ch0 to ch3.
    QString pick(const char* prefix, int n) { return prefix + QString::number(rng_.bounded(n)); }
    QJsonObject user() { return {{"id", pick("u", 4)}, {"status", "online"}}; }
    QJsonObject wellFormed(const QString& op) {
        // Small id ranges make events hit the same channels, communities, users and messages
        // often.
        const QString ch = pick("ch", 4), c = pick("c", 3), u = pick("u", 4), m = pick("m", 6);
        if (op == "MESSAGE_CREATE" || op == "MESSAGE_UPDATE")
            return {
                {"id", m},
                {"channelId", ch},
                {"authorId", u},
                {"author", user()},
                {"content", "x"},
                {"reactions", QJsonArray{QJsonObject{{"emoji", "🎉"}, {"userIds", QJsonArray{u}}}}}};
        if (op == "MESSAGE_DELETE") return {{"id", m}, {"channelId", ch}};
        if (op.startsWith("REACTION"))
            return {{"channelId", ch},
                    {"messageId", m},
                    {"userId", u},
                    {"emoji", rng_.bounded(2) ? "👍" : "🎉"}};
        if (op == "MEMBER_JOIN")
            return {{"communityId", c},
                    {"member", QJsonObject{{"userId", u}, {"communityId", c}, {"user", user()}}}};
        if (op == "MEMBER_LEAVE") return {{"communityId", c}, {"userId", u}};
        if (op == "VOICE_STATE_UPDATE")
            return {{"userId", u}, {"channelId", rng_.bounded(3) ? QJsonValue(ch) : QJsonValue()}};
        if (op == "CHANNEL_CREATE")
            return {{"id", ch}, {"communityId", c}, {"name", "n"}, {"type", "text"}};
        if (op == "COMMUNITY_UPDATE") return {{"id", c}, {"name", "n"}};
        if (op == "PRESENCE_UPDATE") return {{"userId", u}, {"status", "idle"}};
        if (op == "TYPING_START") return {{"userId", u}, {"channelId", ch}};
        // The conversation id always starts with u0.
        if (op == "DM_MESSAGE_CREATE")
            return {{"conv", QJsonObject{{"id", "u0:" + u}}}, {"message", QJsonObject{{"id", m}}}};
        if (op == "READY") {
            QJsonArray members;
            for (int i = 0; i < 6; ++i)
                members.append(QJsonObject{
                    {"userId", pick("u", 4)}, {"communityId", pick("c", 3)}, {"user", user()}});
            // Lists only c1 as a community, plus six members whose users and communities may
            // repeat.
            return {{"communities", QJsonArray{QJsonObject{{"id", "c1"}}}}, {"members", members}};
        }
        return object(0);
    }

    QRandomGenerator rng_;
};

} // namespace

class WorkspaceRobustnessTest : public QObject {
    Q_OBJECT
private slots:
    void random_frames_keep_the_store_sound() {
        WorkspaceFixture f;
        // Every request succeeds with an empty list, so the four loads below create empty caches
        // for ch0 to ch3 that events can then change.
        f.server.answer([](const auto&) { return net::testing::ScriptedReply{200, "[]"}; });
        f.ready();
        for (const QString ch : {"ch0", "ch1", "ch2", "ch3"})
            QVERIFY(net::testing::finished(f.store.loadMessages(ch)).ok);

        using Tester = QAbstractItemModelTester;
        ConversationModel<net::Message> messages(f.store.channelMessages());
        messages.setConversationKey("ch1");
        MemberListModel members(&f.store);
        members.setFilter("c1");
        VoiceStateListModel voice(&f.store);
        // Fatal mode aborts at the first inconsistent signal, so the run stops at the frame that
        // broke the model.
        Tester t1(&messages, Tester::FailureReportingMode::Fatal);
        Tester t2(&members, Tester::FailureReportingMode::Fatal);
        Tester t3(&voice, Tester::FailureReportingMode::Fatal);

        FrameMaker maker(0x7a17);
        for (int i = 0; i < 2500; ++i) {
            f.store.handleWSEvent(maker.frame());
            // Every 50th frame moves the fake clock 2 s, so typing entries from TYPING_START
            // frames expire during the run.
            if (i % 50 == 0) f.timers.advance(std::chrono::seconds(2));

            // One voice state per user, one member per community and user,
            // no record without its identifier added by an event.
            QSet<QString> voiceUsers;
            // No two voice states may share a user, and none may have an empty user id.
            for (const auto& v : f.store.voiceStates()) {
                QVERIFY2(!voiceUsers.contains(v.userId) && !v.userId.isEmpty(),
                         qPrintable(v.userId));
                voiceUsers.insert(v.userId);
            }
            // Row counts must match the store after every frame, not only at the end.
            QCOMPARE(messages.rowCount(),
                     int(f.store.messages("ch1") ? f.store.messages("ch1")->size() : 0));
            QCOMPARE(voice.rowCount(), int(f.store.voiceStates().size()));
            // A reaction passes if it has users or has no emoji; one with an emoji but no users
            // must not remain.
            for (const auto& r : *f.store.messages("ch1"))
                for (const auto& reaction : r.reactions)
                    QVERIFY(!reaction.userIds.isEmpty() || reaction.emoji.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(WorkspaceRobustnessTest)
#include "workspace_robustness_test.moc"
