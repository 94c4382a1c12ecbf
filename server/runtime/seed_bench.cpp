#include "runtime/seed_bench.h"

#include "api/starter_community.h"
#include "auth/passwords.h"
#include "auth/tokens.h"
#include "store/store.h"
#include "util/clock.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

// The benchmark workspace, always the same shape:
//   - the account the client signs in with, bench@tavro.local (username
//     "bench"), verified, owner of all 100 communities;
//   - 20,000 verified users user00000 … user19999 (user00000@bench.tavro.local);
//     every account shares ONE Argon2id hash of the demo password, so seeding
//     costs one hash, not 20,001;
//   - 100 communities "Bench 000" … "Bench 099", each with the categories
//     "Text Channels" (general, 14 topic channels, announcements) and
//     "Voice Channels" (4 voice channels): 20 channels, 2,000 in all;
//   - 2,000 members in every community, plus the owner, in two parts:
//     the gateway load's users 0 … 9,999 fill communities 0 … 4, 2,000 each
//     (user i is in community i / 2,000 only), so each of them identifies
//     with a READY of one 2,000-member community; users 10,000 … 19,999
//     fill communities 5 … 99 by sliding windows of 2,000 over those 10,000
//     users (window d starts at ⌊10,000·d / 95⌋), so each is in 19
//     communities and neighbouring communities share most members. A user
//     in ten communities of 2,000 would get 20,000 member records in READY
//     (about 3 MB): the load users are kept to one so that thousands of
//     them can identify within a bench run;
//   - community 0's general channel (the sign-in account's first channel)
//     holds 50,000 messages by its members, one a minute up to now; every
//     25th replies to the message three before it and every 40th carries
//     one to three reactions.
// Optional bench sessions: `--bench-sessions=FILE` gives the first
// `--bench-session-count=N` users (10,000) a bearer session each and writes
// "USER_ID TOKEN" lines to FILE (created new, mode 0600), so a load
// generator can identify N gateway sessions without N password checks.
// These are throwaway accounts on a throwaway database.

