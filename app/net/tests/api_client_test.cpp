/*
 * Drives ApiClient against a ScriptedHttpServer that answers with scripted replies and records
 * each request. The tests check how answers become an ApiResult, which method, headers and body go
 * out, when the token is read, and how paths and queries are encoded. They also check how the
 * direct requests (media token, registration, verification) read their answers. Each test builds a
 * fresh MemorySecretStore and ApiClient, and each data-driven test pairs a _data table with the
 * test of the same name through QFETCH. finished and allFinished are used to get each call's
 * ApiResult.
 */
#include "api_test_support.h"
#include "scripted_http_server.h"

#include "net/api/api_client.h"
#include "net/api/api_paths.h"
#include "net/secrets/secret_store.h"

#include <QJsonArray>
#include <QTest>

#include <functional>

using namespace tavro::net;
using namespace tavro::net::testing;

using Start = std::function<ApiCall*(ApiClient&)>;

// A single server object serves every test function, so each test sets its answer before starting
// calls and then reads what was recorded through lastRequest or requests.
class ApiClientTest : public QObject {
    Q_OBJECT
    ScriptedHttpServer server;

private slots:
    // One table for the error text rule of the request function.
    void turns_answers_into_a_value_or_one_error_text_data() {
        // status and body script the reply; ok and error are the expected ApiResult, and error is
        // compared only when ok is false.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::newRow("200 with JSON") << 200 << QByteArray(R"({"id":"u1"})") << true << "";
        QTest::newRow("200 with an array") << 200 << QByteArray("[1,2]") << true << "";
        // The answer is parsed before the status is looked at.
        QTest::newRow("204 with empty body") << 204 << QByteArray() << false << "illegal value";
        QTest::newRow("403 with error") << 403 << QByteArray(R"({"error":"Missing permission"})") << false
                                        << "Missing permission";
        // Without an error field, the text falls back to "HTTP" followed by the status.
        QTest::newRow("403 without error") << 403 << QByteArray("{}") << false << "HTTP 403";
        // A null error counts as missing, so the status text is used here too.
        QTest::newRow("404 with null error") << 404 << QByteArray(R"({"error":null})") << false << "HTTP 404";
        // An empty error string is present, so it is passed through as it is and not replaced by
        // the status.
        QTest::newRow("error empty string") << 400 << QByteArray(R"({"error":""})") << false << "";
        // A server error page fails with the parser's text instead of HTTP 500, and the next row
        // shows the same for a 200.
        QTest::newRow("non-JSON 500") << 500 << QByteArray("<h1>Internal Server Error</h1>") << false
                                      << "illegal value";
        QTest::newRow("non-JSON 200") << 200 << QByteArray("OK") << false << "illegal value";
        // A cut-off body also fails with the parser's own text.
        QTest::newRow("truncated JSON") << 200 << QByteArray("{\"id\":\"u") << false << "unterminated string";
    }
    void turns_answers_into_a_value_or_one_error_text() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        server.answer(ScriptedReply{status, body});
        MemorySecretStore secrets;
        ApiClient api(server.origin(), secrets);
        // The reply scripted above answers this request whatever the path.
        const ApiResult result = finished(api.get("/api/users/@me"));
        QCOMPARE(result.ok, ok);
        // The status is reported even for failures, so the 204 and non-JSON rows still carry their
        // HTTP code.
        QCOMPARE(result.status, status);
        if (ok)
            QVERIFY(!result.value.isUndefined());
        else
            QCOMPARE(result.error, error);
    }

    // With an origin that refuses the connection there is no answer, so the status stays 0 and the
    // error carries the transport text.
    void reports_the_transport_text_when_no_answer_comes() {
        MemorySecretStore secrets("t");
        ApiClient api(ScriptedHttpServer::refusingOrigin(), secrets);
        const ApiResult result = finished(api.post("/api/communities/c1/join", QJsonObject{}));
        QVERIFY(!result.ok);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.error, QString("Connection refused"));
    }

    void sends_method_headers_and_body_data() {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("authorization"); // empty: none sent
        QTest::addColumn<QByteArray>("body");
        // Shared by the two GET rows, which differ only in the token.
        const auto get = [](ApiClient& api) { return api.get("/api/users/@me"); };
        QTest::newRow("get with token") << Start(get) << "tok1" << QByteArray("GET") << QByteArray("Bearer tok1")
                                        << QByteArray();
        // An empty token sends no Authorization header at all, not an empty one.
        QTest::newRow("get without token") << Start(get) << "" << QByteArray("GET") << QByteArray() << QByteArray();
        QTest::newRow("post without body")
            << Start([](ApiClient& api) { return api.post("/api/channels/c/messages/m/reactions/x"); }) << "tok"
            << QByteArray("POST") << QByteArray("Bearer tok") << QByteArray();
        QTest::newRow("post with body, unset fields left out")
            << Start([](ApiClient& api) { return api.post("/api/channels/c/messages", QJsonObject{{"content", "hi"}}); })
            << "tok" << QByteArray("POST") << QByteArray("Bearer tok") << QByteArray(R"({"content":"hi"})");
        // A null value stays in the body as null instead of being dropped, and the keys come out
        // sorted, as QJsonObject keeps them.
        QTest::newRow("catalogue null sent as null")
            << Start([](ApiClient& api) {
                   return api.post("/api/communities",
                                   QJsonObject{{"name", "N"}, {"iconUrl", QJsonValue(QJsonValue::Null)}});
               })
            << "tok" << QByteArray("POST") << QByteArray("Bearer tok") << QByteArray(R"({"iconUrl":null,"name":"N"})");
        QTest::newRow("patch") << Start([](ApiClient& api) { return api.patch("/api/users/@me", QJsonObject{{"bio", "b"}}); })
                               << "tok" << QByteArray("PATCH") << QByteArray("Bearer tok") << QByteArray(R"({"bio":"b"})");
        QTest::newRow("delete") << Start([](ApiClient& api) { return api.del("/api/communities/c/leave"); }) << "tok"
                                << QByteArray("DELETE") << QByteArray("Bearer tok") << QByteArray();
        // postAnon leaves out Authorization even though the store holds a token.
        QTest::newRow("postAnon never authorizes")
            << Start([](ApiClient& api) {
                   return api.postAnon("/api/auth/login", QJsonObject{{"email", "a@b"}, {"password", "p"}});
               })
            << "tok" << QByteArray("POST") << QByteArray() << QByteArray(R"({"email":"a@b","password":"p"})");
    }
    void sends_method_headers_and_body() {
        QFETCH(Start, start);
        QFETCH(QString, token);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, body);
        // Every row expects ok, so the default ScriptedReply must be an answer the client counts
        // as a success.
        server.answer(ScriptedReply{});
        MemorySecretStore secrets(token);
        ApiClient api(server.origin(), secrets);
        QVERIFY(finished(start(api)).ok);
        const SeenRequest seen = server.lastRequest();
        QCOMPARE(seen.method, method);
        // Every request here carries Content-Type application/json, bodiless ones included.
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(seen.hasHeader("Authorization"), !authorization.isEmpty());
        // Together with the line above, this checks both that the header is present and what its
        // value is.
        QCOMPARE(seen.header("Authorization"), authorization);
        QCOMPARE(seen.body, body);
    }

    void reads_the_token_at_the_moment_of_each_call() {
        server.answer(ScriptedReply{});
        MemorySecretStore secrets;
        ApiClient api(server.origin(), secrets);
        // The token changes between calls, and each request must carry the value current when it
        // started, so the client cannot cache the token.
        secrets.setToken("first");
        ApiCall* first = api.get("/api/first");
        secrets.setToken("second");
        ApiCall* second = api.get("/api/second");
        secrets.removeToken();
        const QList<ApiResult> results = allFinished({first, second, api.get("/api/third")});
        QCOMPARE(results.size(), 3);
        // Keyed by target, so the checks do not rely on the order in which the requests reached
        // the server.
        QHash<QByteArray, QByteArray> authorization;
        for (const SeenRequest& request : server.requests())
            authorization.insert(request.target, request.header("Authorization"));
        QCOMPARE(authorization.value("/api/first"), QByteArray("Bearer first"));
        QCOMPARE(authorization.value("/api/second"), QByteArray("Bearer second"));
        // The third call starts after removeToken, so it goes out without Authorization;
        // contains() shows that it was actually sent.
        QVERIFY(authorization.contains("/api/third"));
        QCOMPARE(authorization.value("/api/third"), QByteArray());
    }

    void gathers_calls_started_together_in_call_order() {
        // The reply echoes each target and /api/two fails, so every result can be matched to its
        // call.
        server.answer([](const SeenRequest& request) {
            if (request.target == "/api/two")
                return ScriptedReply{404, "{}"};
            return ScriptedReply{200, "{\"path\":\"" + request.target + "\"}"};
        });
        MemorySecretStore secrets;
        ApiClient api(server.origin(), secrets);
        const QList<ApiResult> results =
            allFinished({api.get("/api/one"), api.get("/api/two"), api.get("/api/three")});
        // Results come back in call order, not finish order, and the failed call keeps its place.
        QCOMPARE(results.size(), 3);
        QCOMPARE(results[0].object().value("path"), QJsonValue("/api/one"));
        QCOMPARE(results[1].error, QString("HTTP 404"));
        QCOMPARE(results[2].object().value("path"), QJsonValue("/api/three"));
    }

    void encodes_path_and_query_values_on_the_wire_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("target");
        // Emoji are percent-encoded as their UTF-8 bytes in the path, and a joined emoji keeps all
        // of its bytes in one path segment.
        QTest::newRow("reaction emoji") << reactionPath("c1", "m1", "👍")
                                        << QByteArray("/api/channels/c1/messages/m1/reactions/%F0%9F%91%8D");
        QTest::newRow("emoji with joiner") << reactionPath("c1", "m1", "👩‍💻")
                                           << QByteArray("/api/channels/c1/messages/m1/reactions/%F0%9F%91%A9%E2%80%8D%F0%9F%92%BB");
        // Query values are form-encoded, so a space becomes +, and page and a fixed limit of 12
        // follow the query.
        QTest::newRow("discovery") << discoveryPath("dev ops", 0)
                                   << QByteArray("/api/discovery?q=dev+ops&page=0&limit=12");
        QTest::newRow("discovery empty") << discoveryPath("", 2) << QByteArray("/api/discovery?q=&page=2&limit=12");
        // Reserved characters are escaped so the query keeps its shape: + becomes %2B, & becomes
        // %26, = becomes %3D and % becomes %25, while ~ stays and é goes as UTF-8.
        QTest::newRow("discovery reserved characters")
            << discoveryPath("a+b&c=d %1 ~é", 1)
            << QByteArray("/api/discovery?q=a%2Bb%26c%3Dd+%251+~%C3%A9&page=1&limit=12");
    }
    void encodes_path_and_query_values_on_the_wire() {
        QFETCH(QString, path);
        QFETCH(QByteArray, target);
        MemorySecretStore secrets;
        ApiClient api(server.origin(), secrets);
        QVERIFY(finished(api.get(path)).ok);
        QCOMPARE(server.lastRequest().target, target);
    }

    void encodes_uri_components_like_the_web_does() {
        // encodeUriComponent escapes a space as %20 and also escapes /, ?, #, + and &, but leaves
        // the marks -_.!~*'() as they are.
        QCOMPARE(encodeUriComponent("a b/c?d#e+f&g"), QString("a%20b%2Fc%3Fd%23e%2Bf%26g"));
        QCOMPARE(encodeUriComponent("-_.!~*'()"), QString("-_.!~*'()"));
        // encodeFormValue differs: it keeps only -_.*~ and escapes ! ' ( ).
        QCOMPARE(encodeFormValue("-_.*~!'()"), QString("-_.*~%21%27%28%29"));
    }

    // The direct requests, each with its own reading of the answer.
    void handles_direct_requests_by_their_own_rules_data() {
        QTest::addColumn<Start>("start");
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        const Start media = [](ApiClient& api) { return api.mediaToken("v1", "Ada"); };
        // A failing status, with or without JSON, and a 200 without a token all give this text; a
        // 200 that is not JSON gives the parser's text instead.
        const QString unavailable = "Token server unavailable — is it running on port 3001?";
        QTest::newRow("media token") << media << 200 << QByteArray(R"({"token":"lk.jwt"})") << true << "";
        QTest::newRow("media token 503 with error") << media << 503 << QByteArray(R"({"error":"down"})") << false
                                                    << unavailable;
        QTest::newRow("media token 401 not JSON") << media << 401 << QByteArray("nope") << false << unavailable;
        QTest::newRow("media token without token") << media << 200 << QByteArray("{}") << false << unavailable;
        QTest::newRow("media token not JSON") << media << 200 << QByteArray("ok") << false << "illegal value";
        QTest::newRow("media token refused") << media << 0 << QByteArray() << false << "Connection refused";

        const Start resend = [](ApiClient& api) { return api.resendVerification("a@b"); };
        // Resend counts any answer as sent, even a 500 with a non-JSON body; only a refused
        // connection fails.
        QTest::newRow("resend counts a 500 as sent") << resend << 500 << QByteArray("boom") << true << "";
        QTest::newRow("resend refused") << resend << 0 << QByteArray() << false << "Connection refused";

        const Start registration = [](ApiClient& api) {
            return api.registerAccount({{"username", "ada"}, {"displayName", "Ada"}, {"email", "a@b"}, {"password", "pw"}});
        };
        // Registration gives this text both for a non-JSON answer and for no answer at all. A JSON
        // failure uses its error field, or an empty text when there is none.
        const QString noServer = "Could not connect to server. Is the backend running?";
        QTest::newRow("register") << registration << 201 << QByteArray(R"({"ok":true})") << true << "";
        QTest::newRow("register refused by server") << registration << 409 << QByteArray(R"({"error":"Username taken"})")
                                                    << false << "Username taken";
        QTest::newRow("register failure without error") << registration << 400 << QByteArray("{}") << false << "";
        QTest::newRow("register not JSON") << registration << 502 << QByteArray("<html>") << false << noServer;
        QTest::newRow("register refused") << registration << 0 << QByteArray() << false << noServer;

        const Start verify = [](ApiClient& api) { return api.verifyEmail("t"); };
        QTest::newRow("verify") << verify << 200 << QByteArray(R"({"success":true})") << true << "";
        QTest::newRow("verify with error") << verify << 400 << QByteArray(R"({"success":false,"error":"Link expired"})")
                                           << false << "Link expired";
        // For verify a 200 is not enough: success false fails, with a fixed text when no error is
        // given.
        QTest::newRow("verify without error") << verify << 200 << QByteArray(R"({"success":false})") << false
                                              << "Verification failed.";
        // An empty body and a refused connection both give the same connection text.
        QTest::newRow("verify not JSON") << verify << 200 << QByteArray("") << false << "Could not connect to server.";
        QTest::newRow("verify refused") << verify << 0 << QByteArray() << false << "Could not connect to server.";
    }
    void handles_direct_requests_by_their_own_rules() {
        QFETCH(Start, start);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        server.answer(ScriptedReply{status, body});
        MemorySecretStore secrets("tok");
        // Rows with status 0 point the client at a refusing origin instead of the server.
        ApiClient api(status ? server.origin() : ScriptedHttpServer::refusingOrigin(), secrets);
        const ApiResult result = finished(start(api));
        QCOMPARE(result.ok, ok);
        // The error is expected to be empty whenever the call is ok.
        QCOMPARE(result.error, ok ? QString() : error);
        // Only the media token row checks the value: the client returns the token string itself,
        // not the whole object.
        if (QByteArray(QTest::currentDataTag()) == "media token")
            QCOMPARE(result.value, QJsonValue("lk.jwt"));
    }

    void sends_direct_requests_with_their_own_headers() {
        // One reply satisfies all four direct requests: success for verify and a token for the
        // media token.
        server.answer(ScriptedReply{200, R"({"success":true,"token":"x"})"});
        MemorySecretStore secrets("tok");
        ApiClient api(server.origin(), secrets);

        QVERIFY(finished(api.mediaToken("v 1", "Ada Lö")).ok);
        SeenRequest seen = server.lastRequest();
        // The media token goes to /token rather than /api, with room and username encoded as URI
        // components (%20, not +), and it carries the stored token.
        QCOMPARE(seen.target, QByteArray("/token?room=v%201&username=Ada%20L%C3%B6"));
        QCOMPARE(seen.header("Authorization"), QByteArray("Bearer tok"));

        // Verify sends its token in the query, with neither Authorization nor Content-Type.
        QVERIFY(finished(api.verifyEmail("a b/c+d")).ok);
        seen = server.lastRequest();
        QCOMPARE(seen.target, QByteArray("/api/auth/verify-email?token=a%20b%2Fc%2Bd"));
        QVERIFY(!seen.hasHeader("Authorization"));
        QVERIFY(!seen.hasHeader("Content-Type"));

        // Registration posts the given fields as JSON without Authorization.
        QVERIFY(finished(api.registerAccount({{"username", "ada"}})).ok);
        seen = server.lastRequest();
        QCOMPARE(seen.target, QByteArray("/api/auth/register"));
        QVERIFY(!seen.hasHeader("Authorization"));
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(seen.body, QByteArray(R"({"username":"ada"})"));

        // Resend builds its own body from the email alone.
        QVERIFY(finished(api.resendVerification("a@b")).ok);
        seen = server.lastRequest();
        QCOMPARE(seen.target, QByteArray("/api/auth/resend-verification"));
        QVERIFY(!seen.hasHeader("Authorization"));
        QCOMPARE(seen.body, QByteArray(R"({"email":"a@b"})"));
    }
};

// Creates a QCoreApplication, with no GUI, and runs each private slot as a test.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "api_client_test.moc"
