#include "support/postgres_test_database.h"

#include "store/postgres/pg_connection.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace tavro::server {
namespace {

// The same URL naming another database: postgresql://authority/NAME?query.
std::string withDatabase(const std::string& url, const std::string& name) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        throw std::runtime_error("TAVRO_TEST_POSTGRES_URL is not a postgresql:// URL");
    std::size_t pathStart = url.find_first_of("/?", scheme + 3);
    if (pathStart == std::string::npos) return url + "/" + name;
    std::size_t query = url.find('?', pathStart);
    std::string rest = query == std::string::npos ? std::string() : url.substr(query);
    return url.substr(0, pathStart) + "/" + name + rest;
}

} // namespace

std::optional<std::string> PostgresTestDatabase::clusterUrl() {
    const char* url = std::getenv("TAVRO_TEST_POSTGRES_URL");
    if (!url || !*url) return std::nullopt;
    return std::string(url);
}

bool PostgresTestDatabase::serversUsePostgres() {
    const char* kind = std::getenv("TAVRO_TEST_DATABASE");
    return kind && std::string(kind) == "postgres";
}

PostgresTestDatabase::PostgresTestDatabase(const std::string& clusterUrl)
    : clusterUrl_(clusterUrl) {
    static std::atomic<int> counter{0};
    // Generated from numbers only, so the name is safe to place in SQL.
    name_ = "tavro_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    url_ = withDatabase(clusterUrl, name_);
    pg::Connection admin(clusterUrl_);
    admin.exec("DROP DATABASE IF EXISTS \"" + name_ + "\"");
    admin.exec("CREATE DATABASE \"" + name_ + "\"");
}

PostgresTestDatabase::~PostgresTestDatabase() {
    try {
        pg::Connection admin(clusterUrl_);
        admin.exec("DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
    } catch (...) {
        // The cluster goes at the end of the run anyway.
    }
}

} // namespace tavro::server
