// tavro-server seed-bench: the shape the benchmarks rely on (counts, who is
// in which community, the long first channel, the sign-in password setting,
// usable bench sessions in a private file) and what it refuses.
#include "auth/passwords.h"
#include "auth/tokens.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace tavro::server {
namespace {

namespace fs = std::filesystem;

// out holds stdout only, since the command sends stderr to /dev/null; status stays -1 when popen
// fails or the program ends abnormally.
struct Outcome {
    std::string out;
    int status = -1;
};

Outcome seedBench(const std::string& args) {
    // The test's arguments follow the seed-bench subcommand verbatim.
    std::string command = std::string(TAVRO_SERVER_BIN) + " seed-bench " + args + " 2>/dev/null";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe)) outcome.out += buffer.data();
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// "key=value" lines of the command's output.
std::map<std::string, std::string> keyed(const std::string& out) {
    // A line counts only when its first '=' comes before any space: "first_channel=7" is kept, "a
    // b=c" is dropped. A line without a space always passes because npos is the largest value. A
    // repeated key keeps the last value.
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        auto eq = line.find('=');
        if (eq != std::string::npos && line.find(' ') > eq)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

class SeedBenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is unique per process and test name and is wiped before and after, so runs
        // and tests never share data.
        root = fs::temp_directory_path() /
               ("tavro-seed-bench-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(SeedBenchTest, SeedsTheBenchWorkspace) {
    fs::path data = root / "data", sessions = root / "sessions.txt";
    Outcome run = seedBench("--data " + data.string() + " --demo-password=bench-secret-1 "
                            "--bench-sessions=" + sessions.string() + " --bench-session-count=30");
    ASSERT_EQ(run.status, 0) << run.out;
    auto printed = keyed(run.out);
    // The printed first_channel must parse as an id, or the test stops.
    auto firstChannel = parseId(printed["first_channel"]);
    ASSERT_TRUE(firstChannel) << run.out;

    // Opens the seeded store directly so its contents can be checked.
    auto store = openStore("", data.string());
    auto bench = store->findCredentialsByEmail("bench@tavro.local");
    ASSERT_TRUE(bench);
    EXPECT_TRUE(bench->user.emailVerified);
    // The --demo-password value is what the bench account's hash must verify against.
    EXPECT_TRUE(verifyPassword("bench-secret-1", bench->passwordHash));

    auto communities = store->communitiesOfUser(bench->user.id);
    ASSERT_EQ(communities.size(), 100u);
    std::vector<Id> ids;
    for (const auto& c : communities) {
        ids.push_back(c.id);
        // Every community of the bench account must report 2,001 members.
        EXPECT_EQ(store->memberCount(c.id), 2001) << c.name;
    }
    auto channels = store->channelsOf(ids);
    EXPECT_EQ(channels.size(), 2000u);
    // The 2,000 channels span the 100 communities. The first one returned must be the printed
    // channel, and asking for up to 60,000 messages must return exactly 50,000.
    EXPECT_EQ(channels.front().id, *firstChannel) << "the first channel is not the long one";
    EXPECT_EQ(store->latestMessages(*firstChannel, 60000, std::nullopt).size(), 50000u);

    // Load users are in one community each, the others in nineteen.
    auto user0 = store->findUserByUsername("user00000");
    // The users are checked at both ends of the one-community range, user00000 and user09999, and
    // just past it, user10000.
    auto user9999 = store->findUserByUsername("user09999");
    auto user10000 = store->findUserByUsername("user10000");
    ASSERT_TRUE(user0 && user9999 && user10000);
    EXPECT_EQ(store->communitiesOfUser(user0->id).size(), 1u);
    EXPECT_EQ(store->communitiesOfUser(user9999->id).size(), 1u);
    EXPECT_EQ(store->communitiesOfUser(user10000->id).size(), 19u);
    EXPECT_TRUE(store->findMember(communities.front().id, user0->id));

    struct stat info{};
    ASSERT_EQ(::stat(sessions.c_str(), &info), 0);
    // Only the permission bits are compared: the sessions file must be 0600, read and write for
    // the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(sessions);
    std::string userId, token;
    std::vector<std::optional<Id>> users;
    // Each entry is a user id and a token, and hashing the token must lead back to that same user.
    // Exactly 30 entries are expected.
    while (in >> userId >> token) {
        users.push_back(parseId(userId));
        EXPECT_EQ(store->findSessionUser(tokenHash(token)), users.back());
    }
    ASSERT_EQ(users.size(), 30u);
    EXPECT_EQ(users.front(), user0->id) << "sessions start with the first load user";
}

// One rejected invocation, plus what already exists on disk before it runs.
struct Refusal {
    const char* name;
    std::string args;      // {data} and {root} are filled in
    bool dataHasAFile;     // a file already in the data folder
    bool sessionsExist;    // the sessions file already exists
};

class SeedBenchRefusalTest : public SeedBenchTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SeedBenchRefusalTest, RefusesAndWritesNothing) {
    const Refusal& c = GetParam();
    fs::path data = root / "data";
    if (c.dataHasAFile) {
        fs::create_directories(data);
        std::ofstream(data / "keep.txt") << "mine";
    }
    if (c.sessionsExist) std::ofstream(root / "sessions.txt") << "old";
    std::string args = c.args;
    // Every occurrence of {data} and {root} is replaced with the real path, searching again from
    // the start after each replacement.
    for (auto [key, value] : {std::pair{"{data}", data.string()}, {"{root}", root.string()}})
        for (auto at = args.find(key); at != std::string::npos; at = args.find(key))
            args.replace(at, std::string(key).size(), value);

    Outcome run = seedBench(args);
    // Any nonzero status counts as a refusal. No database may be created, and an existing sessions
    // file must keep its old content.
    EXPECT_NE(run.status, 0) << run.out;
    EXPECT_FALSE(fs::exists(data / "tavro.db")) << "a database was written";
    if (c.sessionsExist) {
        std::ifstream in(root / "sessions.txt");
        std::string kept;
        in >> kept;
        EXPECT_EQ(kept, "old");
    }
}

// Each case is named by its name field. The cases cover a non-empty data folder, an existing
// sessions file, a flag without a value, a session count of 0 and an unknown bench flag.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SeedBenchRefusalTest,
    ::testing::Values(
        Refusal{"non_empty_folder", "--data {data}", true, false},
        Refusal{"sessions_file_exists", "--data {data} --bench-sessions={root}/sessions.txt",
                false, true},
        Refusal{"flag_without_value", "--data {data} --bench-sessions", false, false},
        Refusal{"count_out_of_range", "--data {data} --bench-session-count=0", false, false},
        Refusal{"unknown_bench_flag", "--data {data} --bench-size=big", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavro::server
