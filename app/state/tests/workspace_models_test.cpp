/*
 * Checks that the list models over the workspace store report each change with the smallest
 * correct signal. Gateway frames go into the store through apply, and the model under test turns
 * the store's changes into row insert, remove or data-change signals. ModelLog records those
 * signals as short texts, and QSignalSpy captures them with their role lists. A
 * QAbstractItemModelTester on each model catches inconsistent signals, and every slot starts from
 * a fresh fixture whose scripted server returns two messages in ch1.
 */
#include "api_test_support.h"
#include "state/models/community_member_model.h"
#include "state/models/conversation_model.h"
#include "state/models/workspace_models.h"
#include "workspace_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::state;
using namespace tavro::state::testing;

namespace {

// Every signal a model sends, as short texts: "+2..2" inserted, "-0..0"
// removed, "~1" changed, "reset".
struct ModelLog {
    // Entries keep the order the model emits in, and tests compare the whole list, so one extra or
    // missing signal fails.
    QStringList entries;
    // The lambdas capture this without a context object, so the log must stay alive as long as the
    // model can still emit to it.
    explicit ModelLog(QAbstractItemModel* m) {
        QObject::connect(m, &QAbstractItemModel::rowsInserted, [this](auto, int a, int b) {
            entries << QString("+%1..%2").arg(a).arg(b);
        });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, [this](auto, int a, int b) {
            entries << QString("-%1..%2").arg(a).arg(b);
        });
        // Only the top-left row is kept, so a change over rows 0..1 logs as "~0", the same as a
        // one-row change.
        QObject::connect(
            m, &QAbstractItemModel::dataChanged,
            [this](const QModelIndex& a, auto, auto) { entries << QString("~%1").arg(a.row()); });
        QObject::connect(m, &QAbstractItemModel::modelReset, [this] { entries << "reset"; });
    }
};

} // namespace

class WorkspaceModelsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<WorkspaceFixture> f;

    // Feeds the frame to the store as if the gateway had delivered it; models see the change only
    // through the store's signals.
    void apply(const QString& op, const QString& payload) {
        f->store.handleWSEvent(frame(op, payload));
    }

