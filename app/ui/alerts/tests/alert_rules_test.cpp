// The alert rules as one table: which gateway messages alert the signed-in
// user bob ("Bob Stone", unless a row says otherwise), and with what title,
// body and route.
#include "ui/alerts/alert_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tavro;

namespace {

// The only channel the rules can find: ch1 in community c1, so mentions there get the "#general"
// title and the route "/channels/c1/ch1".
const QList<net::Channel> channels{[] {
    net::Channel general;
    general.id = QStringLiteral("ch1");
    general.communityId = QStringLiteral("c1");
    general.name = QStringLiteral("general");
    return general;
}()};

// The signed-in user with a fixed id and username; only the display name varies from row to row.
net::User bob(const QString& displayName) {
    net::User user;
    user.id = QStringLiteral("u-bob");
    user.username = QStringLiteral("bob");
    user.displayName = displayName;
    return user;
}

// Builds a MESSAGE_CREATE payload. An empty author leaves the author field out entirely, which is
// how the rows test an absent author.
QString channelMessage(const QString& authorId, const QString& content,
                       const QString& author = R"({"displayName":"Maya Lin"})",
                       const QString& channelId = QStringLiteral("ch1")) {
    // The content is escaped by serializing it as a one-element JSON array and stripping the
    // brackets: hi @bob becomes ["hi @bob"], then "hi @bob" with its quotes. This keeps quotes and
    // non-ASCII characters valid inside the payload.
    return QStringLiteral(R"({"id":"m1","channelId":"%1","authorId":"%2","content":%3%4})")
        .arg(channelId, authorId,
             QString::fromUtf8(QJsonDocument(QJsonArray{content}).toJson(QJsonDocument::Compact))
                 .chopped(1)
                 .mid(1),
             author.isEmpty() ? QString() : QStringLiteral(R"(,"author":)") + author);
}

// The DM payload nests the message under "message", as alertFor reads it. Content is inserted as
// it stands, so rows pass only text without quotes or backslashes.
QString directMessage(const QString& authorId, const QString& content,
                      const QString& author = R"({"displayName":"Maya Lin"})") {
    return QStringLiteral(R"({"conv":{"id":"x"},"message":%1})")
        .arg(QStringLiteral(R"({"id":"d1","authorId":"%1","content":"%2"%3})")
                 .arg(authorId, content,
                      author.isEmpty() ? QString() : QStringLiteral(R"(,"author":)") + author));
}

} // namespace

