// Media tokens, voice states and abuse limits over real HTTP and gateway
// sockets.
#include "support/accounts.h"

#include <boost/json/parse.hpp>
#include <ctime>
#include <gtest/gtest.h>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;

// The media key must come back as the token's iss claim; the secret is handed to the server and
// must never appear in its log.
const std::string kMediaKey = "APItestkey";
const std::string kMediaSecret = "test-secret-0123456789abcdef";

// Decodes unpadded Base64url as found in JWT segments. Each character adds 6 bits, and a byte is
// emitted whenever 8 or more are pending. For "QQ", 'Q' is 16, so two characters give 12 bits
// worth 1040; shifting right by 4 gives 65, which is 'A', and the 4 leftover bits are dropped.
// Only the low bits of the accumulator are read, so its growth past 32 bits does not change the
// output. Any character outside the alphabet, '=' included, throws.
std::string fromBase64Url(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        auto value = alphabet.find(c);
        if (value == std::string::npos) throw std::runtime_error("not Base64url: " + text);
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return out;
}

// Answers the JSON claims held in a JWT's payload, the segment between its first and second dot;
// the signature is not checked.
json::object tokenClaims(const std::string& token) {
    auto first = token.find('.');
    auto second = token.find('.', first + 1);
    return json::parse(fromBase64Url(token.substr(first + 1, second - first - 1))).as_object();
}


// Shares one server across the suite like SocialContract, but starts it with a media URL, key and
// secret so the token route can sign tokens.
class VoiceContract : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new ServerProcess({"--media-url", "ws://127.0.0.1:7880", "--media-key",
                                     kMediaKey, "--media-secret", kMediaSecret});
        HttpClient api(server_->host(), server_->port());
        owner_ = verifiedAccount(api, *server_, "vowner");
        member_ = verifiedAccount(api, *server_, "vmember");
        outsider_ = verifiedAccount(api, *server_, "voutsider");
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    HttpClient http() const { return HttpClient(server_->host(), server_->port()); }

    // A community of owner_ that member_ joined, with a text and a voice channel.
    struct Fixture {
        std::string community;
        std::string text;
        std::string voice;
    };
    // Each call makes a new community owned by owner_, takes its first channel as the text
    // channel, adds a voice channel and has member_ join.
    Fixture community(const std::string& name) const {
        auto api = http();
        json::object bundle = createCommunity(api, owner_, name);
        Fixture f{str(bundle.at("community").at("id")), str(bundle.at("channels").at(0).at("id")),
                  ""};
        f.voice = voiceChannel(f, "voice");
        EXPECT_EQ(api.send("POST", "/api/communities/" + f.community + "/join", json::object{},
                           member_.token)
                      .status,
                  200);
        return f;
    }
    // Voice channels are created through the channels route with type "voice"; the new id is
    // returned.
    std::string voiceChannel(const Fixture& f, const std::string& name) const {
        Reply made =
            http().send("POST", "/api/communities/" + f.community + "/channels",
                        json::object{{"name", name}, {"type", "voice"}}, owner_.token);
        EXPECT_EQ(made.status, 201) << made.body;
        return str(made.json.at("id"));
    }

    // The next VOICE_STATE_UPDATE of `userId` on `socket`.
    static std::optional<json::object> stateOf(GatewaySocket& socket, const std::string& userId) {
        // Skips VOICE_STATE_UPDATE events for other users and answers the first one for userId. An
        // empty result from waitFor is returned too, which ends the loop.
        for (;;) {
            auto d = socket.waitFor("VOICE_STATE_UPDATE");
            if (!d || d->at("userId") == json::value(userId)) return d;
        }
    }
    // The voice states of `userId` in a fresh READY of owner_.
    std::vector<json::object> readyStatesOf(const std::string& userId) const {
        json::object ready;
        auto socket = connectIdentified(*server_, owner_, &ready);
        std::vector<json::object> out;
        for (const auto& s : ready.at("voiceStates").as_array())
            if (s.at("userId") == json::value(userId)) out.push_back(s.as_object());
        return out;
    }

    static ServerProcess* server_;
    static Account owner_, member_, outsider_;
};
ServerProcess* VoiceContract::server_ = nullptr;
Account VoiceContract::owner_, VoiceContract::member_, VoiceContract::outsider_;

