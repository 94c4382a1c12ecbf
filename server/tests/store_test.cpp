// The stores against real databases: every case runs on a fresh SQLite file
// and on a fresh PostgreSQL database.
#include "store/postgres/pg_connection.h"
#include "store/postgres/pg_migrations.h"
#include "store/sqlite/migrations.h"
#include "store/sqlite/sqlite_db.h"
#include "support/postgres_test_database.h"
#include "support/store_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tavro::server {
namespace {
namespace fs = std::filesystem;

class StoreTest : public StoreFixture {};

TAVRO_INSTANTIATE_STORE_TESTS(StoreTest);

TEST_P(StoreTest, BulkWorkCommitsTogetherOrNotAtAll) {
    UserRecord a = user("anna");
    // Store calls inside bulk work nest as savepoints; a failure rolls all back.
    Id communityId = 0;
    EXPECT_THROW(store().inTransaction([&] {
        communityId = community(a.id).community.id;
        store().createSession("token", a.id, 1);
        store().createSession("token", a.id, 2); // the same key again fails
    }),
                 std::runtime_error);
    EXPECT_FALSE(store().findCommunity(communityId).has_value());
    EXPECT_FALSE(store().findSessionUser("token").has_value());
    // The connection is usable after the failure, and completed work stays.
    store().inTransaction([&] {
        communityId = community(a.id).community.id;
        store().createSession("token", a.id, 1);
    });
    EXPECT_TRUE(store().findCommunity(communityId).has_value());
    EXPECT_EQ(store().findSessionUser("token"), a.id);
    reopen();
    EXPECT_EQ(store().findUser(a.id)->username, "anna");
}

TEST_P(StoreTest, ChannelsGoLastAmongTheirSiblingsAndListsFollowTheIds) {
    UserRecord a = user("anna");
    UserRecord b = user("ben");
    NewCommunity c = community(a.id); // one uncategorised channel at 0
    NewCommunity other = community(b.id);
    CategoryRecord category{ids_.next(), c.community.id, "talk", 0};
    store().inTransaction([&] {
        // Categories come with a community only; add one the same way.
        NewCommunity bundle = other;
        bundle.community.id = category.communityId = ids_.next();
        bundle.categories = {category};
        bundle.channels.clear();
        bundle.everyoneRole.id = ids_.next();
        bundle.everyoneRole.communityId = bundle.owner.communityId = bundle.community.id;
        store().createCommunity(bundle);
    });
    ChannelRecord grouped;
    grouped.id = ids_.next();
    grouped.communityId = category.communityId;
    grouped.categoryId = category.id;
    ChannelRecord loose = grouped;
    loose.categoryId.reset();
    EXPECT_EQ(store().createChannel(grouped).position, 0);
    grouped.id = ids_.next();
    EXPECT_EQ(store().createChannel(grouped).position, 1);
    loose.id = ids_.next();
    EXPECT_EQ(store().createChannel(loose).position, 0);
    loose.communityId = c.community.id;
    loose.id = ids_.next();
    EXPECT_EQ(store().createChannel(loose).position, 1);

    EXPECT_EQ(store().channelsOf({c.community.id}).size(), 2u);
    EXPECT_EQ(store().channelsOf({c.community.id, category.communityId}).size(), 5u);
    EXPECT_TRUE(store().channelsOf({}).empty());
    EXPECT_EQ(store().findUsers({a.id, b.id, ids_.next()}).size(), 2u);
    EXPECT_EQ(store().membersOf({c.community.id, other.community.id}).size(), 2u);
}

TEST_P(StoreTest, UsernamesAndEmailsAreUniqueWhateverTheirCase) {
    UserRecord a = user("Anna");
    UserRecord b = a;
    b.id = ids_.next();
    b.username = "ANNA";
    b.email = "other@example.test";
    EXPECT_EQ(store().createUser(b, "h"), CreateUserResult::UsernameTaken);
    b.username = "anna2";
    b.email = "ANNA@EXAMPLE.TEST";
    EXPECT_EQ(store().createUser(b, "h"), CreateUserResult::EmailTaken);
    EXPECT_EQ(store().findCredentialsByEmail("anna@example.TEST")->user.id, a.id);
}

TEST_P(StoreTest, VerificationTokensAreSingleUseAndExpire) {
    UserRecord a = user("anna");
    store().createVerificationToken("fresh", a.id, 1000);
    store().createVerificationToken("stale", a.id, 1000);
    EXPECT_FALSE(store().consumeVerificationToken("stale", 1001).has_value());
    EXPECT_FALSE(store().findUser(a.id)->emailVerified);
    EXPECT_EQ(store().consumeVerificationToken("fresh", 1000), a.id);
    EXPECT_TRUE(store().findUser(a.id)->emailVerified);
    EXPECT_FALSE(store().consumeVerificationToken("fresh", 1000).has_value());
}

TEST_P(StoreTest, HistoryReactionsAndDeletionKeepTheirOrder) {
    UserRecord a = user("anna");
    UserRecord b = user("ben");
    NewCommunity c = community(a.id);
    Id channel = c.channels.front().id;
    std::vector<Id> sent;
    for (int i = 0; i < 5; ++i) {
        MessageRecord m{ids_.next(), channel,      a.id,        "m" + std::to_string(i),
                        i,           std::nullopt, std::nullopt};
        if (i == 4) m.replyToId = sent.front();
        store().createMessage(m);
        sent.push_back(m.id);
    }
    auto latest = store().latestMessages(channel, 3, std::nullopt);
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest.front().id, sent[2]);
    EXPECT_EQ(latest.back().id, sent[4]);

