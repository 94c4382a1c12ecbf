#pragma once
#include <string>
#include <vector>

namespace tavro::server::pg {

class Connection;

// Schema versions in order; version N is the N-th entry. A database records
// the versions it has in schema_version and gets the missing ones, each in
// its own transaction; concurrent servers wait for each other's migration.
const std::vector<std::string>& schemaMigrations();
// Answers the version the database has after migrating.
int migrate(Connection& db, const std::vector<std::string>& migrations = schemaMigrations());

} // namespace tavro::server::pg