namespace tavro::server {
namespace {

constexpr const char* kBenchEmail = "bench@tavro.local";
constexpr int kUsers = 20000;
constexpr int kCommunities = 100;
constexpr int kMembersPerCommunity = 2000;
constexpr int kLoadUsers = 10000;                                   // users 0 … 9,999
constexpr int kLoadCommunities = kLoadUsers / kMembersPerCommunity; // 5
constexpr int kTopicChannels = 14;
constexpr int kVoiceChannels = 4;
constexpr int kLongChannelMessages = 50000;
constexpr int kChunk = 5000; // store calls per transaction

struct BenchArgs {
    std::string sessionsFile;
    int sessionCount = 10000;
};

BenchArgs parseBenchArgs(const std::vector<std::string>& args) {
    BenchArgs out;
    for (const auto& arg : args) {
        auto eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        if (eq == std::string::npos)
            throw std::invalid_argument(name + " needs a value: " + name + "=VALUE");
        std::string value = arg.substr(eq + 1);
        if (name == "--bench-sessions") {
            if (value.empty()) throw std::invalid_argument("--bench-sessions needs a file");
            out.sessionsFile = value;
        } else if (name == "--bench-session-count") {
            std::size_t used = 0;
            int count = -1;
            try {
                count = std::stoi(value, &used);
            } catch (const std::exception&) {
            }
            if (used != value.size() || count < 1 || count > kUsers)
                throw std::invalid_argument("--bench-session-count takes 1 to 20000");
            out.sessionCount = count;
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    return out;
}

bool folderHasEntries(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return false;
    if (!std::filesystem::is_directory(dir, ec))
        throw std::invalid_argument(dir + " is not a folder");
    return std::filesystem::directory_iterator(dir) != std::filesystem::directory_iterator();
}

// Runs work(i) for i in [0, count) in transactions of kChunk calls each.
template <typename Work>
void inChunks(Store& store, int count, Work work) {
    for (int start = 0; start < count; start += kChunk) {
        int end = std::min(count, start + kChunk);
        store.inTransaction([&] {
            for (int i = start; i < end; ++i)
                work(i);
        });
    }
}

std::string numbered(const char* prefix, int number, int width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%0*d", prefix, width, number);
    return buffer;
}

UserRecord benchUser(IdGenerator& ids, std::int64_t now, std::string username,
                     std::string displayName, std::string email) {
    UserRecord user;
    user.id = ids.next();
    user.username = std::move(username);
    user.displayName = std::move(displayName);
    user.email = std::move(email);
    user.emailVerified = true;
    user.createdAt = now;
    return user;
}

NewCommunity benchCommunity(IdGenerator& ids, int number, Id ownerId, std::int64_t now) {
    CommunityRecord base;
    base.name = numbered("Bench ", number, 3);
    base.description = "A community of the benchmark workspace.";
    base.isPublic = true;
    base.ownerId = ownerId;
    NewCommunity bundle = starterCommunity(ids, base, now);
    Id communityId = bundle.community.id;
    Id textCategory = bundle.categories.front().id;
    CategoryRecord voiceCategory{ids.next(), communityId, "Voice Channels", 1};
    bundle.categories.push_back(voiceCategory);
    auto add = [&](std::string name, const char* type, Id category, int position) {
        ChannelRecord channel;
        channel.id = ids.next();
        channel.communityId = communityId;
        channel.categoryId = category;
        channel.name = std::move(name);
        channel.type = type;
        channel.position = position;
        bundle.channels.push_back(std::move(channel));
    };
    for (int t = 1; t <= kTopicChannels; ++t)
        add(numbered("topic-", t, 2), "text", textCategory, t);
    add("announcements", "announcement", textCategory, kTopicChannels + 1);
    for (int v = 0; v < kVoiceChannels; ++v)
        add(numbered("voice-", v + 1, 1), "voice", voiceCategory.id, v);
    return bundle;
}

// The user index of the j-th member of community c.
int memberIndex(int community, int j) {
    if (community < kLoadCommunities) return community * kMembersPerCommunity + j;
    constexpr int others = kUsers - kLoadUsers;
    constexpr int windows = kCommunities - kLoadCommunities;
    int start = int(std::int64_t(others) * (community - kLoadCommunities) / windows);
    return kLoadUsers + (start + j) % others;
}

void seedLongChannel(Store& store, IdGenerator& ids, Id channelId,
                     const std::vector<UserRecord>& users, std::int64_t now) {
    static const char* const kEmoji[] = {"👍", "🎉", "❤️"};
    std::vector<Id> messageIds(kLongChannelMessages);
    inChunks(store, kLongChannelMessages, [&](int k) {
        MessageRecord message;
        message.id = ids.next();
        message.channelId = channelId;
        message.authorId = users[memberIndex(0, (k * 7) % kMembersPerCommunity)].id;
        message.content = "Message " + std::to_string(k + 1) +
                          (k % 3 == 0 ? " of the long channel: enough words to wrap once the "
                                        "window is narrow, like a real conversation."
                                      : " of the long channel.");
        message.createdAt = now - std::int64_t(kLongChannelMessages - k) * 60000;
        if (k % 25 == 24) message.replyToId = messageIds[k - 3];
        store.createMessage(message);
        messageIds[k] = message.id;
        if (k % 40 == 39)
            for (int r = 0; r <= k % 3; ++r)
                store.addReaction(message.id, kEmoji[r],
                                  users[memberIndex(0, (k + r) % kMembersPerCommunity)].id);
    });
}

// Creates the file new with mode 0600 (it must not exist yet).
std::FILE* createPrivateFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::invalid_argument("cannot create " + path + " (it must not exist yet)");
    std::FILE* out = ::fdopen(fd, "w");
    if (!out) {
        ::close(fd);
        throw std::invalid_argument("cannot write " + path);
    }
    return out;
}

// One bearer session for each of the first `count` users, stored as token
// hashes like every other; "USER_ID TOKEN" lines to `out`.
void writeSessions(Store& store, std::FILE* out, int count, const std::vector<UserRecord>& users,
                   std::int64_t now) {
    inChunks(store, count, [&](int i) {
        std::string token = randomToken();
        store.createSession(tokenHash(token), users[i].id, now);
        std::fprintf(out, "%lld %s\n", static_cast<long long>(users[i].id), token.c_str());
    });
    if (std::fflush(out) != 0) throw std::runtime_error("cannot write the sessions file");
}

} // namespace

int seedBench(const Config& config, const std::vector<std::string>& rawArgs) {
    BenchArgs args;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> sessionsOut(nullptr, &std::fclose);
    try {
        args = parseBenchArgs(rawArgs);
        if (folderHasEntries(config.dataDir))
            throw std::invalid_argument(config.dataDir +
                                        " is not empty; seed-bench needs a new data folder");
        if (!args.sessionsFile.empty()) sessionsOut.reset(createPrivateFile(args.sessionsFile));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "tavro-server seed-bench: %s\n", e.what());
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    std::filesystem::create_directories(config.dataDir);
    auto store = openStore(config.database, config.dataDir);
    if (store->findCredentialsByEmail(kBenchEmail)) {
        std::fprintf(stderr, "tavro-server seed-bench: the database already holds the bench "
                             "workspace\n");
        return 2;
    }

    IdGenerator ids;
    std::int64_t now = nowMillis();
    std::string hash = hashPassword(config.demoPassword);

    UserRecord owner = benchUser(ids, now, "bench", "Bench User", kBenchEmail);
    store->createUser(owner, hash);
    std::vector<UserRecord> users;
    users.reserve(kUsers);
    for (int i = 0; i < kUsers; ++i) {
        std::string name = numbered("user", i, 5);
        users.push_back(benchUser(ids, now, name, numbered("Bench User ", i, 5),
                                  name + "@bench.tavro.local"));
    }
    inChunks(*store, kUsers, [&](int i) {
        if (store->createUser(users[i], hash) != CreateUserResult::Created)
            throw std::runtime_error("bench user " + users[i].username + " exists already");
    });

    std::vector<NewCommunity> communities;
    for (int c = 0; c < kCommunities; ++c)
        communities.push_back(benchCommunity(ids, c, owner.id, now));
    store->inTransaction([&] {
        for (const auto& bundle : communities)
            store->createCommunity(bundle);
    });
    inChunks(*store, kCommunities * kMembersPerCommunity, [&](int n) {
        int c = n / kMembersPerCommunity;
        int j = n % kMembersPerCommunity;
        store->addMember(
            {communities[c].community.id, users[memberIndex(c, j)].id, {}, std::nullopt, now});
    });

    Id firstChannel = communities[0].channels.front().id;
    seedLongChannel(*store, ids, firstChannel, users, now);
    if (sessionsOut) writeSessions(*store, sessionsOut.get(), args.sessionCount, users, now);

    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("Bench workspace created in %s (%.1f s)\n", config.dataDir.c_str(), seconds);
    std::printf("sign_in=%s\n", kBenchEmail);
    std::printf("users=%d communities=%d channels=%zu members_per_community=%d messages=%d\n",
                kUsers + 1, kCommunities, kCommunities * communities[0].channels.size(),
                kMembersPerCommunity + 1, kLongChannelMessages);
    std::printf("first_channel=%s\n", idToString(firstChannel).c_str());
    // A quiet text channel of community 0 for load messages.
    std::printf("load_channel=%s\n", idToString(communities[0].channels[1].id).c_str());
    std::printf("load_community=%s\n", idToString(communities[0].community.id).c_str());
    if (!args.sessionsFile.empty())
        std::printf("sessions=%d file=%s\n", args.sessionCount, args.sessionsFile.c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace tavro::server
