/*
 * Tests the client's JSON records. Each record type must read a server object, write back the same
 * object minus the fields it does not read, and read that output back into an equal record. Data
 * rows pair a roundTrip<Record> checker with a JSON text. Separate tests cover null versus absent
 * fields, unknown enumeration texts, identifiers sent as numbers, lenient instant parsing, and the
 * conversation id built from two user ids.
 */
#include "net/records/channel.h"
#include "net/records/community.h"
#include "net/records/direct_message.h"
#include "net/records/instant.h"
#include "net/records/member.h"
#include "net/records/message.h"
#include "net/records/user.h"
#include "net/records/voice_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace tavro::net;

namespace {

// Gives an empty object for text that does not parse or is not an object, so the tests below rely
// only on well-formed literals.
QJsonObject parse(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Removes the fields the client does not read ("unknownField", and "email",
// which the server sends but the client never uses), at any depth.
QJsonValue withoutUnknown(const QJsonValue& value) {
    // Copies the object, drops the two names, then recurses into each remaining value, so nested
    // user objects under author, participants or replyTo are cleaned too.
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        object.remove("unknownField");
        object.remove("email");
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = withoutUnknown(*it);
        return object;
    }
    // Arrays are walked element by element, which covers lists such as reactions whose entries
    // hold unknown fields.
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = withoutUnknown(*it);
        return array;
    }
    return value;
}

// Reads the object as Record, writes it back, and reads that again.
template <typename Record>
std::function<void(const QJsonObject&)> roundTrip() {
    // The first compare checks that toJson writes each known field exactly as received, nulls such
    // as avatarUrl included. The second checks that reading the written object gives an equal
    // record.
    return [](const QJsonObject& input) {
        const Record record = Record::fromJson(input);
        const QJsonObject written = record.toJson();
        QCOMPARE(QJsonValue(written), withoutUnknown(input));
        QVERIFY(Record::fromJson(written) == record);
    };
}

// Reused inside the member, message, conversation and voice state rows, so a user is checked both
// alone and nested. It carries both names that withoutUnknown removes.
const char* userJson = R"({"id":"u1","username":"ada","displayName":"Ada L","avatarUrl":null,)"
            R"("status":"dnd","bio":"b","pronouns":"she/her","customStatus":"busy",)"
            R"("createdAt":"2026-12-15T06:24:38.123Z","usernameColor":"#ff00aa","unknownField":1,"email":"x@y"})";

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT
private slots:
    void round_trips_every_record_ignoring_unknown_fields_data() {
        // Each row supplies a checker built for its own record type, so one test function covers
        // every record.
        QTest::addColumn<std::function<void(const QJsonObject&)>>("check");
        QTest::addColumn<QString>("json");
        QTest::newRow("user") << roundTrip<User>() << QString(userJson);
        QTest::newRow("community") << roundTrip<Community>() << R"({"id":"c1","name":"Devs",)"
            R"("description":"","isPublic":true,"iconUrl":"http://h/uploads/i.png","ownerId":"u1",)"
            R"("unknownField":[1]})";
        QTest::newRow("category") << roundTrip<Category>()
                                  << R"({"id":"k1","communityId":"c1","name":"Text","position":2,"unknownField":{}})";
        QTest::newRow("channel") << roundTrip<Channel>() << R"({"id":"ch1","communityId":"c1",)"
            R"("name":"general","type":"announcement","categoryId":"k1","position":0.5,"topic":"hi",)"
            R"("unknownField":null})";
        // categoryId null must be written back as null and the absent topic must stay absent,
        // because the comparison is on the whole object.
        QTest::newRow("channel without category or topic")
            << roundTrip<Channel>()
            << R"({"id":"ch2","communityId":"c1","name":"v","type":"voice","categoryId":null,"position":1})";
        QTest::newRow("member") << roundTrip<Member>() << QString(R"({"userId":"u1","communityId":"c1",)"
            R"("roles":["mod","admin"],"nickname":"Countess","user":%1})").arg(userJson);
        QTest::newRow("role") << roundTrip<Role>() << R"({"id":"r1","communityId":"c1","name":"Helpers",)"
            R"("color":"#99aab5","permissions":1099511627776,"isEveryone":false,"unknownField":"x"})";
        QTest::newRow("message with reply and reactions")
            << roundTrip<Message>() << QString(R"({"id":"m1","channelId":"ch1","authorId":"u1",)"
            R"("author":%1,"content":"<b>hi</b> @ada","createdAt":"2026-12-15T06:24:38.123Z",)"
            R"("editedAt":"2026-12-15T06:25:00.000Z","reactions":[{"emoji":"👍","userIds":["u2","u1"],)"
            R"("unknownField":0},{"emoji":"🎉","userIds":["u3"]}],"replyTo":{"content":"q","author":%1},)"
            R"("unknownField":true})").arg(userJson);
        QTest::newRow("plain message") << roundTrip<Message>() << QString(R"({"id":"m2","channelId":"ch1",)"
            R"("authorId":"u1","author":%1,"content":"x","createdAt":"2026-12-15T06:24:38.000Z",)"
            R"("editedAt":null,"reactions":[],"replyTo":null})").arg(userJson);
        QTest::newRow("direct message") << roundTrip<DmMessage>() << QString(R"({"id":"d1","authorId":"u1",)"
            R"("author":%1,"content":"yo","createdAt":"2026-12-15T06:24:38.123Z","unknownField":2})").arg(userJson);
        QTest::newRow("conversation") << roundTrip<DmConversation>() << QString(R"({"id":"u1:u2",)"
            R"("participantIds":["u1","u2"],"participants":[%1,%1],"lastMessage":{"id":"d1","authorId":"u1",)"
            R"("author":%1,"content":"yo","createdAt":"2026-12-15T06:24:38.123Z"},"unknownField":2})").arg(userJson);
        QTest::newRow("conversation without messages") << roundTrip<DmConversation>()
            << R"({"id":"a:b","participantIds":["a","b"],"participants":[],"lastMessage":null})";
        QTest::newRow("voice state") << roundTrip<VoiceState>() << QString(R"({"userId":"u1",)"
            R"("channelId":"v1","isMuted":true,"user":%1,"unknownField":1})").arg(userJson);
        // A null channelId is written back as null, while the next row, with no channelId, is
        // written without one, so the record must tell the two apart.
        QTest::newRow("voice leave") << roundTrip<VoiceState>() << QString(R"({"userId":"u1",)"
            R"("channelId":null,"isMuted":false,"user":%1})").arg(userJson);
        QTest::newRow("voice state without channel") << roundTrip<VoiceState>()
            << QString(R"({"userId":"u1","isMuted":false,"user":%1})").arg(userJson);
        QTest::newRow("invite") << roundTrip<Invite>() << R"({"code":"AB12","uses":3,"maxUses":10,"unknownField":1})";
        // maxUses null must come back as null, distinct from a limit of 0 checked further down.
        QTest::newRow("invite without limit") << roundTrip<Invite>() << R"({"code":"AB12","uses":0,"maxUses":null})";
        QTest::newRow("discovery entry") << roundTrip<DiscoveryEntry>() << R"({"id":"c1","name":"Devs",)"
            R"("description":"d","iconUrl":null,"memberCount":12,"channelCount":4,"unknownField":1})";
    }
    void round_trips_every_record_ignoring_unknown_fields() {
        QFETCH(std::function<void(const QJsonObject&)>, check);
        QFETCH(QString, json);
        QJsonParseError error;
        // The parse error is checked first, so a typo in a row fails here rather than as a
        // puzzling field mismatch.
        const QJsonObject input = QJsonDocument::fromJson(json.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        check(input);
    }

    void reads_absent_and_null_alike_except_a_voice_leave() {
        const Channel absent = Channel::fromJson(parse(R"({"id":"c"})"));
        const Channel null = Channel::fromJson(parse(R"({"id":"c","categoryId":null,"topic":null,"type":null})"));
        // For channels a missing field and a null one read the same, so equality holds and
        // categoryId is empty in both.
        QVERIFY(absent == null);
        QVERIFY(absent.categoryId.isEmpty());

        const Message message = Message::fromJson(parse(R"({"id":"m","editedAt":null,"replyTo":null})"));
        QVERIFY(!message.isEdited());
        QVERIFY(!message.replyTo);
        QVERIFY(message.reactions.isEmpty());
        QVERIFY(Message::fromJson(parse(R"({"id":"m"})")) == message);

        const User user = User::fromJson(parse(R"({"avatarUrl":null,"usernameColor":null})"));
        QVERIFY(user.avatarUrl.isEmpty());
        QVERIFY(user.usernameColor.isEmpty());

        // maxUses is optional: null gives no value, while 0 is kept as a real limit of zero.
        QVERIFY(!Invite::fromJson(parse(R"({"maxUses":null})")).maxUses);
        QCOMPARE(Invite::fromJson(parse(R"({"maxUses":0})")).maxUses, std::optional<qint64>(0));

        const VoiceState leave = VoiceState::fromJson(parse(R"({"userId":"u","channelId":null})"));
        const VoiceState noChannel = VoiceState::fromJson(parse(R"({"userId":"u"})"));
        const VoiceState inChannel = VoiceState::fromJson(parse(R"({"userId":"u","channelId":"v"})"));
        // Only an explicit null channelId sets left; an absent one leaves left false and channelId
        // empty.
        QVERIFY(leave.left);
        QVERIFY(!noChannel.left);
        QVERIFY(noChannel.channelId.isEmpty());
        QVERIFY(!inChannel.left);
        QCOMPARE(inChannel.channelId, QString("v"));
    }

    void reads_unknown_enumeration_texts_safely() {
        QCOMPARE(User::fromJson(parse(R"({"status":"idle"})")).status, PresenceStatus::Idle);
        // A status text that is not recognized falls back to Offline, and so does a missing one.
        QCOMPARE(User::fromJson(parse(R"({"status":"away"})")).status, PresenceStatus::Offline);
        QCOMPARE(User::fromJson(parse(R"({})")).status, PresenceStatus::Offline);
        const Channel forum = Channel::fromJson(parse(R"({"id":"c","type":"forum"})"));
        QCOMPARE(forum.type, ChannelType::Other);
        // Other has no text of its own, so toJson leaves the type field out instead of writing
        // one.
        QVERIFY(!forum.toJson().contains("type"));
    }

    // An identifier sent as a JSON number must never equal the same digits
    // taken from a route path.
    void keeps_numeric_identifiers_apart_from_their_digits() {
        const Channel channel = Channel::fromJson(parse(R"({"id":42,"communityId":7,"categoryId":3})"));
        QVERIFY(channel.id != QStringLiteral("42"));
        QVERIFY(channel.communityId != QStringLiteral("7"));
        // A numeric id is not turned into text; it reads as empty, the same as an absent field.
        QVERIFY(channel.id.isEmpty());
        QVERIFY(channel.categoryId.isEmpty());
        QCOMPARE(Channel::fromJson(parse(R"({"id":"42"})")).id, QStringLiteral("42"));

        const Reaction reaction = Reaction::fromJson(parse(R"({"emoji":"x","userIds":[5,"u2"]})"));
        // The numeric entry still takes a slot in userIds, but not as the text "5".
        QCOMPARE(reaction.userIds.size(), 2); // the count shown is still the list's length
        QVERIFY(!reaction.userIds.contains("5"));

        const Message message = Message::fromJson(parse(R"({"id":"m","channelId":1,"authorId":2})"));
        QVERIFY(message.channelId != QStringLiteral("1"));
        QVERIFY(message.authorId != QStringLiteral("2"));
    }

    void parses_instants_leniently_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // empty: not an instant
        QTest::newRow("wire form") << "2026-12-15T06:24:38.123Z" << "2026-12-15T06:24:38.123Z";
        QTest::newRow("no milliseconds") << "2026-12-15T06:24:38Z" << "2026-12-15T06:24:38.000Z";
        // The offset is subtracted to reach UTC, and the single fractional digit .5 becomes 500
        // milliseconds.
        QTest::newRow("offset") << "2026-12-15T08:24:38.5+02:00" << "2026-12-15T06:24:38.500Z";
        // Text with no zone is read as UTC rather than local time, so a wall time that the local
        // zone skips still parses to that exact instant.
        QTest::newRow("no zone taken as UTC") << "2026-12-15T06:24:38.123" << "2026-12-15T06:24:38.123Z";
        // Would not exist as local time where clocks skip 02:00-03:00 that night.
        QTest::newRow("no zone, daylight-saving gap") << "2026-03-29T02:30:00" << "2026-03-29T02:30:00.000Z";
        // Text that is not an instant gives an invalid QDateTime, which the row marks with an
        // empty expected string.
        QTest::newRow("garbage") << "yesterday" << "";
        QTest::newRow("empty") << "" << "";
    }
    void parses_instants_leniently() {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const QDateTime instant = parseInstant(text);
        // Validity must match whether a UTC text is expected, and each valid instant must format
        // back to the wire form with milliseconds and Z.
        QCOMPARE(instant.isValid(), !utc.isEmpty());
        if (instant.isValid())
            QCOMPARE(formatInstant(instant), utc);
    }

    void instants_that_are_not_texts_are_not_instants() {
        // A JSON number in createdAt is not read as epoch milliseconds, so createdAt stays
        // invalid.
        QVERIFY(!Message::fromJson(parse(R"({"createdAt":1765780000000})")).createdAt.isValid());
    }

    void names_conversations_by_sorted_participants_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("id");
        QTest::newRow("sorted") << "u1" << "u2" << "u1:u2";
        QTest::newRow("reversed") << "u2" << "u1" << "u1:u2";
        // Ordering compares character codes, so uppercase B sorts before lowercase b, and "10"
        // sorts before "9" because the digit 1 comes before 9.
        QTest::newRow("character codes, not locale") << "b" << "B" << "B:b";
        QTest::newRow("digits as text") << "10" << "9" << "10:9";
    }
    void names_conversations_by_sorted_participants() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, id);
        QCOMPARE(dmConversationId(a, b), id);
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "records_test.moc"
