// Histories across the races the gateway allows: events while a channel's
// first fetch is on its way, a re-identification after missed events, older
// pages, and a sign-out with a fetch in flight.
#include "api_test_support.h"
#include "workspace_fixture.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace tavro;
using namespace tavro::state;
using namespace tavro::state::testing;

namespace {

QByteArray json(QString text) {
    return text.replace('\'', '"').toUtf8();
}

// Messages a second apart, in the order of their numbers.
QString messages(const QStringList& ids, const QString& channel = "ch1") {
    QStringList out;
    for (const auto& id : ids) {
        const QString at = QDateTime::fromSecsSinceEpoch(1'800'000'000 + id.mid(1).toInt(), Qt::UTC)
                               .toString(Qt::ISODateWithMs);
        out << QString(
                   "{'id':'%1','channelId':'%2','authorId':'u2','content':'hi','createdAt':'%3',"
                   "'reactions':[]}")
                   .arg(id, channel, at);
    }
    return "[" + out.join(',') + "]";
}

QStringList idRange(const QString& prefix, int from, int to) {
    QStringList out;
    for (int i = from; i < to; ++i)
        out << prefix + QString::number(i);
    return out;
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
        answer = messages(idRange("m", 200, 300)); // a full page: there may be more
        QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok);
        QVERIFY(targets.last().endsWith("/api/channels/ch1/messages?limit=100"));
        QVERIFY(f->store.hasOlderMessages("ch1"));

        answer = messages(idRange("m", 101, 201)); // m200 is cached already
        QVERIFY(net::testing::finished(f->store.loadOlderMessages("ch1")).ok);
        QVERIFY(targets.last().endsWith("/api/channels/ch1/messages?before=m200&limit=100"));
        QCOMPARE(f->store.messages("ch1")->size(), 199);
        QCOMPARE(f->store.messages("ch1")->first().id, QString("m101"));
        QVERIFY(f->store.hasOlderMessages("ch1"));

        answer = messages({"m1", "m2"});
        QVERIFY(net::testing::finished(f->store.loadOlderMessages("ch1")).ok);
        QVERIFY(targets.last().contains("before=m101"));
        QCOMPARE(dumpField(f->store, "messages:ch1").section(',', 0, 2), QString("m1,m2,m101"));
        QVERIFY(!f->store.hasOlderMessages("ch1")); // a short page was the last
        const int asked = int(targets.size());
        QVERIFY(net::testing::finished(f->store.loadOlderMessages("ch1")).ok);
        QCOMPARE(targets.size(), asked);
    }

    void a_long_absence_is_filled_page_by_page() {
        QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok); // m1, m2
        // 250 messages went by; each answer is the page the request asks for.
        const QStringList all = QStringList{"m1", "m2"} + idRange("m", 1000, 1250);
        f->server.answer([this, all](const net::testing::SeenRequest& request) {
            const QString target = QString::fromUtf8(request.target);
            targets << target;
            const QString before = QUrlQuery(QUrl(target).query()).queryItemValue("before");
            const qsizetype end = before.isEmpty() ? all.size() : all.indexOf(before);
            return net::testing::ScriptedReply{
                200, json(messages(all.mid(std::max<qsizetype>(0, end - 100),
                                           std::min<qsizetype>(100, end))))};
        });
        f->ready();
        QVERIFY(net::testing::finished(f->store.loadMessages("ch1")).ok);
        QTRY_COMPARE(f->store.messages("ch1")->size(), 252);
        QCOMPARE(dumpField(f->store, "messages:ch1").split(',').mid(0, 4).join(','),
                 QString("m1,m2,m1000,m1001"));
        QCOMPARE(f->store.messages("ch1")->last().id, QString("m1249"));
        QCOMPARE(targets.size(),
                 2 + 2); // the first fetch, the re-fetch, two pages back to the cache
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
