// Roles and reports on PostgreSQL.
#include "store/postgres/pg_connection.h"
#include "store/postgres/pg_rows.h"
#include "store/postgres/postgres_store.h"

namespace tavro::server {

using namespace pg;

// The caller's position is replaced by one past the highest in the community, and the first role
// gets 0. Example: existing positions 0 and 1 give 2.
RoleRecord PostgresStore::createRole(RoleRecord role) {
    Connection::Transaction tx(db());
    // Roles of one community are placed one at a time.
    db().query("SELECT 1 FROM communities WHERE id = $1 FOR UPDATE", {role.communityId});
    role.position = static_cast<int>(
        db().query("SELECT COALESCE(MAX(position) + 1, 0) FROM roles WHERE community_id = $1",
                   {role.communityId})
            .int64(0, 0));
    db().query(sql({"INSERT INTO roles (", kRoleColumns, ") VALUES ($1,$2,$3,$4,$5,$6,$7)"}),
               {role.id, role.communityId, role.name, role.color, role.permissions, role.isEveryone,
                role.position});
    tx.commit();
    return role;
}

std::optional<RoleRecord> PostgresStore::findRole(Id id) {
    auto r = db().query(sql({"SELECT ", kRoleColumns, " FROM roles WHERE id = $1"}), {id});
    if (r.empty()) return std::nullopt;
    return readRole(r, 0);
}

// Only the name, color and permissions change; position, community and the everyone flag stay as
// stored. Returns false when no role has this id.
bool PostgresStore::updateRole(const RoleRecord& role) {
    return db().query("UPDATE roles SET name = $1, color = $2, permissions = $3 WHERE id = $4",
                      {role.name, role.color, role.permissions, role.id})
               .affected() > 0;
}

// The everyone role is never deleted here, so it and unknown ids both return false.
bool PostgresStore::deleteRole(Id id) {
    return db().query("DELETE FROM roles WHERE id = $1 AND NOT is_everyone", {id}).affected() > 0;
}

// --- reports ----------------------------------------------------------------

void PostgresStore::createReport(const ReportRecord& report) {
    db().query("INSERT INTO reports (id, reporter_id, target_type, target_id, reason, details, "
               "created_at, message_author_id, message_content) "
               "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9)",
               {report.id, report.reporterId, report.targetType, report.targetId, report.reason,
                report.details, report.createdAt, report.messageAuthorId, report.messageContent});
}

// All reports are listed newest first; reports created at the same time are ordered by descending
// id.
std::vector<ReportRecord> PostgresStore::listReports() {
    auto r = db().query("SELECT id, reporter_id, target_type, target_id, reason, details, "
                        "created_at, message_author_id, message_content FROM reports "
                        "ORDER BY created_at DESC, id DESC");
    std::vector<ReportRecord> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back({r.int64(i, 0), r.int64(i, 1), r.text(i, 2), r.int64(i, 3), r.text(i, 4),
                       r.text(i, 5), r.int64(i, 6), r.optInt64(i, 7), r.optText(i, 8)});
    return out;
}

} // namespace tavro::server
