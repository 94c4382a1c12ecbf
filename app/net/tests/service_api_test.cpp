/*
 * Checks, through a live loopback server, how each ServiceApi call goes on the wire. It compares
 * the HTTP method, the path, the exact body bytes, and whether an Authorization header is sent.
 * Each data row holds a Call that issues one request through a fresh ApiClient. The test requires
 * that call to succeed, then compares the server's last recorded request with the row. One
 * ScriptedHttpServer serves all rows and answers each with its default 200 reply.
 */
#include "api_test_support.h"
#include "scripted_http_server.h"

#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/secrets/secret_store.h"

#include <QTest>

#include <functional>

using namespace tavro::net;
using namespace tavro::net::testing;

using Call = std::function<ApiCall*(ServiceApi&)>;

// The catalogue rules that shape bodies and paths, as the server receives them.
class ServiceApiTest : public QObject {
    Q_OBJECT
    ScriptedHttpServer server;

private slots:
    // Bodies are compared byte for byte, so each expected body lists its keys in the exact order
    // the client writes them; in every row here that order is alphabetical.
    void builds_requests_by_the_catalogue_rules_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("authenticated");
        // Login must go out without Authorization even though the store holds a token.
        QTest::newRow("login is anonymous")
            << Call([](ServiceApi& api) { return api.login("a@b", "pw"); }) << QByteArray("POST")
            << QByteArray("/api/auth/login") << QByteArray(R"({"email":"a@b","password":"pw"})") << false;
        // An empty reply id leaves replyToId out of the body entirely, rather than sending it
        // empty or null.
        QTest::newRow("plain message sends content alone")
            << Call([](ServiceApi& api) { return api.sendMessage("c1", "hi", {}); }) << QByteArray("POST")
            << QByteArray("/api/channels/c1/messages") << QByteArray(R"({"content":"hi"})") << true;
        QTest::newRow("reply sends replyToId")
            << Call([](ServiceApi& api) { return api.sendMessage("c1", "yes", "m9"); }) << QByteArray("POST")
            << QByteArray("/api/channels/c1/messages") << QByteArray(R"({"content":"yes","replyToId":"m9"})") << true;
        // An empty category leaves categoryId out, while the next row shows it sent when given.
        QTest::newRow("channel without category leaves the field out")
            << Call([](ServiceApi& api) { return api.createChannel("k", "general", ChannelType::Text, {}); })
            << QByteArray("POST") << QByteArray("/api/communities/k/channels")
            << QByteArray(R"({"name":"general","type":"text"})") << true;
        QTest::newRow("channel in a category")
            << Call([](ServiceApi& api) { return api.createChannel("k", "lounge", ChannelType::Voice, "cat"); })
            << QByteArray("POST") << QByteArray("/api/communities/k/channels")
            << QByteArray(R"({"categoryId":"cat","name":"lounge","type":"voice"})") << true;
        // Name and description are trimmed, and an empty icon is sent as an explicit null rather
        // than omitted.
        QTest::newRow("community without icon sends null, trimmed texts")
            << Call([](ServiceApi& api) { return api.createCommunity("  Devs ", " all of us ", true, {}); })
            << QByteArray("POST") << QByteArray("/api/communities")
            << QByteArray(R"({"description":"all of us","iconUrl":null,"isPublic":true,"name":"Devs"})") << true;
        // An empty description stays an empty string, while the empty icon still becomes null.
        QTest::newRow("community edit removes the icon with null")
            << Call([](ServiceApi& api) { return api.updateCommunity("k", "N", "", false, {}); })
            << QByteArray("PATCH") << QByteArray("/api/communities/k")
            << QByteArray(R"({"description":"","iconUrl":null,"isPublic":false,"name":"N"})") << true;
        // Join has no fields yet still sends the body "{}", unlike the DELETE rows, which send no
        // body.
        QTest::newRow("join sends an empty object")
            << Call([](ServiceApi& api) { return api.joinCommunity("k"); }) << QByteArray("POST")
            << QByteArray("/api/communities/k/join") << QByteArray("{}") << true;
        // The role name is trimmed and the colour is fixed by the client, not taken from the
        // caller.
        QTest::newRow("new role starts grey")
            << Call([](ServiceApi& api) { return api.createRole("k", " Helpers "); }) << QByteArray("POST")
            << QByteArray("/api/communities/k/roles") << QByteArray("{\"color\":\"#99aab5\",\"name\":\"Helpers\"}") << true;
        // The moderator role is removed by a path ending in roles/mod, with an empty body.
        QTest::newRow("moderator removal")
            << Call([](ServiceApi& api) { return api.revokeModerator("k", "u2"); }) << QByteArray("DELETE")
            << QByteArray("/api/communities/k/members/u2/roles/mod") << QByteArray() << true;
        // The emoji path segment is percent-encoded from its UTF-8 bytes: 👍 is F0 9F 91 8D.
        QTest::newRow("reaction removal encodes the emoji")
            << Call([](ServiceApi& api) { return api.removeReaction("c1", "m1", "👍"); }) << QByteArray("DELETE")
            << QByteArray("/api/channels/c1/messages/m1/reactions/%F0%9F%91%8D") << QByteArray() << true;
        // PresenceStatus::Dnd is sent as the text "dnd".
        QTest::newRow("profile status as its wire text")
            << Call([](ServiceApi& api) { return api.updateProfile("Ada", "", "", "", PresenceStatus::Dnd); })
            << QByteArray("PATCH") << QByteArray("/api/users/@me")
            << QByteArray(R"({"bio":"","customStatus":"","displayName":"Ada","pronouns":"","status":"dnd"})") << true;
        // The four bytes 0x89 'P' 'N' 'G' base64-encode to iVBORw==, prefixed by the data scheme
        // and the content type.
        QTest::newRow("upload as a data URL")
            << Call([](ServiceApi& api) { return api.uploadFile("i.png", "image/png", QByteArray("\x89PNG", 4)); })
            << QByteArray("POST") << QByteArray("/api/files/upload")
            << QByteArray(R"({"contentType":"image/png","data":"data:image/png;base64,iVBORw==","filename":"i.png"})")
            << true;
    }
    void builds_requests_by_the_catalogue_rules() {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(bool, authenticated);
        // The memory store is loaded at once, so the token is there for the very first request.
        MemorySecretStore secrets("tok");
        ApiClient client(server.origin(), secrets);
        ServiceApi api(client);
        // The call must finish successfully against the default reply before its recorded request
        // is inspected.
        QVERIFY(finished(call(api)).ok);
        // The server is shared, so earlier rows' requests stay in its list; only the newest one is
        // checked.
        const SeenRequest seen = server.lastRequest();
        QCOMPARE(seen.method, method);
        QCOMPARE(seen.target, target);
        QCOMPARE(seen.body, body);
        // The check is case-insensitive because the server stores header names lower-cased.
        QCOMPARE(seen.hasHeader("Authorization"), authenticated);
    }
};

QTEST_GUILESS_MAIN(ServiceApiTest)
#include "service_api_test.moc"
