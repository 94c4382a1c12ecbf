// Accounts over real HTTP: registration, verification mail, sign-in, profile.
#include "support/accounts.h"
#include "support/fake_smtp.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;

// Test fixture whose tests all share one server process, so accounts registered in one test are
// still present in later tests; each test therefore uses its own usernames and emails.
class AuthContract : public ::testing::Test {
protected:
    // Runs once before the fixture's first test; the fixture owns the raw pointer and releases it
    // in TearDownTestSuite.
    static void SetUpTestSuite() { server_ = new ServerProcess(); }
    // Deletes the shared ServerProcess after the last test of the fixture, then nulls the pointer
    // so it cannot be used afterwards.
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Each call builds a new client aimed at the shared server's host and port.
    HttpClient http() const { return HttpClient(server_->host(), server_->port()); }
    // Builds a register body whose display name comes from the username and whose password is
    // fixed, so later sign-in steps can reuse that password; "alice" gives displayName "Person
    // alice".
    json::object registration(const std::string& username, const std::string& email) const {
        return {{"username", username},
                {"displayName", "Person " + username},
                {"email", email},
                {"password", "hunter22"}};
    }
    // Static so that one process outlives every per-test fixture instance.
    static ServerProcess* server_;
};
ServerProcess* AuthContract::server_ = nullptr;