    EXPECT_TRUE(store().addReaction(sent[0], "x", b.id));
    EXPECT_TRUE(store().addReaction(sent[0], "y", a.id));
    EXPECT_TRUE(store().addReaction(sent[0], "x", a.id));
    EXPECT_FALSE(store().addReaction(sent[0], "x", b.id));
    auto reactions = store().reactionsOf({sent[0]});
    ASSERT_EQ(reactions.size(), 3u);
    EXPECT_EQ(reactions[0].userId, b.id);
    EXPECT_EQ(reactions[1].emoji, "y");

    // Deleting the answered message leaves the answer without its reference.
    store().deleteMessage(sent[0]);
    EXPECT_TRUE(store().reactionsOf({sent[0]}).empty());
    EXPECT_FALSE(store().findMessage(sent[4])->replyToId.has_value());
}

TEST_P(StoreTest, OlderPagesFollowTheIdsOfOneChannelOnly) {
    UserRecord a = user("anna");
    NewCommunity c = community(a.id);
    Id channel = c.channels.front().id;
    ChannelRecord other;
    other.id = ids_.next();
    other.communityId = c.community.id;
    store().createChannel(other);
    // Interleaved with another channel; creation times run backwards, so only
    // the ids give the order.
    std::vector<Id> sent;
    for (int i = 0; i < 7; ++i) {
        MessageRecord m{ids_.next(), channel,      a.id,        "m" + std::to_string(i),
                        100 - i,     std::nullopt, std::nullopt};
        store().createMessage(m);
        sent.push_back(m.id);
        store().createMessage(
            {ids_.next(), other.id, a.id, "elsewhere", 0, std::nullopt, std::nullopt});
    }
    // Walking back from the latest page with each page's first message; each
    // page goes in front of the newer ones.
    std::vector<Id> walked;
    std::optional<Id> before;
    for (int pages = 0; pages < 10; ++pages) {
        auto page = store().latestMessages(channel, 3, before);
        if (page.empty()) break;
        ASSERT_LE(page.size(), 3u);
        std::vector<Id> ids;
        for (const auto& m : page)
            ids.push_back(m.id);
        walked.insert(walked.begin(), ids.begin(), ids.end());
        before = page.front().id;
    }
    EXPECT_EQ(walked, sent);
    auto middle = store().latestMessages(channel, 100, sent[3]);
    EXPECT_EQ(middle.size(), 3u);
    EXPECT_EQ(middle.back().content, "m2");
}

TEST_P(StoreTest, BansRemoveTheMemberAndTagsFollowTheMembership) {
    UserRecord a = user("anna");
    UserRecord b = user("ben");
    NewCommunity c = community(a.id);
    Id id = c.community.id;
    EXPECT_TRUE(store().addMember({id, b.id, {}, std::nullopt, 2}));
    EXPECT_FALSE(store().addMember({id, b.id, {}, std::nullopt, 3}));
    EXPECT_TRUE(store().addMemberTag(id, b.id, "mod"));
    EXPECT_EQ(store().findMember(id, b.id)->roles, std::vector<std::string>{"mod"});
    EXPECT_EQ(store().usersSharingCommunity(a.id).size(), 2u);
    EXPECT_TRUE(store().banMember(id, b.id, a.id, 4));
    EXPECT_TRUE(store().isBanned(id, b.id));
    EXPECT_FALSE(store().findMember(id, b.id).has_value());
    // Rejoining (were it allowed) would start without the old tags.
    EXPECT_TRUE(store().addMember({id, b.id, {}, std::nullopt, 5}));
    EXPECT_TRUE(store().findMember(id, b.id)->roles.empty());
}

