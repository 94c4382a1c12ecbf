// Roles and reports on SQLite.
#include "store/sqlite/sqlite_db.h"
#include "store/sqlite/sqlite_rows.h"
#include "store/sqlite/sqlite_store.h"

namespace tavro::server {

using namespace sqlite;

RoleRecord SqliteStore::createRole(RoleRecord role) {
    // One transaction covers the position read and the insert, so they commit together.
    Db::Transaction tx(db());
    {
        // The new role goes after the highest existing position, and COALESCE gives 0 when the
        // community has no roles yet; positions 0, 1, 2 give 3.
        auto q = db().prepare("SELECT COALESCE(MAX(position) + 1, 0) FROM roles "
                              "WHERE community_id = ?");
        q->bind(1, role.communityId);
        // Any position the caller set is replaced here.
        if (q->step()) role.position = static_cast<int>(q->int64(0));
    }
    db().prepare(sql({"INSERT INTO roles (", kRoleColumns, ") VALUES (?,?,?,?,?,?,?)"}))
        ->bind(1, role.id)
        .bind(2, role.communityId)
        .bind(3, role.name)
        .bind(4, role.color)
        .bind(5, role.permissions)
        .bind(6, role.isEveryone)
        .bind(7, role.position)
        .run();
    tx.commit();
    // The returned record carries the assigned position.
    return role;
}

std::optional<RoleRecord> SqliteStore::findRole(Id id) {
    auto q = db().prepare(sql({"SELECT ", kRoleColumns, " FROM roles WHERE id = ?"}));
    q->bind(1, id);
    if (!q->step()) return std::nullopt;
    return readRole(*q);
}

bool SqliteStore::updateRole(const RoleRecord& role) {
    // Only name, color and permissions change; returns false when no role has this id.
    return db().prepare("UPDATE roles SET name = ?, color = ?, permissions = ? WHERE id = ?")
               ->bind(1, role.name)
               .bind(2, role.color)
               .bind(3, role.permissions)
               .bind(4, role.id)
               .run() > 0;
}

bool SqliteStore::deleteRole(Id id) {
    // The is_everyone guard keeps that role from being deleted, so false means either an unknown
    // id or the everyone role.
    return db().prepare("DELETE FROM roles WHERE id = ? AND is_everyone = 0")->bind(1, id).run() >
           0;
}

void SqliteStore::createReport(const ReportRecord& r) {
    db().prepare("INSERT INTO reports (id, reporter_id, target_type, target_id, reason, details, "
                 "created_at, message_author_id, message_content) VALUES (?,?,?,?,?,?,?,?,?)")
        ->bind(1, r.id)
        .bind(2, r.reporterId)
        .bind(3, r.targetType)
        .bind(4, r.targetId)
        .bind(5, r.reason)
        .bind(6, r.details)
        .bind(7, r.createdAt)
        .bind(8, r.messageAuthorId)
        .bind(9, r.messageContent)
        .run();
}

std::vector<ReportRecord> SqliteStore::listReports() {
    std::vector<ReportRecord> out;
    // Newest reports come first, with the higher id first when created_at ties.
    auto q = db().prepare("SELECT id, reporter_id, target_type, target_id, reason, details, "
                          "created_at, message_author_id, message_content FROM reports "
                          "ORDER BY created_at DESC, id DESC");
    // Columns 7 and 8 are read as optional, since the message author and content may be null.
    while (q->step())
        out.push_back({q->int64(0), q->int64(1), q->text(2), q->int64(3), q->text(4), q->text(5),
                       q->int64(6), q->optInt64(7), q->optText(8)});
    return out;
}

} // namespace tavro::server
