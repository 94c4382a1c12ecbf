#include "store/sqlite/sqlite_store.h"

#include "store/sqlite/sqlite_db.h"
#include "store/sqlite/sqlite_rows.h"

#include <stdexcept>

namespace tavro::server {

RoleRecord SqliteStore::createRole(RoleRecord) { throw std::logic_error("unfinished"); }
std::optional<RoleRecord> SqliteStore::findRole(Id) { throw std::logic_error("unfinished"); }
bool SqliteStore::updateRole(const RoleRecord&) { throw std::logic_error("unfinished"); }
bool SqliteStore::deleteRole(Id) { throw std::logic_error("unfinished"); }

void SqliteStore::createReport(const ReportRecord&) { throw std::logic_error("unfinished"); }
std::vector<ReportRecord> SqliteStore::listReports() { throw std::logic_error("unfinished"); }

} // namespace tavro::server
