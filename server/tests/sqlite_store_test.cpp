// The SQLite store against a real database file.
#include "store/sqlite/migrations.h"
#include "store/sqlite/sqlite_db.h"
#include "store/sqlite/sqlite_store.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tavro::server {
namespace {
namespace fs = std::filesystem;

// Runs SqliteStore against a real database file in a temporary directory of its own for each test.
// It covers migrations, case-insensitive uniqueness of usernames and emails, single-use
// verification tokens, message history with reactions and reply references, and bans with member
// tags. SetUp builds the directory name from the gtest random seed and the test name, then opens
// the store on t.db. TearDown closes the store before it deletes the directory. The user and
// community helpers insert records with ids from one IdGenerator and return them, so tests can
// refer to the stored ids.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and test name keep concurrent runs and different tests in separate directories.
        dir_ = fs::temp_directory_path() /
               ("tavro-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier run with the same seed and test name before the store
        // opens.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        store_ = std::make_unique<SqliteStore>((dir_ / "t.db").string());
    }
    void TearDown() override {
        // The store is closed first so the database file is no longer open when the directory is
        // removed.
        store_.reset();
        fs::remove_all(dir_);
    }
    UserRecord user(const std::string& name) {
        UserRecord u;
        u.id = ids_.next();
        u.username = name;
        u.displayName = name;
        u.email = name + "@example.test";
        // Every helper user gets the password hash "hash". The record is returned even if this
        // expectation fails.
        EXPECT_EQ(store_->createUser(u, "hash"), CreateUserResult::Created);
        return u;
    }
    NewCommunity community(Id owner) {
        NewCommunity b;
        // A bundle of the community, one channel, the @everyone role and the owner's membership,
        // all written by one createCommunity call.
        b.community = {ids_.next(), "c", "", true, std::nullopt, owner, 1};
        ChannelRecord channel;
        channel.id = ids_.next();
        channel.communityId = b.community.id;
        b.channels.push_back(channel);
        b.everyoneRole = {ids_.next(), b.community.id, "@everyone", "#99aab5", 1, true, 0};
        b.owner = {b.community.id, owner, {}, std::nullopt, 1};
        store_->createCommunity(b);
        return b;
    }

    fs::path dir_;
    IdGenerator ids_;
    std::unique_ptr<SqliteStore> store_;
};

TEST_F(SqliteStoreTest, MigrationsAreRecordedAndAppliedOnce) {
    // Closes the store so a bare Db can open the same file.
    store_.reset();
    sqlite::Db db((dir_ / "t.db").string());
    // The store already migrated this file on open, yet migrate is expected to return the number
    // of known migrations. schema_version must also hold one row per migration, not two.
    EXPECT_EQ(sqlite::migrate(db), static_cast<int>(sqlite::schemaMigrations().size()));
    auto q = db.prepare("SELECT COUNT(*), MAX(version) FROM schema_version");
    ASSERT_TRUE(q->step());
    EXPECT_EQ(q->int64(0), static_cast<std::int64_t>(sqlite::schemaMigrations().size()));
    // A newer schema than this build knows is refused rather than misread.
    std::vector<std::string> older;
    // An empty migration list stands for a build that knows fewer versions than the file records,
    // so migrate must throw instead of proceeding.
    EXPECT_THROW(sqlite::migrate(db, older), std::runtime_error);
}

TEST_F(SqliteStoreTest, UsernamesAndEmailsAreUniqueWhateverTheirCase) {
    UserRecord a = user("Anna");
    UserRecord b = a;
    b.id = ids_.next();
    // "ANNA" collides with "Anna" even though the email differs.
    b.username = "ANNA";
    b.email = "other@example.test";
    EXPECT_EQ(store_->createUser(b, "h"), CreateUserResult::UsernameTaken);
    b.username = "anna2";
    b.email = "ANNA@EXAMPLE.TEST";
    EXPECT_EQ(store_->createUser(b, "h"), CreateUserResult::EmailTaken);
    // Lookup by an email in mixed case still finds the stored lowercase address.
    EXPECT_EQ(store_->findCredentialsByEmail("anna@example.TEST")->user.id, a.id);
}