TEST(SqliteMigrationsTest, MigrationsAreRecordedAndAppliedOnce) {
    fs::path file =
        fs::temp_directory_path() / ("tavro-migrations-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    sqlite::Db db(file.string());
    EXPECT_EQ(sqlite::migrate(db), static_cast<int>(sqlite::schemaMigrations().size()));
    auto q = db.prepare("SELECT COUNT(*), MAX(version) FROM schema_version");
    ASSERT_TRUE(q->step());
    EXPECT_EQ(q->int64(0), static_cast<std::int64_t>(sqlite::schemaMigrations().size()));
    // A newer schema than this build knows is refused rather than misread.
    std::vector<std::string> older;
    EXPECT_THROW(sqlite::migrate(db, older), std::runtime_error);
    fs::remove(file);
}

TEST(PostgresMigrationsTest, MigrationsAreRecordedAndAppliedOnce) {
    auto cluster = PostgresTestDatabase::clusterUrl();
    if (!cluster) GTEST_SKIP() << "TAVRO_TEST_POSTGRES_URL is not set";
    PostgresTestDatabase database(*cluster);
    pg::Connection db(database.url());
    int newest = static_cast<int>(pg::schemaMigrations().size());
    EXPECT_EQ(pg::migrate(db), newest);
    EXPECT_EQ(pg::migrate(db), newest);
    auto r = db.query("SELECT COUNT(*), MAX(version) FROM schema_version");
    EXPECT_EQ(r.int64(0, 0), newest);
    EXPECT_EQ(r.int64(0, 1), newest);
    std::vector<std::string> older;
    EXPECT_THROW(pg::migrate(db, older), std::runtime_error);
}

TEST(PostgresConnectionTest, MessagesNeverShowThePassword) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://tavro:s3cret@db.example.test:5432/tavro",
         "postgresql://tavro@db.example.test:5432/tavro"},
        {"postgres://tavro:s3cret@/tavro?host=/run/pg", "postgres://tavro@/tavro?host=/run/pg"},
        {"postgresql:///tavro?user=tavro&password=s3cret&sslmode=require",
         "postgresql:///tavro?user=tavro&password=***&sslmode=require"},
        {"host=db user=tavro password='s3 cret' dbname=tavro",
         "host=db user=tavro password=*** dbname=tavro"},
        {"postgresql://tavro@db.example.test/tavro", "postgresql://tavro@db.example.test/tavro"},
    };
    for (const auto& [given, shown] : cases)
        EXPECT_EQ(pg::withoutPassword(given), shown) << given;

    // A server that cannot be reached is reported with the reason only.
    try {
        openStore("postgresql://tavro:s3cret@/tavro?host=/nonexistent-tavro-socket-dir&port=1", "");
        FAIL() << "opened a database that does not exist";
    } catch (const std::runtime_error& e) {
        std::string message = e.what();
        EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
        EXPECT_NE(message.find("cannot connect"), std::string::npos) << message;
    }
}

TEST(PostgresConnectionTest, ADroppedConnectionIsReopenedForTheNextCall) {
    auto cluster = PostgresTestDatabase::clusterUrl();
    if (!cluster) GTEST_SKIP() << "TAVRO_TEST_POSTGRES_URL is not set";
    PostgresTestDatabase database(*cluster);
    pg::Connection db(database.url());
    Id backend = db.query("SELECT pg_backend_pid()").int64(0, 0);
    pg::Connection(*cluster).query("SELECT pg_terminate_backend($1::integer)", {backend});
    // The call that meets the dropped connection fails; the next one works.
    EXPECT_THROW(db.query("SELECT 1"), std::runtime_error);
    EXPECT_EQ(db.query("SELECT $1::bigint + 1", {41}).int64(0, 0), 42);
    EXPECT_NE(db.query("SELECT pg_backend_pid()").int64(0, 0), backend);
}

} // namespace
} // namespace tavro::server