class AlertRulesTest : public QObject {
    Q_OBJECT
private slots:
    // One row per case: the operation, its payload as JSON text, the signed-in user's display
    // name, whether an alert is expected, and the expected title, body and route (empty when
    // none).
    void alerts_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("displayName"); // of the signed-in user
        QTest::addColumn<bool>("alerts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("route");
        const QString mention = QStringLiteral("MESSAGE_CREATE");
        const QString dm = QStringLiteral("DM_MESSAGE_CREATE");
        const QString inGeneral = QStringLiteral("Maya Lin mentioned you in #general");
        const QString toGeneral = QStringLiteral("/channels/c1/ch1");

        QTest::newRow("@username") << mention << channelMessage("u-maya", "hi @bob") << "Bob Stone"
                                   << true << inGeneral << "hi @bob" << toGeneral;
        QTest::newRow("@display name")
            << mention << channelMessage("u-maya", "ask @Bob Stone?") << "Bob Stone" << true
            << inGeneral << "ask @Bob Stone?" << toGeneral;
        // "@Bob S." does not hold the whole "@Bob Stone", and the username test is case-sensitive,
        // so "@Bob" does not match "bob" either.
        QTest::newRow("half the display name")
            << mention << channelMessage("u-maya", "@Bob S.") << "Bob Stone" << false << ""
            << ""
            << "";
        QTest::newRow("other case")
            << mention << channelMessage("u-maya", "@BOB") << "Bob Stone" << false << ""
            << ""
            << "";
        // There is no word boundary: "@bob" is a substring of "@bobby".
        QTest::newRow("@bobby contains @bob")
            << mention << channelMessage("u-maya", "@bobby") << "Bob Stone" << true << inGeneral
            << "@bobby" << toGeneral;
        QTest::newRow("own mention")
            << mention << channelMessage("u-bob", "note to @bob") << "Bob Stone" << false << ""
            << ""
            << "";
        QTest::newRow("no mention")
            << mention << channelMessage("u-maya", "hello all") << "Bob Stone" << false << ""
            << ""
            << "";
        // Only creations alert; an edit that adds a mention does not.
        QTest::newRow("edit with a mention")
            << "MESSAGE_UPDATE" << channelMessage("u-maya", "@bob") << "Bob Stone" << false << ""
            << ""
            << "";
        QTest::newRow("direct message") << dm << directMessage("u-maya", "lunch?") << "Bob Stone"
                                        << true << "New message from Maya Lin"
                                        << "lunch?"
                                        << "/dms/u-maya";
        QTest::newRow("own direct message")
            << dm << directMessage("u-bob", "lunch?") << "Bob Stone" << false << ""
            << ""
            << "";
        // With the author field absent, the author name falls back to "Someone".
        QTest::newRow("mention without author")
            << mention << channelMessage("u-maya", "@bob", "") << "Bob Stone" << true
            << "Someone mentioned you in #general"
            << "@bob" << toGeneral;
        QTest::newRow("direct message, null display name")
            << dm << directMessage("u-maya", "hey", R"({"displayName":null})") << "Bob Stone"
            << true << "New message from Someone"
            << "hey"
            << "/dms/u-maya";
        // An empty display name is not null, so it is used as is and the title begins with a
        // space.
        QTest::newRow("empty author name stays empty")
            << mention << channelMessage("u-maya", "@bob", R"({"displayName":""})") << "Bob Stone"
            << true << " mentioned you in #general"
            << "@bob" << toGeneral;
        // ch9 is not in the channel list, so the title names no channel and the route is empty.
        QTest::newRow("channel not known yet")
            << mention << channelMessage("u-maya", "@bob", R"({"displayName":"Maya Lin"})", "ch9")
            << "Bob Stone" << true << "Maya Lin mentioned you"
            << "@bob"
            << "";
        // The display name of the signed-in user is empty: "@" alone is not a
        // mention, the username still is.
        QTest::newRow("empty display name, bare @")
            << mention << channelMessage("u-maya", "meet @ noon") << "" << false << ""
            << ""
            << "";
        QTest::newRow("empty display name, @username")
            << mention << channelMessage("u-maya", "meet @bob") << "" << true << inGeneral
            << "meet @bob" << toGeneral;

        // 250 code units: the body is the first 100. "😀" is two units.
        const QString emoji = QStringLiteral("😀");
        // The parts add up to 5 + 2 + 243 = 250 units. Unit 99 is an "x", so the cut at 100 splits
        // nothing and the body is the first 100 units.
        const QString long1 = QStringLiteral("@bob ") + emoji + QString(243, QLatin1Char('x'));
        QTest::newRow("250 units") << mention << channelMessage("u-maya", long1) << "Bob Stone"
                                   << true << inGeneral << long1.left(100) << toGeneral;
        // A pair that would be cut in two stays out whole.
        const QString long2 = QStringLiteral("@bob") + QString(95, QLatin1Char('y')) + emoji +
                              QString(149, QLatin1Char('z'));
        // 4 + 95 = 99 units come before the emoji, whose high half sits at unit 99, so the body
        // stops at 99 units.
        QTest::newRow("250 units, pair at the cut")
            << mention << channelMessage("u-maya", long2) << "Bob Stone" << true << inGeneral
            << long2.left(99) << toGeneral;
    }
    void alerts() {
        QFETCH(QString, op);
        QFETCH(QString, payload);
        QFETCH(QString, displayName);
        QFETCH(bool, alerts);
        const auto d = QJsonDocument::fromJson(payload.toUtf8());
        // A payload that is not valid JSON fails here, naming it, instead of reaching alertFor as
        // an empty object.
        QVERIFY2(d.isObject(), qPrintable(payload));
        const auto alert = ui::alertFor({op, d.object()}, bob(displayName), channels);
        QCOMPARE(alert.has_value(), alerts);
        // When no alert is expected, the row's title, body and route are not compared.
        if (!alert) return;
        QTEST(alert->title, "title");
        QTEST(alert->body, "body");
        QTEST(alert->route, "route");
    }
};

QTEST_GUILESS_MAIN(AlertRulesTest)
#include "alert_rules_test.moc"
