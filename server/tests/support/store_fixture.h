#pragma once
// A fresh, empty store per test, on every storage implementation.
//
// Use it for store unit tests that must hold on both databases:
//
//   #include "support/store_fixture.h"
//   namespace tavro::server {
//   namespace {
//   class StoreSocialTest : public StoreFixture {};   // add helpers if needed
//
//   TEST_P(StoreSocialTest, SomethingHolds) {
//       UserRecord a = user("anna");
//       NewCommunity c = community(a.id);
//       EXPECT_TRUE(store().addMember({c.community.id, user("ben").id, {}, std::nullopt, 2}));
//   }
//
//   TAVRO_INSTANTIATE_STORE_TESTS(StoreSocialTest);   // runs as /Sqlite and /Postgres
//   } // namespace
//   } // namespace tavro::server
//
// SQLite tests get a new database file in a temporary folder. PostgreSQL
// tests get a new database on the test cluster the CTest run starts
// (TAVRO_TEST_POSTGRES_URL names its maintenance database); without that
// variable the PostgreSQL instances are skipped, so the binary still runs
// on its own. Both are removed after the test.
#include "store/store.h"
#include "util/ids.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tavro::server {

enum class StoreKind { Sqlite, Postgres };

// "Sqlite" or "Postgres", for test names.
std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info);

class PostgresTestDatabase;

class StoreFixture : public ::testing::TestWithParam<StoreKind> {
protected:
    StoreFixture();
    ~StoreFixture() override;
    void SetUp() override;
    void TearDown() override;

    Store& store() { return *store_; }
    // Closes and reopens the same database (persistence, migrations run twice).
    void reopen();

    // A created user named `name` (e-mail name@example.test).
    UserRecord user(const std::string& name);
    // A created public community "c" owned by `owner` with one text channel
    // and its base role.
    NewCommunity community(Id owner);

    IdGenerator ids_;
    std::unique_ptr<Store> store_;

private:
    void open();
    std::filesystem::path dir_;
    std::unique_ptr<PostgresTestDatabase> database_;
};

#define TAVRO_INSTANTIATE_STORE_TESTS(Fixture)                                                     \
    INSTANTIATE_TEST_SUITE_P(Stores, Fixture,                                                      \
                             ::testing::Values(::tavro::server::StoreKind::Sqlite,                 \
                                               ::tavro::server::StoreKind::Postgres),              \
                             ::tavro::server::storeKindName)

} // namespace tavro::server