// The token is a JWT naming the media key as issuer, the member as subject and the decoded
// username as name, with full rights in the voice room; nbf is within a minute of now and exp is
// exactly six hours after nbf.
TEST_F(VoiceContract, MembersGetASignedTokenForTheVoiceRoom) {
    Fixture f = community("Token room");
    // "%20" decodes to a space, so the name claim is "Vee Member".
    Reply reply = http().get("/token?room=" + f.voice + "&username=Vee%20Member", member_.token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    json::object claims = tokenClaims(str(reply.json.at("token")));
    EXPECT_EQ(claims.at("iss"), json::value(kMediaKey));
    EXPECT_EQ(claims.at("sub"), json::value(member_.id));
    EXPECT_EQ(claims.at("name"), json::value("Vee Member"));
    EXPECT_EQ(claims.at("video"), (json::object{{"room", f.voice},
                                                {"roomJoin", true},
                                                {"canPublish", true},
                                                {"canSubscribe", true},
                                                {"canPublishData", true}}));
    std::int64_t nbf = claims.at("nbf").as_int64();
    EXPECT_NEAR(static_cast<double>(nbf), static_cast<double>(std::time(nullptr)), 60);
    EXPECT_EQ(claims.at("exp").as_int64() - nbf, 6 * 60 * 60);
    EXPECT_EQ(server_->logText().find(kMediaSecret), std::string::npos);
}

TEST_F(VoiceContract, TokenRefusals) {
    Fixture f = community("Refusing room");
    struct Case {
        const char* what;
        std::string target;
        const Account* who;
        int status;
    };
    // Only a member may get a token, and only for a voice channel. A text channel, an unknown or
    // non-numeric room and a missing room each answer 404. A missing name, a blank one ("+"
    // decodes to a space) or a 101-character one answers 400, and no signed-in user answers 401.
    const Case cases[] = {
        {"not a member", "/token?room=" + f.voice + "&username=x", &outsider_, 403},
        {"text channel", "/token?room=" + f.text + "&username=x", &member_, 404},
        {"unknown channel", "/token?room=123456789&username=x", &member_, 404},
        {"not a number", "/token?room=abc&username=x", &member_, 404},
        {"no room", "/token?username=x", &member_, 404},
        {"no name", "/token?room=" + f.voice, &member_, 400},
        {"blank name", "/token?room=" + f.voice + "&username=+", &member_, 400},
        {"long name", "/token?room=" + f.voice + "&username=" + std::string(101, 'n'), &member_,
         400},
        {"signed out", "/token?room=" + f.voice + "&username=x", nullptr, 401},
    };
    for (const auto& c : cases) {
        // A null account sends an empty token, which covers the signed-out case.
        Reply reply = http().get(c.target, c.who ? c.who->token : "");
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_FALSE(reply.error().empty()) << c.what;
    }
}

// Without the media options the route answers 503 with this message, even for room 1.
TEST(MediaTokenContract, WithoutAMediaServerTheTokenIsUnavailable) {
    ServerProcess server;
    HttpClient api(server.host(), server.port());
    Account user = verifiedAccount(api, server, "nomedia");
    Reply reply = api.get("/token?room=1&username=x", user.token);
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.error(), "No media server is configured");
}

