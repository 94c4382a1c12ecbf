#include "store/postgres/postgres_store.h"
#include "store/sqlite/sqlite_store.h"
#include "store/store.h"

#include <filesystem>
#include <stdexcept>

namespace tavro::server {

std::unique_ptr<Store> openStore(const std::string& databaseUrl, const std::string& dataDir) {
    if (databaseUrl.rfind("postgres://", 0) == 0 || databaseUrl.rfind("postgresql://", 0) == 0)
        return std::make_unique<PostgresStore>(databaseUrl);
    std::string path = databaseUrl;
    if (path.rfind("sqlite://", 0) == 0)
        path = path.substr(9);
    else if (path.rfind("sqlite:", 0) == 0)
        path = path.substr(7);
    if (path.empty()) path = (std::filesystem::path(dataDir) / "tavro.db").string();
    return std::make_unique<SqliteStore>(path);
}

} // namespace tavro::server