// Reads a whole file as raw bytes into a string, so outbox mails and database files can be
// searched for substrings.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Follows one account from registration to authenticated profile reads; the steps depend on one
// another, so their order matters.
TEST_F(AuthContract, RegisterVerifyThenSignIn) {
    auto api = http();
    // The email is registered in mixed case, and later sign-ins use lower and upper case, so email
    // matching must ignore case.
    Reply reg = api.send("POST", "/api/auth/register", registration("alice", "Alice@Example.test"));
    ASSERT_EQ(reg.status, 201) << reg.body;

    // Signing in before verification must be refused with 403 and a "verify your email" message,
    // which differs from the 401 a wrong password gets below.
    Reply early = api.send("POST", "/api/auth/login",
                           json::object{{"email", "alice@example.test"}, {"password", "hunter22"}});
    EXPECT_EQ(early.status, 403);
    EXPECT_NE(early.error().find("verify your email"), std::string::npos) << early.body;

    // The mail links to the public origin's landing page.
    std::string token = verificationTokenFromOutbox(server_->outboxDir(), "Alice@Example.test");
    // An empty token means no verification mail for this address was found in the outbox, so
    // nothing after this step could run.
    ASSERT_FALSE(token.empty());
    bool linkFound = false;
    // Any outbox file may hold the mail, so the check is OR-ed over all of them; the expected link
    // starts with the server's loopback address and port as its origin.
    for (const auto& entry : std::filesystem::directory_iterator(server_->outboxDir()))
        linkFound |= readAll(entry.path())
                         .find("http://127.0.0.1:" + std::to_string(server_->port()) +
                               "/verify-email?token=" + token) != std::string::npos;
    EXPECT_TRUE(linkFound);
    EXPECT_EQ(server_->logText().find(token), std::string::npos) << "the token must not be logged";

    // The landing page (no /api prefix) uses up the token and answers with HTML, unlike the JSON
    // route used next.
    Reply page = api.get("/verify-email?token=" + token);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find("Go back to Tavro and sign in"), std::string::npos);

    // Single use: the same token no longer verifies.
    Reply again = api.get("/api/auth/verify-email?token=" + token);
    // Reusing the token gets 400 with success false, which shows that the page visit above spent
    // it.
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.json.at("success"), json::value(false));
    EXPECT_FALSE(again.error().empty());

    // A wrong password on a verified account answers 401, not the 403 used for unverified
    // accounts.
    Reply wrong =
        api.send("POST", "/api/auth/login",
                 json::object{{"email", "alice@example.test"}, {"password", "nope-nope"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_FALSE(wrong.error().empty());

    // An all-upper-case local part still signs in, which confirms that email lookup ignores case.
    Reply login = api.send("POST", "/api/auth/login",
                           json::object{{"email", "ALICE@example.test"}, {"password", "hunter22"}});
    ASSERT_EQ(login.status, 200) << login.body;
    std::string bearer = str(login.json.at("token"));
    // Only a lower bound on the bearer's length is checked, not its format.
    EXPECT_GE(bearer.size(), 43u);
    const auto& user = login.json.at("user").as_object();
    EXPECT_TRUE(user.at("id").is_string());
    EXPECT_EQ(user.at("username"), json::value("alice"));
    EXPECT_EQ(user.at("status"), json::value("online"));
    // createdAt must be a UTC timestamp with exactly three fractional digits and a trailing Z, for
    // example ending in ".123Z".
    EXPECT_TRUE(std::regex_match(str(user.at("createdAt")),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));

    // The bearer from sign-in must resolve to the same user id that the login reply returned.
    Reply me = api.get("/api/users/@me", bearer);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json.at("id"), user.at("id"));
    Reply anonymous = api.get("/api/users/@me");
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_FALSE(anonymous.error().empty());
    // Appending one character makes the token invalid, so the server must compare whole tokens and
    // cannot accept a token that only begins with a valid one.
    EXPECT_EQ(api.get("/api/users/@me", bearer + "x").status, 401);

    // Tokens are kept only as hashes.
    std::string stored;
    // rfind at position 0 is a prefix test, so every file in the data directory whose name starts
    // with "tavro.db" is scanned.
    for (const auto& entry : std::filesystem::directory_iterator(server_->dataDir()))
        if (entry.path().filename().string().rfind("tavro.db", 0) == 0)
            stored += readAll(entry.path());
    // Neither the raw bearer nor the plain password may appear anywhere in those bytes.
    EXPECT_EQ(stored.find(bearer), std::string::npos);
    EXPECT_EQ(stored.find("hunter22"), std::string::npos);
}

// Registers bob first, so the clash cases have an existing account to collide with.
TEST_F(AuthContract, RegistrationRefusesBadAndDuplicateInput) {
    auto api = http();
    ASSERT_EQ(
        api.send("POST", "/api/auth/register", registration("bob", "bob@example.test")).status,
        201);
    // One row per case: a label for failure output, the request body, the expected status, and a
    // substring the error text must contain.
    struct Case {
        const char* name;
        json::object body;
        int status;
        const char* errorPart;
    };
    // The 409 rows differ from bob only in letter case, so username and email uniqueness must
    // ignore case; the other rows each use a fresh email, so only the intended field fails.
    Case cases[] = {
        {"username with a space", registration("bo b", "b1@example.test"), 400, "Username"},
        {"username with a dot", registration("bo.b", "b2@example.test"), 400, "Username"},
        {"taken username, other case", registration("BOB", "b3@example.test"), 409, "username"},
        {"taken email, other case", registration("bob2", "BOB@example.test"), 409, "email"},
        {"bad email", registration("carol", "carol-at-example"), 400, "email"},
        {"short password",
         [&] {
             // Starts from a valid body and breaks only the password, so no other rule can cause
             // the 400.
             auto b = registration("dave", "d@example.test");
             b["password"] = "12345";
             return b;
         }(),
         400, "6 characters"},
        {"blank display name",
         [&] {
             auto b = registration("erin", "e@example.test");
             // A display name of spaces only must be refused as blank rather than stored.
             b["displayName"] = "   ";
             return b;
         }(),
         400, "Display name"},
    };
    // EXPECT rather than ASSERT, so every failing case is reported instead of only the first.
    for (const auto& c : cases) {
        Reply reply = api.send("POST", "/api/auth/register", c.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        EXPECT_NE(reply.error().find(c.errorPart), std::string::npos)
            << c.name << ": " << reply.body;
    }
}

TEST_F(AuthContract, ResendVerificationSendsAFreshWorkingLink) {
    auto api = http();
    ASSERT_EQ(
        api.send("POST", "/api/auth/register", registration("frank", "frank@example.test")).status,
        201);
    // The token from the registration mail, kept to compare with the resent one.
    std::string first = verificationTokenFromOutbox(server_->outboxDir(), "frank@example.test");
    // A resend for an unknown address still answers 200, so the reply does not reveal which emails
    // are registered.
    EXPECT_EQ(api.send("POST", "/api/auth/resend-verification",
                       json::object{{"email", "nobody@example.test"}})
                  .status,
              200);
    ASSERT_EQ(api.send("POST", "/api/auth/resend-verification",
                       json::object{{"email", "frank@example.test"}})
                  .status,
              200);
    // This second lookup must return a token that differs from the first, which shows the resend
    // issued a new one.
    std::string second = verificationTokenFromOutbox(server_->outboxDir(), "frank@example.test");
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    // The new token verifies with success true, and sign-in then succeeds.
    Reply verify = api.get("/api/auth/verify-email?token=" + second);
    EXPECT_EQ(verify.status, 200);
    EXPECT_EQ(verify.json.at("success"), json::value(true));
    EXPECT_EQ(api.send("POST", "/api/auth/login",
                       json::object{{"email", "frank@example.test"}, {"password", "hunter22"}})
                  .status,
              200);
}

TEST_F(AuthContract, ProfileAndNameColourEdits) {
    auto api = http();
    Account gina = verifiedAccount(api, *server_, "gina");
    // The display name is sent padded with spaces; the reply must carry the trimmed "Gina G".
    Reply patched = api.send("PATCH", "/api/users/@me",
                             json::object{{"displayName", "  Gina G  "},
                                          {"bio", "hi"},
                                          {"pronouns", "she/her"},
                                          {"customStatus", "busy"},
                                          {"status", "dnd"}},
                             gina.token);
    ASSERT_EQ(patched.status, 200) << patched.body;
    EXPECT_EQ(patched.json.at("displayName"), json::value("Gina G"));
    EXPECT_EQ(patched.json.at("status"), json::value("dnd"));
    // customStatus is read back with a separate GET, which shows the edit was stored and not only
    // echoed.
    EXPECT_EQ(api.get("/api/users/@me", gina.token).json.at("customStatus"), json::value("busy"));

    // "away" is not an accepted status; the 400 must leave the earlier "dnd" unchanged.
    Reply badStatus =
        api.send("PATCH", "/api/users/@me", json::object{{"status", "away"}}, gina.token);
    EXPECT_EQ(badStatus.status, 400);
    EXPECT_EQ(api.get("/api/users/@me", gina.token).json.at("status"), json::value("dnd"));

    // A '#' followed by six hex digits in mixed case is accepted and read back exactly as sent.
    EXPECT_EQ(api.send("PATCH", "/api/billing/username-color", json::object{{"color", "#12abEF"}},
                       gina.token)
                  .status,
              200);
    EXPECT_EQ(api.get("/api/users/@me", gina.token).json.at("usernameColor"),
              json::value("#12abEF"));
    // A colour name instead of a hex code is refused with 400.
    Reply badColor = api.send("PATCH", "/api/billing/username-color",
                              json::object{{"color", "red"}}, gina.token);
    EXPECT_EQ(badColor.status, 400);
    EXPECT_FALSE(badColor.error().empty());
}

// Starts a separate server with SMTP options instead of using a shared fixture, so mail goes to a
// local fake SMTP listener.
TEST(AuthSmtp, VerificationMailIsDeliveredOverSmtpWhenConfigured) {
    FakeSmtp smtp;
    // The public origin ends in a slash, yet the pattern below expects exactly one slash before
    // verify-email.
    ServerProcess server({"--smtp-url", "smtp://127.0.0.1:" + std::to_string(smtp.port()),
                          "--smtp-from", "Tavro <tavro@example.test>", "--public-origin",
                          "https://chat.example.test/"});
    HttpClient api(server.host(), server.port());
    ASSERT_EQ(api.send("POST", "/api/auth/register",
                       json::object{{"username", "smtpuser"},
                                    {"displayName", "Smtp User"},
                                    {"email", "smtp@example.test"},
                                    {"password", "hunter22"}})
                  .status,
              201);
    // An empty string means no mail arrived.
    std::string mail = smtp.waitForMail();
    ASSERT_FALSE(mail.empty());
    // Headers are matched together with their CRLF line endings.
    EXPECT_NE(mail.find("To: smtp@example.test\r\n"), std::string::npos);
    EXPECT_NE(mail.find("From: Tavro <tavro@example.test>\r\n"), std::string::npos);
    std::smatch link;
    // Group 1 captures the token and allows only letters, digits, '_' and '-'.
    std::regex pattern("https://chat\\.example\\.test/verify-email\\?token=([A-Za-z0-9_-]+)");
    ASSERT_TRUE(std::regex_search(mail, link, pattern)) << mail;
    // With SMTP configured, the outbox directory must not exist at all.
    EXPECT_FALSE(std::filesystem::exists(server.outboxDir()));
    // The token taken from the delivered mail verifies, so the mailed link carries the live token.
    EXPECT_EQ(api.get("/api/auth/verify-email?token=" + link[1].str()).status, 200);
}

} // namespace
} // namespace tavro::server::testing
