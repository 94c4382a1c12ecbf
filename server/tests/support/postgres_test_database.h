#pragma once
// A fresh database on the PostgreSQL cluster the CTest run starts
// (scripts/pg-test-cluster), dropped again when the object goes.
#include <optional>
#include <string>

namespace tavro::server {

class PostgresTestDatabase {
public:
    // The cluster's maintenance database URL from TAVRO_TEST_POSTGRES_URL,
    // or nothing when the variable is unset.
    static std::optional<std::string> clusterUrl();
    // Whether TAVRO_TEST_DATABASE asks for servers on PostgreSQL.
    static bool serversUsePostgres();

    // Creates a database with a name unique to this process and call.
    explicit PostgresTestDatabase(const std::string& clusterUrl);
    ~PostgresTestDatabase();
    PostgresTestDatabase(const PostgresTestDatabase&) = delete;
    PostgresTestDatabase& operator=(const PostgresTestDatabase&) = delete;

    // The postgresql:// URL of the new database.
    const std::string& url() const { return url_; }

private:
    std::string clusterUrl_;
    std::string name_;
    std::string url_;
};

} // namespace tavro::server
