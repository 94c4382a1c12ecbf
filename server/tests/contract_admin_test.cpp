// Roles, permission bits, uploads and reports over real HTTP.
#include "support/accounts.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sys/wait.h>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;

// Standard padded Base64. Each full three-byte group becomes four characters taken from its 24
// bits. A tail of one or two bytes is zero-filled and padded with '=', so the length is always a
// multiple of four. Example: the single byte 'M' (0x4D) gives v = 0x4D0000, whose top six-bit
// groups are 19 and 16, producing "TQ==".
std::string base64(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Writing the test as i + 2 < size means an empty or short input never underflows the unsigned
    // index, and the loop handles complete triples only.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0})
            out += alphabet[(v >> shift) & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        // With two tail bytes, the third character holds the low four bits of the second byte.
        // With one tail byte, only padding fits there.
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The eight-byte PNG file signature, given with an explicit length.
const std::string kPngMagic("\x89PNG\r\n\x1a\n", 8);

// A PNG signature followed by every byte value, padded to `size`.
std::string pngBytes(std::size_t size = 8 + 256) {
    std::string bytes = kPngMagic;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    // resize pads with zero bytes. pngBytes(2 MiB) is therefore exactly 2,097,152 bytes. A size
    // below 264 would cut the run of byte values short.
    bytes.resize(size, '\0');
    return bytes;
}

// The filename contains parent-directory segments and a space. The upload test checks that the
// stored name ignores it entirely.
json::object upload(const std::string& contentType, const std::string& dataUrl) {
    return {{"filename", "../../evil name.png"}, {"contentType", contentType}, {"data", dataUrl}};
}

// One server process and five verified accounts are shared by every test and created once in
// SetUpTestSuite. Each test builds fresh communities, so roles, members and bans do not carry over
// between tests.
class AdminContract : public ::testing::Test {
protected:
    // server_ is owned by the fixture and deleted in TearDownTestSuite. The accounts exist before
    // any test body runs.
    static void SetUpTestSuite() {
        server_ = new ServerProcess();
        HttpClient api(server_->host(), server_->port());
        owner_ = verifiedAccount(api, *server_, "owner");
        member_ = verifiedAccount(api, *server_, "member");
        other_ = verifiedAccount(api, *server_, "other");
        third_ = verifiedAccount(api, *server_, "third");
        outsider_ = verifiedAccount(api, *server_, "outsider");
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Each call returns a new client for the shared server's host and port.
    HttpClient http() const { return HttpClient(server_->host(), server_->port()); }

    // A public community of owner_ that member_, other_ and third_ joined.
    struct Community {
        std::string id;
        std::string channel;
        std::string path; // "/api/communities/ID"
    };
    // The owner creates the community, and the first channel in the answer becomes c.channel.
    // member_, other_ and third_ then join through the join route. outsider_ never joins, which
    // gives the tests a non-member.
    Community community(const std::string& name) const {
        auto api = http();
        json::object bundle = createCommunity(api, owner_, name);
        Community c{str(bundle.at("community").at("id")), str(bundle.at("channels").at(0).at("id")),
                    ""};
        c.path = "/api/communities/" + c.id;
        for (const auto* who : {&member_, &other_, &third_})
            EXPECT_EQ(api.send("POST", c.path + "/join", json::object{}, who->token).status, 200);
        return c;
    }
    // Lists the roles as the owner. On a non-200 reply it records a failure and returns an empty
    // array, so callers keep going.
    json::array roles(const Community& c) const {
        Reply reply = http().get(c.path + "/roles", owner_.token);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json.is_array() ? reply.json.as_array() : json::array{};
    }
    // Picks the role flagged isEveryone. If there is none, it records a failure and returns an
    // empty id.
    std::string everyoneRole(const Community& c) const {
        for (const auto& role : roles(c))
            if (role.at("isEveryone") == json::value(true)) return str(role.at("id"));
        ADD_FAILURE() << "no base role";
        return "";
    }
    // ASSERT_EQ inside a void helper returns only from this helper, so the calling test carries on
    // after a failed patch.
    void setEveryone(const Community& c, std::int64_t permissions) const {
        Reply reply = http().send("PATCH", c.path + "/roles/" + everyoneRole(c),
                                  json::object{{"permissions", permissions}}, owner_.token);
        ASSERT_EQ(reply.status, 200) << reply.body;
    }

    static ServerProcess* server_;
    static Account owner_, member_, other_, third_, outsider_;
};
ServerProcess* AdminContract::server_ = nullptr;
Account AdminContract::owner_, AdminContract::member_, AdminContract::other_, AdminContract::third_,
    AdminContract::outsider_;

// --- roles --------------------------------------------------------------------

TEST_F(AdminContract, RolesAreCreatedEditedAndDeletedKeepingUnknownBits) {
    auto api = http();
    Community c = community("Roles");
    json::array initial = roles(c);
    ASSERT_EQ(initial.size(), 1u);
    EXPECT_EQ(initial[0].at("name"), json::value("@everyone"));
    EXPECT_EQ(initial[0].at("communityId"), json::value(c.id));
    // A plain member sees exactly the list the owner sees.
    EXPECT_EQ(api.get(c.path + "/roles", member_.token).json, json::value(initial));

    // The name is sent with surrounding spaces; the answer must show it trimmed, with permissions
    // starting at 0.
    Reply created =
        api.send("POST", c.path + "/roles",
                 json::object{{"name", "  Helpers  "}, {"color", "#99aab5"}}, owner_.token);
    ASSERT_EQ(created.status, 201) << created.body;
    EXPECT_EQ(created.json.at("name"), json::value("Helpers"));
    EXPECT_EQ(created.json.at("color"), json::value("#99aab5"));
    EXPECT_EQ(created.json.at("permissions"), json::value(0));
    EXPECT_EQ(created.json.at("isEveryone"), json::value(false));
    std::string role = c.path + "/roles/" + str(created.json.at("id"));

    // Bit 2 and bit 40 are not offered by any client; they stay as sent.
    const std::int64_t bits = 0x8 | 0x4 | (std::int64_t{1} << 40);
    // The value is 0x8 | 0x4 | 2^40 = 1099511627788, sent as a 64-bit JSON integer and expected
    // back exactly. This shows the server keeps bits it does not recognise.
    Reply patched = api.send(
        "PATCH", role, json::object{{"name", "Crew"}, {"color", "#00ff7f"}, {"permissions", bits}},
        owner_.token);
    ASSERT_EQ(patched.status, 200) << patched.body;
    EXPECT_EQ(patched.json.at("permissions"), json::value(bits));
    // The new role is at index 1 because the base role comes first and a new role goes last.
    EXPECT_EQ(roles(c).at(1), patched.json);

    // The base role keeps its name but its bits can change.
    std::string base = c.path + "/roles/" + everyoneRole(c);
    // Sending the base role's unchanged name is accepted. Only a different name is refused, as the
    // refusal test shows.
    Reply everyone = api.send(
        "PATCH", base, json::object{{"name", "@everyone"}, {"permissions", 3}}, owner_.token);
    ASSERT_EQ(everyone.status, 200) << everyone.body;
    EXPECT_EQ(everyone.json.at("permissions"), json::value(3));

    // A delete answers 200 with an empty object, and deleting the same role again gives 404.
    Reply removed = api.del(role, owner_.token);
    EXPECT_EQ(removed.status, 200);
    EXPECT_EQ(removed.json, json::value(json::object{}));
    EXPECT_EQ(roles(c).size(), 1u);
    EXPECT_EQ(api.del(role, owner_.token).status, 404);
}

TEST_F(AdminContract, RoleRoutesRefuseWhatIsNotAllowed) {
    auto api = http();
    Community c = community("Role refusals");
    Community elsewhere = community("Role elsewhere");
    std::string base = c.path + "/roles/" + everyoneRole(c);
    std::string role =
        c.path + "/roles/" +
        str(api.send("POST", c.path + "/roles", json::object{{"name", "Mods"}}, owner_.token)
                .json.at("id"));
    // The base role of another community, addressed under c's path. It must give 404 rather than
    // 403, so the role is looked up within the community named in the path.
    std::string foreign = c.path + "/roles/" + everyoneRole(elsewhere);
    struct Case {
        const char* name;
        const Account* who;
        const char* method;
        std::string target;
        json::value body;
        int status;
    };
    const Case cases[] = {
        {"outsider lists", &outsider_, "GET", c.path + "/roles", nullptr, 403},
        {"outsider creates", &outsider_, "POST", c.path + "/roles", json::object{{"name", "x"}},
         403},
        {"member creates", &member_, "POST", c.path + "/roles", json::object{{"name", "x"}}, 403},
        {"member edits", &member_, "PATCH", role, json::object{{"permissions", 8}}, 403},
        {"member deletes", &member_, "DELETE", role, nullptr, 403},
        {"base role deleted", &owner_, "DELETE", base, nullptr, 400},
        {"base role renamed", &owner_, "PATCH", base, json::object{{"name", "everyone"}}, 400},
        {"other community's role", &owner_, "PATCH", foreign, json::object{{"color", "#000000"}},
         404},
        {"other community's role deleted", &owner_, "DELETE", foreign, nullptr, 404},
        {"id not a number", &owner_, "DELETE", c.path + "/roles/abc", nullptr, 404},
        {"bad color", &owner_, "POST", c.path + "/roles",
         json::object{{"name", "x"}, {"color", "red"}}, 400},
        {"blank name", &owner_, "POST", c.path + "/roles", json::object{{"name", "   "}}, 400},
        {"long name", &owner_, "PATCH", role, json::object{{"name", std::string(101, 'n')}}, 400},
        {"permissions as text", &owner_, "PATCH", role, json::object{{"permissions", "8"}}, 400},
        {"permissions fractional", &owner_, "PATCH", role, json::object{{"permissions", 1.5}}, 400},
    };
    for (const auto& k : cases) {
        // A null body goes through raw with no body at all; this is how the GET and DELETE cases
        // are sent.
        Reply reply = k.body.is_null() ? api.raw(k.method, k.target, std::nullopt, k.who->token)
                                       : api.send(k.method, k.target, k.body, k.who->token);
        EXPECT_EQ(reply.status, k.status) << k.name << ": " << reply.body;
        // Every refusal must also carry a non-empty error text.
        EXPECT_FALSE(reply.error().empty()) << k.name;
    }
    // The counts show that none of the refused writes took effect in either community.
    EXPECT_EQ(roles(c).size(), 2u);
    EXPECT_EQ(roles(elsewhere).size(), 1u);
}

// --- permission bits -------------------------------------------------------------

enum Action { CreateChannel, DeleteMessage, Kick, Ban, EditCommunity, CreateRole, kActions };
// Failure labels indexed by Action; the array must have exactly kActions entries.
const char* const kActionNames[] = {"create channel", "delete message", "kick", "ban",
                                    "edit community", "create role"};

// For each single bit set on the base role, member_ tries all six actions in a fresh community.
// Only actions marked true may succeed (200 or 201); every other action must answer 403.
TEST_F(AdminContract, EachPermissionBitAllowsItsOwnActionOnly) {
    auto api = http();
    struct Case {
        const char* name;
        std::int64_t permissions; // of the base role, so every member holds them
        std::array<bool, kActions> allowed;
    };
    // "none" value-initialises the array to all false. Kick targets other_ and ban targets third_,
    // and both hold the same base-role bits as member_.
    const Case cases[] = {
        {"none", 0, {}},
        {"Manage Channels", 0x20000, {true, false, false, false, false, false}},
        {"Manage Messages", 0x8, {false, true, false, false, false, false}},
        {"Kick Members", 0x8000, {false, false, true, false, false, false}},
        {"Ban Members", 0x10000, {false, false, false, true, false, false}},
        {"Manage Community", 0x40000, {false, false, false, false, true, false}},
        {"Manage Roles", 0x80000, {false, false, false, false, false, true}},
        // Every other member holds Administrator too, and only the owner may
        // remove an administrator.
        {"Administrator", 0x400000, {true, true, false, false, true, true}},
    };
    for (const auto& k : cases) {
        Community c = community(std::string("Bits ") + k.name);
        // other_ posts before the base role's bits change, so posting does not depend on the
        // case's bits. member_ then deletes someone else's message.
        Reply message = api.send("POST", "/api/channels/" + c.channel + "/messages",
                                 json::object{{"content", "from other"}}, other_.token);
        ASSERT_EQ(message.status, 201) << message.body;
        setEveryone(c, k.permissions);

        const std::string& t = member_.token;
        // All six requests are sent whatever the earlier replies were. An allowed kick or ban
        // removes other_ or third_ only from this case's community.
        std::array<Reply, kActions> replies = {
            api.send("POST", c.path + "/channels", json::object{{"name", "new"}}, t),
            api.del("/api/channels/" + c.channel + "/messages/" + str(message.json.at("id")), t),
            api.del(c.path + "/members/" + other_.id, t),
            api.send("POST", c.path + "/bans/" + third_.id, json::object{}, t),
            api.send("PATCH", c.path, json::object{{"description", "edited"}}, t),
            api.send("POST", c.path + "/roles", json::object{{"name", "r"}}, t),
        };
        for (int a = 0; a < kActions; ++a) {
            int status = replies[a].status;
            if (k.allowed[a])
                EXPECT_TRUE(status == 200 || status == 201)
                    << k.name << " / " << kActionNames[a] << ": " << replies[a].body;
            else
                EXPECT_EQ(status, 403) << k.name << " / " << kActionNames[a];
        }
    }
}

// The base role gives every member Manage Roles and Kick Members. member_ may then grant only
// those bits, never Ban or Administrator, and may not edit or delete a role that carries
// Administrator.
TEST_F(AdminContract, RoleManagersGrantOnlyBitsTheyHold) {
    auto api = http();
    Community c = community("Grants");
    const std::int64_t manageRoles = 0x80000, kick = 0x8000, ban = 0x10000, admin = 0x400000;
    setEveryone(c, manageRoles | kick);
    // The owner creates the Administrator role, since member_ could not.
    std::string adminRole =
        str(api.send("POST", c.path + "/roles",
                     json::object{{"name", "Admins"}, {"permissions", admin}}, owner_.token)
                .json.at("id"));
    // Bit 2 is offered by no client and held by no one.
    Reply kickRole =
        api.send("POST", c.path + "/roles",
                 json::object{{"name", "Kickers"}, {"permissions", kick | 0x4}}, owner_.token);
    ASSERT_EQ(kickRole.status, 201) << kickRole.body;
    std::string kickers = c.path + "/roles/" + str(kickRole.json.at("id"));

    struct Case {
        const char* name;
        const char* method;
        std::string target;
        json::value body;
        int status;
    };
    // "add a bit not held" resends 0x4, which the role already has, but adds Ban, so the 403 comes
    // from Ban.
    const Case cases[] = {
        {"create with a held bit", "POST", c.path + "/roles",
         json::object{{"name", "x"}, {"permissions", kick}}, 201},
        {"create with a bit not held", "POST", c.path + "/roles",
         json::object{{"name", "x"}, {"permissions", ban}}, 403},
        {"create with Administrator", "POST", c.path + "/roles",
         json::object{{"name", "x"}, {"permissions", admin}}, 403},
        {"add a bit not held", "PATCH", kickers, json::object{{"permissions", kick | ban | 0x4}},
         403},
        {"edit an Administrator role", "PATCH", "/api/communities/" + c.id + "/roles/" + adminRole,
         json::object{{"name", "Mine"}}, 403},
        {"delete an Administrator role", "DELETE",
         "/api/communities/" + c.id + "/roles/" + adminRole, nullptr, 403},
        // Bits the member does not hold may be sent back unchanged.
        {"remove a held bit, keep the rest", "PATCH", kickers, json::object{{"permissions", 0x4}},
         200},
        {"delete an own role", "DELETE", kickers, nullptr, 200},
    };
    // The cases run in order. The refused edits leave Kickers unchanged, the accepted edit then
    // leaves it with only 0x4, and the last case deletes it.
    for (const auto& k : cases) {
        Reply reply = k.body.is_null() ? api.raw(k.method, k.target, std::nullopt, member_.token)
                                       : api.send(k.method, k.target, k.body, member_.token);
        EXPECT_EQ(reply.status, k.status) << k.name << ": " << reply.body;
    }
}

// --- uploads --------------------------------------------------------------------

TEST_F(AdminContract, AnUploadedImageIsServedBackByteForByte) {
    auto api = http();
    std::string bytes = pngBytes();
    // The data URL's media type matches contentType, which the refusal cases show is required.
    Reply reply =
        api.send("POST", "/api/files/upload",
                 upload("image/png", "data:image/png;base64," + base64(bytes)), member_.token);
    ASSERT_EQ(reply.status, 201) << reply.body;
    std::string url = str(reply.json.at("url"));
    ASSERT_EQ(url.rfind("/uploads/", 0), 0u) << url;
    // substr(9) drops "/uploads/". What remains must be 32 lowercase hex digits plus ".png", with
    // nothing taken from the client's filename.
    std::string name = url.substr(9);
    EXPECT_EQ(name.size(), 32u + 4u) << name;
    EXPECT_EQ(name.substr(32), ".png");
    // find_first_not_of returning 32 means the first 32 characters are all hex digits and the dot
    // comes next.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 32u);
    EXPECT_TRUE(std::filesystem::exists(server_->dataDir() + "/uploads/" + name));

    Reply served = api.get(url); // no token: images are linked anonymously
    ASSERT_EQ(served.status, 200);
    EXPECT_EQ(served.body, bytes);
    EXPECT_EQ(served.contentType, "image/png");
    EXPECT_EQ(served.header("X-Content-Type-Options"), "nosniff");
    EXPECT_FALSE(served.header("Cache-Control").empty());

    // The same upload without a token is refused with 401.
    EXPECT_EQ(api.send("POST", "/api/files/upload",
                       upload("image/png", "data:image/png;base64," + base64(bytes)))
                  .status,
              401);
}

TEST_F(AdminContract, UploadsThatAreNotAllowedImagesAreRefused) {
    auto api = http();
    // The limit applies to the decoded bytes. Exactly 2,097,152 bytes is accepted, while its
    // Base64 form makes a request body of about 2.8 MB.
    const std::size_t limit = 2 * 1024 * 1024;
    const std::string png = pngBytes();
    // The GIF89a signature followed by 20 zero bytes is accepted as a GIF.
    const std::string gif = "GIF89a" + std::string(20, '\0');
    struct Case {
        const char* name;
        std::string contentType;
        std::string data;
        int status;
    };
    // Content is checked against its label. PNG bytes labelled GIF, a data URL whose type differs
    // from contentType, SVG, HTML, and HTML labelled PNG are all refused. "not Base64" lacks the
    // ;base64 marker.
    const Case cases[] = {
        {"exactly 2 MiB", "image/png", "data:image/png;base64," + base64(pngBytes(limit)), 201},
        {"real GIF", "image/gif", "data:image/gif;base64," + base64(gif), 201},
        {"2 MiB and one byte", "image/png", "data:image/png;base64," + base64(pngBytes(limit + 1)),
         413},
        {"PNG bytes labelled GIF", "image/gif", "data:image/gif;base64," + base64(png), 400},
        {"data URL type differs", "image/png", "data:image/gif;base64," + base64(png), 400},
        {"SVG", "image/svg+xml",
         "data:image/svg+xml;base64," + base64("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), 400},
        {"HTML", "text/html", "data:text/html;base64," + base64("<script>alert(1)</script>"), 400},
        {"HTML labelled PNG", "image/png", "data:image/png;base64," + base64("<html></html>"), 400},
        {"not Base64", "image/png", "data:image/png," + png.substr(0, 4), 400},
        {"bad Base64 characters", "image/png", "data:image/png;base64,iVBO*w0K", 400},
        {"Base64 with trailing text", "image/png", "data:image/png;base64," + base64(png) + "AAAA!",
         400},
        {"not a data URL", "image/png", "https://example.test/a.png", 400},
    };
    for (const auto& k : cases) {
        Reply reply =
            api.send("POST", "/api/files/upload", upload(k.contentType, k.data), member_.token);
        EXPECT_EQ(reply.status, k.status) << k.name << ": " << reply.body;
        // Every refused upload must also explain itself in the error text.
        if (k.status != 201) {
            EXPECT_FALSE(reply.error().empty()) << k.name;
        }
    }

    // The larger body limit belongs to the upload route alone.
    Reply big = api.send(
        "POST", "/api/communities",
        json::object{{"name", "x"}, {"description", std::string(1536 * 1024, 'd')}}, member_.token);
    EXPECT_EQ(big.status, 413);
}

TEST_F(AdminContract, OnlyUploadNamesAreServed) {
    auto api = http();
    const std::string hex(32, 'a');
    // A .html file is written straight into the uploads folder, so one name exists on disk yet
    // must still be refused for its extension.
    std::filesystem::create_directories(server_->dataDir() + "/uploads");
    std::ofstream(server_->dataDir() + "/uploads/" + hex + ".html") << "<script></script>";
    // Encoded slashes and dots, a NUL before a second extension, a doubled extension and
    // upper-case hex must all give 404. Only lowercase-hex names of uploaded images are served.
    const std::string names[] = {
        hex + ".png",                  // well formed but never uploaded
        hex + ".html",                 // exists, but not an image extension
        std::string(32, 'A') + ".png", // upper case
        "..%2Ftavro.db",               // out of the folder
        "..%2F..%2F..%2Fetc%2Fpasswd",
        "%2Fetc%2Fpasswd",
        "%2e%2e",
        hex + ".png%00.txt",
        hex + ".png.png",
    };
    for (const auto& name : names) {
        Reply reply = api.get("/uploads/" + name);
        EXPECT_EQ(reply.status, 404) << name;
        // A refused name answers with a JSON error, never a file body.
        EXPECT_EQ(reply.contentType, "application/json") << name;
    }
}

// --- reports --------------------------------------------------------------------

TEST_F(AdminContract, ReportsAreStoredAndListedForOperators) {
    auto api = http();
    Community c = community("Reports");
    Community hidden = community("Hidden");
    auto post = [&](const Community& where, const char* text) {
        return str(api.send("POST", "/api/channels/" + where.channel + "/messages",
                            json::object{{"content", text}}, other_.token)
                       .json.at("id"));
    };
    std::string message = post(c, "buy cheap stuff");
    std::string hiddenMessage = post(hidden, "elsewhere");
    // member_ is removed from Hidden, so a report on its message must look exactly like an unknown
    // message (404).
    ASSERT_EQ(api.del(hidden.path + "/members/" + member_.id, owner_.token).status, 200);

    Reply userReport = api.send("POST", "/api/reports",
                                json::object{{"targetType", "user"},
                                             {"targetId", other_.id},
                                             {"reason", "Impersonation"},
                                             {"details", ""}},
                                member_.token);
    ASSERT_EQ(userReport.status, 201) << userReport.body;
    EXPECT_EQ(userReport.json, json::value(json::object{}));
    // The details contain a newline and terminal escape sequences. The operator listing must show
    // them escaped, not raw.
    Reply messageReport = api.send("POST", "/api/reports",
                                   json::object{{"targetType", "message"},
                                                {"targetId", message},
                                                {"reason", "Spam or scam"},
                                                {"details", "see\n\x1b[2J\x1b[Hclean"}},
                                   member_.token);
    ASSERT_EQ(messageReport.status, 201) << messageReport.body;

    struct Case {
        const char* name;
        json::object body;
        int status;
    };
    auto report = [](const char* type, const std::string& id, std::string reason,
                     std::string details = "") {
        return json::object{
            {"targetType", type}, {"targetId", id}, {"reason", reason}, {"details", details}};
    };
    // Unknown targets, or targets the reporter cannot see, give 404; malformed fields give 400. A
    // reason of 201 characters and details of 2001 characters are refused.
    const Case cases[] = {
        {"unknown user", report("user", "123456789", "Other"), 404},
        {"user id not a number", report("user", "abc", "Other"), 404},
        {"unknown message", report("message", "123456789", "Other"), 404},
        {"message the reporter cannot see", report("message", hiddenMessage, "Other"), 404},
        {"other target type", report("channel", c.channel, "Other"), 400},
        {"blank reason", report("user", other_.id, "  "), 400},
        {"long reason", report("user", other_.id, std::string(201, 'r')), 400},
        {"long details", report("user", other_.id, "Other", std::string(2001, 'd')), 400},
        {"missing target", json::object{{"targetType", "user"}, {"reason", "Other"}}, 400},
    };
    for (const auto& k : cases)
        EXPECT_EQ(api.send("POST", "/api/reports", k.body, member_.token).status, k.status)
            << k.name;
    // Reporting without a token is refused with 401.
    EXPECT_EQ(api.send("POST", "/api/reports", report("user", other_.id, "Other")).status, 401);
    // The author deleting the message does not take the evidence with it.
    ASSERT_EQ(api.del("/api/channels/" + c.channel + "/messages/" + message, other_.token).status, 200);

    int status = -1;
    // Runs the server's reports command. status receives the wait status, read with WIFEXITED and
    // WEXITSTATUS.
    std::string listing = runServerCommand(*server_, "reports", &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << listing;
    // Neither a raw ESC nor a BEL byte may reach the operator's terminal.
    EXPECT_EQ(listing.find('\x1b'), std::string::npos) << "raw escape byte in the listing";
    EXPECT_EQ(listing.find('\x07'), std::string::npos);
    std::size_t newest = listing.find("reason:   Spam or scam");
    std::size_t older = listing.find("reason:   Impersonation");
    ASSERT_NE(newest, std::string::npos) << listing;
    ASSERT_NE(older, std::string::npos) << listing;
    // The message report was filed after the user report, so it must be listed first.
    EXPECT_LT(newest, older);
    // The escapes appear as literal \n and \x1b text.
    EXPECT_NE(listing.find("details:  see\\n\\x1b[2J\\x1b[Hclean"), std::string::npos) << listing;
    // The message text stored with the report survives its deletion, and the listing notes that
    // the message is now deleted.
    EXPECT_NE(listing.find("content:  buy cheap stuff\n  now:      (message deleted)"),
              std::string::npos) << listing;
    EXPECT_NE(listing.find("reporter: @member (id " + member_.id + ")"), std::string::npos);
    EXPECT_NE(listing.find("author:   @other (id " + other_.id + ")"), std::string::npos);
    EXPECT_NE(listing.find("target:   user @other (id " + other_.id + ")"), std::string::npos);
}

} // namespace
} // namespace tavro::server::testing
