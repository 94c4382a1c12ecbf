/*
 * Gives each parameterised store test an empty store on SQLite or PostgreSQL. SetUp chooses the
 * backend from the test parameter. It creates either a throwaway PostgreSQL database or a
 * temporary folder for this test, then opens the store. TearDown closes the store before it drops
 * the database or removes the folder. The user and community helpers insert records whose ids come
 * from the fixture's ids_ generator.
 */
#include "support/store_fixture.h"

#include "support/postgres_test_database.h"

#include <unistd.h>

namespace tavro::server {
namespace fs = std::filesystem;

std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

StoreFixture::StoreFixture() = default;
StoreFixture::~StoreFixture() = default;

void StoreFixture::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (GetParam() == StoreKind::Postgres) {
        auto cluster = PostgresTestDatabase::clusterUrl();
        // GTEST_SKIP returns from SetUp, so open() is never reached and store_ stays null.
        if (!cluster) GTEST_SKIP() << "TAVRO_TEST_POSTGRES_URL is not set";
        database_ = std::make_unique<PostgresTestDatabase>(*cluster);
    } else {
        // Parameterised names such as "Stores/Suite" and "Test/Sqlite" contain slashes, which
        // would create nested folders, so each slash becomes a dash.
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ =
            fs::temp_directory_path() / ("tavro-store-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    open();
}

void StoreFixture::TearDown() {
    // The store is closed before its database or file is removed.
    store_.reset();
    database_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
}

void StoreFixture::open() {
    // SQLite stores live in t.db inside this test's folder.
    store_ = database_ ? openStore(database_->url(), "") : openStore((dir_ / "t.db").string(), "");
}

void StoreFixture::reopen() {
    store_.reset();
    open();
}

UserRecord StoreFixture::user(const std::string& name) {
    UserRecord u;
    u.id = ids_.next();
    u.username = name;
    u.displayName = name;
    u.email = name + "@example.test";
    // EXPECT rather than ASSERT, so a failed insert is reported and the record is still returned.
    EXPECT_EQ(store_->createUser(u, "hash"), CreateUserResult::Created);
    return u;
}

NewCommunity StoreFixture::community(Id owner) {
    NewCommunity b;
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

} // namespace tavro::server
