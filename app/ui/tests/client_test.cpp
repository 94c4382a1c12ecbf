// The client's object graph: what it does across the stores, and which
// pictures it lets views fetch.
#include "client_harness.h"
#include "ui/picture_provider.h"
#include "ui/remote_images.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::ui;

// Each test builds its own harness with canned server replies, so the tests share no state.
class ClientTest : public QObject {
    Q_OBJECT
private slots:
    // Signs in, loads a channel history and a DM, then signs out. Both caches must be gone
    // afterwards, and the next load must go back to the server.
    void sign_out_forgets_cached_histories() {
        test::ClientHarness harness;
        // Each reply registers a canned status and body for one path.
        harness.reply("/api/auth/login", 200,
                      R"({"token":"t","user":{"id":"u1","username":"maya","displayName":"Maya"}})");
        harness.reply(
            "/api/channels/ch1/messages", 200,
            R"([{"id":"m1","channelId":"ch1","authorId":"u1","content":"mine","reactions":[]}])");
        harness.reply("/api/dms/u2", 200,
                      R"({"conv":{"id":"u1:u2","participantIds":["u1","u2"]},"messages":[]})");
        harness.session.login("maya@example.com", "pw");
        QTRY_VERIFY(harness.session.signedIn());
        // The spy is attached to the returned call before waiting, so its finished signal cannot
        // be missed.
        QSignalSpy loaded(harness.workspace.loadMessages("ch1"), &net::ApiCall::finished);
        QVERIFY(loaded.wait());
        QSignalSpy dm(harness.workspace.loadDM("u2"), &net::ApiCall::finished);
        QVERIFY(dm.wait());
        QVERIFY(harness.workspace.messages("ch1"));
        QVERIFY(harness.workspace.dmMessages("u1:u2"));

        harness.session.logout();
        // The caches are checked straight after logout without waiting, so the clearing must
        // happen synchronously.
        QVERIFY(!harness.workspace.messages("ch1"));
        QVERIFY(!harness.workspace.dmMessages("u1:u2"));
        // The next account on this computer fetches afresh.
        QSignalSpy again(harness.workspace.loadMessages("ch1"), &net::ApiCall::finished);
        QVERIFY(again.wait());
        // The count of 2 is the first load plus the one after sign-out; a history still cached
        // would leave it at 1.
        QCOMPARE(harness.requestCount("/api/channels/ch1/messages"), 2);
    }

    // Only addresses with the origin's scheme, host and port are fetched. The host matches in any
    // letter case, while user credentials, relative paths, other schemes and an empty address are
    // refused.
    void fetchable_pictures_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("upload") << "http://chat.example:4000/uploads/a.png" << true;
        QTest::newRow("host in capitals") << "http://CHAT.example:4000/uploads/a.png" << true;
        QTest::newRow("other port") << "http://chat.example:4001/uploads/a.png" << false;
        QTest::newRow("other host") << "http://tracker.example/pixel.png" << false;
        QTest::newRow("other scheme") << "https://chat.example:4000/uploads/a.png" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
        QTest::newRow("credentials") << "http://me:pw@chat.example:4000/a.png" << false;
        QTest::newRow("relative") << "/uploads/a.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void fetchable_pictures() {
        QFETCH(QString, address);
        const QUrl origin("http://chat.example:4000");
        // The address is parsed in strict mode. The check function and RemoteImages must agree on
        // every row: a refused address gives an empty picture.
        QTEST(isFetchablePicture(QUrl(address, QUrl::StrictMode), origin), "fetched");
        QTEST(!RemoteImages(origin).picture(address, 0.5).isEmpty(), "fetched");
    }

    void pictures_cover_and_round() {
        QImage wide(40, 20, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        // A 40x20 picture covering a 16x16 square is scaled and cut rather than letter-boxed, and
        // the corners are rounded with radius 8.
        const QImage out = coverAndRound(wide, {16, 16}, 8);
        QCOMPARE(out.size(), QSize(16, 16));
        QCOMPARE(QColor(out.pixel(8, 8)), QColor(Qt::red)); // covered, not letter-boxed
        QCOMPARE(qAlpha(out.pixel(0, 0)), 0);               // the corner is cut
        // Bytes that are not a picture decode to a null image.
        QVERIFY(decodePicture("not a picture", 256).isNull());
    }
};

QTEST_MAIN(ClientTest)
#include "client_test.moc"