// member_ holds two sessions, and their voice state lasts until the last of them closes.
TEST_F(VoiceContract, VoiceStatesReachMembersAndOutliveAllButTheLastSession) {
    Fixture f = community("Voice room");
    auto owner = connectIdentified(*server_, owner_);
    auto first = connectIdentified(*server_, member_);
    auto second = connectIdentified(*server_, member_);
    auto outsider = connectIdentified(*server_, outsider_);

    // Refused joins change nothing.
    first->send("VOICE_JOIN", {{"channelId", f.text}});
    outsider->send("VOICE_JOIN", {{"channelId", f.voice}});
    first->send("VOICE_UPDATE", {{"isMuted", true}}); // not in voice yet
    EXPECT_TRUE(owner->staysQuiet("VOICE_STATE_UPDATE"));

    first->send("VOICE_JOIN", {{"channelId", f.voice}});
    // The join reaches the owner and both of member_'s sessions, starting unmuted, while the
    // outsider receives nothing.
    for (auto* socket : {owner.get(), first.get(), second.get()}) {
        auto joined = stateOf(*socket, member_.id);
        ASSERT_TRUE(joined.has_value());
        EXPECT_EQ(joined->at("channelId"), json::value(f.voice));
        EXPECT_EQ(joined->at("communityId"), json::value(f.community));
        EXPECT_EQ(joined->at("isMuted"), json::value(false));
        EXPECT_EQ(joined->at("user").at("id"), json::value(member_.id));
    }
    EXPECT_TRUE(outsider->staysQuiet("VOICE_STATE_UPDATE"));

    // An update sent from the second session changes the state begun by the first, since the state
    // belongs to the user. A non-boolean isStreaming is expected to broadcast nothing.
    second->send("VOICE_UPDATE", {{"isDeafened", true}});
    auto deafened = stateOf(*owner, member_.id);
    ASSERT_TRUE(deafened.has_value());
    EXPECT_EQ(deafened->at("isDeafened"), json::value(true));
    EXPECT_EQ(deafened->at("isMuted"), json::value(false));
    second->send("VOICE_UPDATE", {{"isStreaming", "yes"}});
    EXPECT_TRUE(owner->staysQuiet("VOICE_STATE_UPDATE"));

    // Moving keeps one state per user.
    std::string lounge = voiceChannel(f, "lounge");
    // Joining a second voice channel moves the state, and a fresh READY lists exactly one state,
    // in lounge.
    first->send("VOICE_JOIN", {{"channelId", lounge}});
    auto moved = stateOf(*owner, member_.id);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->at("channelId"), json::value(lounge));
    auto states = readyStatesOf(member_.id);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].at("channelId"), json::value(lounge));

    // Closing the second session changes nothing while the first is still connected. Closing the
    // first ends the state with a null channelId, and READY then lists none.
    second.reset();
    EXPECT_TRUE(owner->staysQuiet("VOICE_STATE_UPDATE"));
    EXPECT_EQ(readyStatesOf(member_.id).size(), 1u);
    first.reset();
    auto left = stateOf(*owner, member_.id);
    ASSERT_TRUE(left.has_value());
    ASSERT_TRUE(left->contains("channelId"));
    EXPECT_TRUE(left->at("channelId").is_null());
    EXPECT_TRUE(readyStatesOf(member_.id).empty());
}

TEST_F(VoiceContract, KickingAMemberEndsTheirVoiceState) {
    Fixture f = community("Kick room");
    auto owner = connectIdentified(*server_, owner_);
    auto member = connectIdentified(*server_, member_);
    member->send("VOICE_JOIN", {{"channelId", f.voice}});
    for (auto* socket : {owner.get(), member.get()})
        ASSERT_TRUE(stateOf(*socket, member_.id).has_value());
    // Removing the member through the members route must end their state; both sockets see
    // channelId null.
    ASSERT_EQ(http().del("/api/communities/" + f.community + "/members/" + member_.id,
                         owner_.token)
                  .status,
              200);
    for (auto* socket : {owner.get(), member.get()}) {
        auto left = stateOf(*socket, member_.id);
        ASSERT_TRUE(left.has_value());
        EXPECT_TRUE(left->at("channelId").is_null());
    }
    EXPECT_TRUE(readyStatesOf(member_.id).empty());
}