TEST_F(SqliteStoreTest, VerificationTokensAreSingleUseAndExpire) {
    UserRecord a = user("anna");
    // Both tokens get the same value 1000. Consuming at time 1001 is refused and at 1000 accepted,
    // so that instant itself still counts as valid.
    store_->createVerificationToken("fresh", a.id, 1000);
    store_->createVerificationToken("stale", a.id, 1000);
    EXPECT_FALSE(store_->consumeVerificationToken("stale", 1001).has_value());
    EXPECT_FALSE(store_->findUser(a.id)->emailVerified);
    // Success returns the owner's id and marks the email verified; a second use of the same token
    // is refused.
    EXPECT_EQ(store_->consumeVerificationToken("fresh", 1000), a.id);
    EXPECT_TRUE(store_->findUser(a.id)->emailVerified);
    EXPECT_FALSE(store_->consumeVerificationToken("fresh", 1000).has_value());
}

TEST_F(SqliteStoreTest, HistoryReactionsAndDeletionKeepTheirOrder) {
    UserRecord a = user("anna");
    UserRecord b = user("ben");
    NewCommunity c = community(a.id);
    Id channel = c.channels.front().id;
    std::vector<Id> sent;
    for (int i = 0; i < 5; ++i) {
        // Message i is stamped with time i, so creation order and time order agree.
        MessageRecord m{ids_.next(), channel,      a.id,        "m" + std::to_string(i),
                        i,           std::nullopt, std::nullopt};
        // The last message replies to the first, for the deletion check below.
        if (i == 4) m.replyToId = sent.front();
        store_->createMessage(m);
        sent.push_back(m.id);
    }
    // The three newest messages come back oldest first: sent[2], sent[3], sent[4].
    auto latest = store_->latestMessages(channel, 3);
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest.front().id, sent[2]);
    EXPECT_EQ(latest.back().id, sent[4]);

    // A reaction is unique per message, emoji and user: the repeat of b's "x" returns false.
    EXPECT_TRUE(store_->addReaction(sent[0], "x", b.id));
    EXPECT_TRUE(store_->addReaction(sent[0], "y", a.id));
    EXPECT_TRUE(store_->addReaction(sent[0], "x", a.id));
    EXPECT_FALSE(store_->addReaction(sent[0], "x", b.id));
    auto reactions = store_->reactionsOf({sent[0]});
    ASSERT_EQ(reactions.size(), 3u);
    // Reactions come back in insertion order, not grouped by emoji. So b's "x" comes first and a's
    // "y" sits between the two "x".
    EXPECT_EQ(reactions[0].userId, b.id);
    EXPECT_EQ(reactions[1].emoji, "y");

    // Deleting the answered message leaves the answer without its reference.
    store_->deleteMessage(sent[0]);
    // Deleting a message removes its reactions and clears replyToId on replies to it, without
    // deleting those replies.
    EXPECT_TRUE(store_->reactionsOf({sent[0]}).empty());
    EXPECT_FALSE(store_->findMessage(sent[4])->replyToId.has_value());
}

TEST_F(SqliteStoreTest, BansRemoveTheMemberAndTagsFollowTheMembership) {
    UserRecord a = user("anna");
    UserRecord b = user("ben");
    NewCommunity c = community(a.id);
    Id id = c.community.id;
    EXPECT_TRUE(store_->addMember({id, b.id, {}, std::nullopt, 2}));
    // Adding an existing member returns false.
    EXPECT_FALSE(store_->addMember({id, b.id, {}, std::nullopt, 3}));
    EXPECT_TRUE(store_->addMemberTag(id, b.id, "mod"));
    EXPECT_EQ(store_->findMember(id, b.id)->roles, std::vector<std::string>{"mod"});
    // Both members, the owner included, count as sharing a community with the owner.
    EXPECT_EQ(store_->usersSharingCommunity(a.id).size(), 2u);
    // A ban records the ban and removes the membership.
    EXPECT_TRUE(store_->banMember(id, b.id, a.id, 4));
    EXPECT_TRUE(store_->isBanned(id, b.id));
    EXPECT_FALSE(store_->findMember(id, b.id).has_value());
    // Rejoining (were it allowed) would start without the old tags.
    EXPECT_TRUE(store_->addMember({id, b.id, {}, std::nullopt, 5}));
    EXPECT_TRUE(store_->findMember(id, b.id)->roles.empty());
}

} // namespace
} // namespace tavro::server
