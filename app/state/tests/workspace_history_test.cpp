// Histories across the races the gateway allows: events while a channel's
// first fetch is on its way, a re-identification after missed events, older
// pages, and a sign-out with a fetch in flight.
#include "api_test_support.h"
#include "workspace_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::state;
using namespace tavro::state::testing;

namespace {

QByteArray json(QString text) {
    return text.replace('\'', '"').toUtf8();
}

QString messages(const QStringList& ids, const QString& channel = "ch1") {
    QStringList out;
    for (const auto& id : ids)
        out << WorkspaceFixture::message(id, channel);
    return "[" + out.join(',') + "]";
}

} // namespace

class WorkspaceHistoryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<WorkspaceFixture> f;
    QString answer; // what GET /api/channels/ch1/messages answers now
    QStringList targets;

    void apply(const QString& op, const QString& payload) {
        f->store.handleWSEvent(frame(op, payload));
    }

private slots:
    void init() {
        f = std::make_unique<WorkspaceFixture>();
        targets.clear();
        answer = messages({"m1", "m2"});
        f->server.answer([this](const net::testing::SeenRequest& request) {
            targets << QString::fromUtf8(request.target);
            return net::testing::ScriptedReply{200, json(answer)};
        });
        f->ready();
    }
    void cleanup() { f.reset(); }

    void events_during_the_first_fetch_are_kept() {
        net::ApiCall* loading = f->store.loadMessages("ch1");
        // The server answered before these happened; the answer is still on its way.
        apply("MESSAGE_CREATE", WorkspaceFixture::message("m3", "ch1"));
        apply("REACTION_ADD", "{'channelId':'ch1','messageId':'m1','userId':'u1','emoji':'👍'}");
        apply("MESSAGE_DELETE", "{'id':'m2','channelId':'ch1'}");
        apply("MESSAGE_CREATE", WorkspaceFixture::message("x1", "ch3")); // never opened: dropped
        QVERIFY(!f->store.messages("ch1"));
        QVERIFY(net::testing::finished(loading).ok);
        QCOMPARE(dumpField(f->store, "messages:ch1"), QString("m1 👍:u1,m3"));
        QCOMPARE(dumpField(f->store, "messages:ch3"), QString("none"));
    }

    void a_second_opening_while_fetching_waits_for_the_same_answer() {
        net::ApiCall* first = f->store.loadMessages("ch1");
        net::ApiCall* second = f->store.loadMessages("ch1");
        const auto results = net::testing::allFinished({first, second});
        QVERIFY(results[0].ok && results[1].ok);
        QCOMPARE(targets.size(), 1);
    }

    void re_identification_merges_missed_messages() {
        QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok);
        QVERIFY(
            net::testing::finished(f->store.loadMessages("ch1")).ok); // cached: not fetched again
        QCOMPARE(targets.size(), 1);
        apply("MESSAGE_CREATE", WorkspaceFixture::message("m3", "ch1"));

        // While away: m2 edited, m4 and m5 posted. The server's window no
        // longer holds m1; m1 stays, since it went by no event of its own.
        answer = "[" +
                 WorkspaceFixture::message("m2", "ch1", ",'editedAt':'2026-12-15T07:00:00.000Z'") +
                 "," + WorkspaceFixture::message("m3", "ch1") + "," +
                 WorkspaceFixture::message("m4", "ch1") + "," +
                 WorkspaceFixture::message("m5", "ch1") + "]";
        QSignalSpy resynced(&f->store, &WorkspaceStore::resynced);
        f->ready();
        QCOMPARE(resynced.count(), 1);
        QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok);
        QCOMPARE(targets.size(), 2);
        QCOMPARE(dumpField(f->store, "messages:ch1"), QString("m1,m2*,m3,m4,m5"));
    }

    void older_pages_go_before_without_duplicates() {
        answer = messages({"m60", "m61"});
        QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok);
        QVERIFY(f->store.hasOlderMessages("ch1"));

        QStringList page;
        for (int i = 10; i < 60; ++i)
            page << QString("m%1").arg(i);
        answer = messages(page + QStringList{"m60"}); // one overlaps what is cached
        QVERIFY(net::testing::finished(f->store.loadOlderMessages("ch1")).ok);
        QVERIFY(targets.last().endsWith("/api/channels/ch1/messages?before=m60&limit=50"));
        QCOMPARE(f->store.messages("ch1")->size(), 52);
        QCOMPARE(f->store.messages("ch1")->first().id, QString("m10"));
        QVERIFY(f->store.hasOlderMessages("ch1")); // a full page: there may be more

        answer = messages({"m1", "m2"});
        QVERIFY(net::testing::finished(f->store.loadOlderMessages("ch1")).ok);
        QVERIFY(targets.last().contains("before=m10"));
        QCOMPARE(dumpField(f->store, "messages:ch1").section(',', 0, 2), QString("m1,m2,m10"));
        QVERIFY(!f->store.hasOlderMessages("ch1")); // a short page was the last
        const int asked = int(targets.size());
        QVERIFY(net::testing::finished(f->store.loadOlderMessages("ch1")).ok);
        QCOMPARE(targets.size(), asked);
    }

    void sign_out_drops_answers_to_earlier_requests() {
        net::ApiCall* loading = f->store.loadMessages("ch1");
        f->store.forgetConversations();
        QVERIFY(!net::testing::finished(loading).ok);
        QTest::qWait(50); // the server's answer arrives and must change nothing
        QCOMPARE(dumpField(f->store, "messages:ch1"), QString("none"));
    }
};

QTEST_GUILESS_MAIN(WorkspaceHistoryTest)
#include "workspace_history_test.moc"