// Abuse limits, each case on a server of its own so that counts start at zero.
TEST(RateLimitContract, SignInIsLimitedPerAddressAndPerEmail) {
    // Each pass starts a new server so counts begin at zero; the pass with limits off shows the
    // same requests are never refused.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "limits on" : "limits off");
        ServerProcess server({"--rate-limits", on ? "on" : "off"});
        HttpClient api(server.host(), server.port());
        auto login = [&](const std::string& email) {
            return api.send("POST", "/api/auth/login",
                            json::object{{"email", email}, {"password", "wrong-password"}});
        };
        // The same address in any case and with blanks counts as one.
        const char* spellings[] = {"Victim@example.test", "victim@example.test",
                                   " VICTIM@example.test", "victim@Example.Test",
                                   "victim@example.test"};
        // Five wrong logins for one address in five spellings all answer 401, and a sixth spelling
        // is refused, so the allowance per email is 5 and every spelling draws on it.
        for (const char* email : spellings)
            EXPECT_EQ(login(email).status, 401);
        Reply refused = login("victim@EXAMPLE.test");
        if (!on) {
            EXPECT_EQ(refused.status, 401);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(login("other" + std::to_string(i) + "@example.test").status, 401);
            continue;
        }
        ASSERT_EQ(refused.status, 429);
        // Retry-After is a whole number of seconds from 1 to 60, and the message repeats it, with
        // "second" singular only when it is 1.
        int wait = std::stoi(refused.header("Retry-After"));
        EXPECT_GE(wait, 1);
        EXPECT_LE(wait, 60);
        EXPECT_EQ(refused.error(), "Too many requests. Try again in " + std::to_string(wait) +
                                       (wait == 1 ? " second." : " seconds."));
        // Other addresses go on until the address's allowance of 10 is used.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(login("other" + std::to_string(i) + "@example.test").status, 401) << i;
        // Five spellings plus five other addresses make 10 counted attempts, so this is the 11th
        // and is refused. The request refused per email did not count, or the fifth other address
        // would already have failed.
        EXPECT_EQ(login("fresh@example.test").status, 429);
    }
}

TEST(RateLimitContract, MessagesAreLimitedPerUser) {
    ServerProcess server({"--rate-limits", "on"});
    HttpClient api(server.host(), server.port());
    Account sender = verifiedAccount(api, server, "sender");
    Account calm = verifiedAccount(api, server, "calm");
    json::object bundle = createCommunity(api, sender, "Busy room");
    std::string community = str(bundle.at("community").at("id"));
    std::string path = "/api/channels/" + str(bundle.at("channels").at(0).at("id")) + "/messages";
    ASSERT_EQ(api.send("POST", "/api/communities/" + community + "/join", json::object{},
                       calm.token)
                  .status,
              200);
    auto post = [&](const Account& who) {
        return api.send("POST", path, json::object{{"content", "hello"}}, who.token);
    };
    int accepted = 0;
    Reply last;
    auto start = std::chrono::steady_clock::now();
    // Stops at the first reply that is not 201, which last keeps, or after 40 posts.
    for (int i = 0; i < 40 && (last = post(sender)).status == 201; ++i)
        ++accepted;
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // A burst of 10, then 2 a second while the loop runs.
    EXPECT_GE(accepted, 10);
    // The upper bound allows what refilled during the loop: 1.6 s of sending permits up to 10 + 3
    // + 1 = 14.
    EXPECT_LE(accepted, 10 + static_cast<int>(2 * elapsed.count()) + 1);
    EXPECT_EQ(last.status, 429);
    // A refused message answers Retry-After "1".
    EXPECT_EQ(last.header("Retry-After"), "1");
    // Direct messages draw on the same allowance.
    EXPECT_EQ(api.send("POST", "/api/dms/" + calm.id, json::object{{"content", "hi"}}, sender.token)
                  .status,
              429);
    EXPECT_EQ(post(calm).status, 201) << "another user has an allowance of their own";
}

// Thirty IDENTIFY attempts with made-up tokens each close with 4004. The 31st closes with 4008 and
// "Rate limited" when limits are on, and still with 4004 and "Authentication failed" when they are
// off.
TEST(RateLimitContract, IdentifyFloodClosesWith4008) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "limits on" : "limits off");
        ServerProcess server({"--rate-limits", on ? "on" : "off"});
        // Each attempt uses a new socket, and its close must be seen before the next one opens.
        for (int i = 0; i < 30; ++i) {
            GatewaySocket socket(server.host(), server.port());
            socket.send("IDENTIFY", {{"token", "guess-" + std::to_string(i)}});
            ASSERT_TRUE(socket.waitClosed().has_value());
            ASSERT_EQ(socket.closeCode(), 4004) << i;
        }
        GatewaySocket socket(server.host(), server.port());
        socket.send("IDENTIFY", {{"token", "one-more"}});
        auto reason = socket.waitClosed();
        ASSERT_TRUE(reason.has_value());
        EXPECT_EQ(socket.closeCode(), on ? 4008 : 4004);
        EXPECT_EQ(*reason, on ? "Rate limited" : "Authentication failed");
    }
}

} // namespace
} // namespace tavro::server::testing