private slots:
    // The replace turns the single-quoted text built by WorkspaceFixture::message into JSON; every
    // request gets the same two-message answer, whatever its target.
    void init() {
        f = std::make_unique<WorkspaceFixture>();
        f->server.answer([](const auto&) {
            return net::testing::ScriptedReply{
                200, QString("[" + WorkspaceFixture::message("m1", "ch1") + "," +
                             WorkspaceFixture::message("m2", "ch1") + "]")
                         .replace('\'', '"')
                         .toUtf8()};
        });
        f->ready();
    }
    void cleanup() { f.reset(); }

    void message_model_makes_one_call_per_change() {
        using Model = ConversationModel<net::Message>;
        Model model(f->store.channelMessages());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The key is set before any history exists, so the model is empty and not loaded until
        // loadMessages finishes.
        model.setConversationKey("ch1");
        QVERIFY(!model.loaded());
        // The log is attached after the key is set, so its first entry is the reset caused by the
        // load filling rows 0 and 1.
        ModelLog log(&model);
        QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok);
        QVERIFY(model.loaded());
        QCOMPARE(model.rowCount(), 2);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Trace: m3 appends at row 2 (+2..2); the ch3 message is ignored; the reaction on m2
        // changes row 1; the edit of m1 changes row 0; deleting m1 removes row 0, and m2, now at
        // row 0, is then changed again.
        apply("MESSAGE_CREATE", WorkspaceFixture::message("m3", "ch1"));
        apply("MESSAGE_CREATE", WorkspaceFixture::message("x1", "ch3")); // other channel
        apply("REACTION_ADD", "{'channelId':'ch1','messageId':'m2','userId':'u1','emoji':'👍'}");
        apply("MESSAGE_UPDATE", WorkspaceFixture::message("m1", "ch1"));
        apply("MESSAGE_DELETE", "{'id':'m1','channelId':'ch1'}");
        // The message after a removed one may start or leave a group: "~0".
        QCOMPARE(log.entries, (QStringList{"reset", "+2..2", "~1", "~0", "-0..0", "~0"}));

        // Spy entry 0 is the reaction, 1 the edit and 2 the regrouping after the delete; argument
        // 2 of dataChanged is the role list.
        const QList<int> reactionRoles = changed.at(0).at(2).value<QList<int>>();
        QCOMPARE(reactionRoles, (QList<int>{model.roleOf("reactions"), Model::RecordRole}));
        QVERIFY(changed.at(1).at(2).value<QList<int>>().isEmpty()); // an edit touches everything

        // The rows are now m2 and m3.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(changed.at(2).at(2).value<QList<int>>(), QList<int>{Model::GroupedRole});
        QCOMPARE(model.data(model.index(0), model.roleOf("id")).toString(), QString("m2"));
        const auto reactions = model.data(model.index(0), model.roleOf("reactions")).toList();
        QCOMPARE(reactions.size(), 1);
        QCOMPARE(reactions.first().value<net::Reaction>().userIds, QStringList{"u1"});
        QCOMPARE(model.data(model.index(1), model.roleOf("content")).toString(), QString("hi m3"));
    }

    void record_models_follow_their_filter() {
        MemberListModel members(&f->store);
        members.setFilter("c1");
        QAbstractItemModelTester tester(&members,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ChannelListModel channels(&f->store);
        channels.setFilter("c1");
        ModelLog memberLog(&members), channelLog(&channels);
        QCOMPARE(members.rowCount(), 2);

        // u1 joins again (moves to the end), u9 is new, u2 becomes mod-less.
        apply(
            "MEMBER_JOIN",
            "{'communityId':'c1','member':{'userId':'u1','communityId':'c1','user':{'id':'u1'}}}");
        apply(
            "MEMBER_JOIN",
            "{'communityId':'c1','member':{'userId':'u9','communityId':'c1','user':{'id':'u9'}}}");
        f->store.setMemberRoles("c1", "u2", {});
        apply(
            "MEMBER_JOIN",
            "{'communityId':'c2','member':{'userId':'u9','communityId':'c2','user':{'id':'u9'}}}");
        apply("CHANNEL_CREATE", "{'id':'ch8','communityId':'c2','name':'x','type':'text'}");
        apply("CHANNEL_CREATE", "{'id':'ch9','communityId':'c1','name':'y','type':'text'}");

        // Trace for members u1, u2: u1 rejoining is removed from row 0 and appended at row 1; u9
        // appends at row 2; u2's role change shows at its new row 0. u9 joining c2 and ch8 in c2
        // are filtered out, so the channel log only holds ch9 at row 2.
        QCOMPARE(memberLog.entries, (QStringList{"-0..0", "+1..1", "+2..2", "~0"}));
        QCOMPARE(channelLog.entries, (QStringList{"+2..2"}));
        const QHash<int, QByteArray> roles = members.roleNames();
        const int userIdRole = roles.key("userId");
        QCOMPARE(members.data(members.index(2), userIdRole).toString(), QString("u9"));
        // Besides one role per field, the role names include a record role.
        QVERIFY(roles.values().contains("record"));

        // READY with a different order resets nothing that can be kept.
        apply("READY",
              "{'channels':[{'id':'ch2','communityId':'c1'},{'id':'ch1','communityId':'c1'}]}");
        // The second READY lists only ch2 and ch1, so ch9 is gone and the rows follow READY's
        // order.
        QCOMPARE(channels.rowCount(), 2);
        QCOMPARE(channels.data(channels.index(0), channels.roleNames().key("id")).toString(),
                 QString("ch2"));
    }

    void member_model_changes_one_row_for_a_presence_update() {
        CommunityMemberModel members(&f->store);
        QAbstractItemModelTester tester(&members,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(members.rowCount(), 0); // no community, no rows
        members.setFilter("c1");
        QCOMPARE(members.rowCount(), 2);
        // Builds text such as "idle+online": the status, then + or - for the online flag, then the
        // section name.
        const auto status = [&](int row) {
            return members.data(members.index(row), CommunityMemberModel::StatusRole).toString() +
                   (members.data(members.index(row), CommunityMemberModel::OnlineRole).toBool()
                        ? "+"
                        : "-") +
                   members.data(members.index(row), CommunityMemberModel::SectionRole).toString();
        };
        // u1's last listing (in c2) says dnd: not online.
        QCOMPARE(status(0), QString("dnd-offline"));
        QCOMPARE(status(1), QString("idle+online")); // idle counts as online

        QSignalSpy changed(&members, &QAbstractItemModel::dataChanged);
        ModelLog log(&members);
        // u2 is row 1, and only the presence roles change, in a single signal.
        apply("PRESENCE_UPDATE", "{'userId':'u2','status':'dnd'}");
        apply("PRESENCE_UPDATE", "{'userId':'u7','status':'online'}"); // not a member here
        QCOMPARE(log.entries, QStringList{"~1"});
        QCOMPARE(changed.first().at(2).value<QList<int>>(), CommunityMemberModel::presenceRoles());
        QCOMPARE(status(1), QString("dnd-offline"));

        // READY: every row's presence at once, in one call.
        apply("READY", WorkspaceFixture::readyPayload());
        // ModelLog keeps only the top-left row, so one change spanning every row still shows as
        // "~0".
        QCOMPARE(log.entries, (QStringList{"~1", "~0"}));
        QCOMPARE(members.data(members.index(0), members.roleNames().key("displayName")),
                 QVariant(QString()));
    }
};

QTEST_GUILESS_MAIN(WorkspaceModelsTest)
#include "workspace_models_test.moc"
