#pragma once
#include <string>
#include <vector>

namespace tavro::server::sqlite {

class Db;

// Schema versions in order; version N is the N-th entry. A database records
// the versions it has in schema_version and gets the missing ones, each in
// its own transaction.
const std::vector<std::string>& schemaMigrations();
// Answers the version the database has after migrating.
int migrate(Db& db, const std::vector<std::string>& migrations = schemaMigrations());

} // namespace tavro::server::sqlite
