#include "runtime/seed_demo.h"

#include "api/permissions.h"
#include "api/starter_community.h"
#include "auth/passwords.h"
#include "store/store.h"
#include "util/clock.h"

#include <cstdio>
#include <filesystem>

namespace tavro::server {
namespace {

constexpr const char* kDemoEmail = "demo@tavro.local";
constexpr const char* kFriendEmail = "mira@tavro.local";

void printCredentials(const Config& config) {
    std::printf("Demo account:  %s  password: %s\n", kDemoEmail, config.demoPassword.c_str());
    std::printf("Second user:   %s  password: %s\n", kFriendEmail, config.demoPassword.c_str());
    std::fflush(stdout);
}

UserRecord makeUser(IdGenerator& ids, const char* username, const char* displayName,
                    const char* email, const char* bio, const char* color) {
    UserRecord user;
    user.id = ids.next();
    user.username = username;
    user.displayName = displayName;
    user.email = email;
    user.bio = bio;
    user.usernameColor = color;
    user.emailVerified = true;
    user.createdAt = nowMillis();
    return user;
}

} // namespace

int seedDemo(const Config& config) {
    std::filesystem::create_directories(config.dataDir);
    auto store = openStore(config.database, config.dataDir);
    if (store->findCredentialsByEmail(kDemoEmail)) {
        std::printf("The demo workspace already exists.\n");
        printCredentials(config);
        return 0;
    }
    IdGenerator ids;
    std::string hash = hashPassword(config.demoPassword);
    UserRecord demo =
        makeUser(ids, "demo", "Demo User", kDemoEmail, "Trying out Tavro.", "#7c5cbf");
    UserRecord mira =
        makeUser(ids, "mira", "Mira Okafor", kFriendEmail, "Keeps the lounge tidy.", "");
    mira.pronouns = "she/her";
    mira.customStatus = "Brewing coffee";
    store->createUser(demo, hash);
    store->createUser(mira, hash);

    std::int64_t now = nowMillis();
    CommunityRecord base;
    base.name = "Tavro Lounge";
    base.description = "A place to try everything Tavro does.";
    base.isPublic = true;
    base.ownerId = demo.id;
    NewCommunity bundle = starterCommunity(ids, base, now);
    Id communityId = bundle.community.id;
    Id textCategory = bundle.categories.front().id;
    CategoryRecord voiceCategory{ids.next(), communityId, "Voice Channels", 1};
    bundle.categories.push_back(voiceCategory);
    auto addChannel = [&](const char* name, const char* type, Id category, int position,
                          const char* topic) {
        ChannelRecord channel;
        channel.id = ids.next();
        channel.communityId = communityId;
        channel.categoryId = category;
        channel.name = name;
        channel.type = type;
        channel.position = position;
        if (*topic) channel.topic = topic;
        bundle.channels.push_back(channel);
        return channel.id;
    };
    Id general = bundle.channels.front().id;
    addChannel("random", "text", textCategory, 1, "Anything goes");
    addChannel("announcements", "announcement", textCategory, 2, "News about the lounge");
    addChannel("lounge", "voice", voiceCategory.id, 0, "");
    addChannel("gaming", "voice", voiceCategory.id, 1, "");
    store->createCommunity(bundle);
    store->addMember({communityId, mira.id, {kModTag}, std::nullopt, now});

    struct Line {
        const UserRecord& author;
        const char* text;
    };
    const Line lines[] = {
        {mira, "Welcome to the Tavro Lounge! 👋"},
        {demo, "Thanks! Everything here is running on my own server."},
        {mira, "Try replying to a message, or react with an emoji."},
        {demo, "@mira the voice channels are below, under Voice Channels."},
    };
    Id previous = 0;
    std::int64_t at = now - 60 * 60 * 1000;
    for (const auto& line : lines) {
        MessageRecord message;
        message.id = ids.next();
        message.channelId = general;
        message.authorId = line.author.id;
        message.content = line.text;
        message.createdAt = at;
        if (previous && &line == &lines[2]) message.replyToId = previous;
        store->createMessage(message);
        if (&line == &lines[0]) store->addReaction(message.id, "🎉", demo.id);
        previous = message.id;
        at += 4 * 60 * 1000;
    }

    std::printf("Demo workspace created in %s\n", config.dataDir.c_str());
    printCredentials(config);
    return 0;
}

} // namespace tavro::server
