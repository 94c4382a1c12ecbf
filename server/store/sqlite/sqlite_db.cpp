/*
 * Wraps one SQLite connection. Db opens it with WAL journaling, full sync and foreign keys.
 * prepare hands out cached Statements through Query handles that reset them when they leave scope.
 * Transaction maps each scope onto BEGIN IMMEDIATE, or onto a savepoint when transactionDepth_
 * shows an outer one is open. Errors become exceptions, with constraint failures split out as
 * ConstraintError.
 */
#include "store/sqlite/sqlite_db.h"

#include <sqlite3.h>
#include <stdexcept>

namespace tavro::server::sqlite {
namespace {
// Extended result codes keep the primary code in the low byte, so masking with 0xFF catches
// constraint failures of every kind. For example, a unique violation, 2067, masks to 19, which is
// SQLITE_CONSTRAINT.
[[noreturn]] void fail(sqlite3* db, int rc, std::string_view what) {
    std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) throw ConstraintError(message);
    throw std::runtime_error(message);
}
} // namespace

Statement::Statement(sqlite3_stmt* stmt)
    : stmt_(stmt) {}
Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // Reset alone keeps the old bindings; clearing them makes a reused statement start with every
    // parameter NULL.
    sqlite3_clear_bindings(stmt_);
    done_ = false;
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}
Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the viewed string may go away right
    // after the call.
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}
Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool Statement::step() {
    // Once the statement has reported done or failed, later calls answer false without stepping it
    // again until it is reset.
    if (done_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc != SQLITE_DONE) {
        // The error code and the SQL text are captured before sqlite3_reset ends the failed run.
        sqlite3* db = sqlite3_db_handle(stmt_);
        int code = sqlite3_extended_errcode(db);
        std::string sql = sqlite3_sql(stmt_);
        sqlite3_reset(stmt_);
        fail(db, code, "statement failed (" + sql.substr(0, 60) + ")");
    }
    return false;
}

int Statement::run() {
    while (step()) {
    }
    return sqlite3_changes(sqlite3_db_handle(stmt_));
}

std::int64_t Statement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}
std::string Statement::text(int column) const {
    // Reading the text before its byte count, and then using that count, keeps values with
    // embedded zero bytes whole; NULL reads as an empty string.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}
bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
std::optional<std::string> Statement::optText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}
std::optional<std::int64_t> Statement::optInt64(int column) const {
    if (isNull(column)) return std::nullopt;
    return int64(column);
}

Db::Db(const std::string& path) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = "cannot open database " + path + ": " + sqlite3_errstr(rc);
        // The handle can be allocated even when opening fails, so it is closed here.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw std::runtime_error(message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 5000 ms for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    // foreign_keys is off by default on each SQLite connection; turning it on makes the schema's
    // REFERENCES and ON DELETE clauses act.
    exec("PRAGMA foreign_keys=ON");
}

Db::~Db() {
    // Statements are finalized first so the connection can close at once.
    cache_.clear();
    if (db_) sqlite3_close_v2(db_);
}

void Db::exec(const std::string& sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw std::runtime_error("sql failed: " + message);
    }
}

Db::Query Db::prepare(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        it->second->reset();
        return Query(*it->second);
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc, "prepare failed");
    auto [pos, _] = cache_.emplace(sql, std::make_unique<Statement>(stmt));
    return Query(*pos->second);
}

int Db::changes() const {
    return sqlite3_changes(db_);
}

Db::Transaction::Transaction(Db& db)
    : db_(db)
    , nested_(db.transactionDepth_ > 0) {
    // BEGIN IMMEDIATE takes the write lock at the start, so any busy wait happens here and not
    // partway through the transaction.
    db_.exec(nested_ ? "SAVEPOINT nested" : "BEGIN IMMEDIATE");
    ++db_.transactionDepth_;
}
Db::Transaction::~Transaction() {
    if (!done_) {
        --db_.transactionDepth_;
        try {
            // ROLLBACK TO undoes the savepoint's changes but leaves it open, so RELEASE follows to
            // drop it. Errors are swallowed because this runs in a destructor, possibly during
            // unwinding.
            db_.exec(nested_ ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK");
        } catch (...) {
        }
    }
}
void Db::Transaction::commit() {
    db_.exec(nested_ ? "RELEASE nested" : "COMMIT");
    --db_.transactionDepth_;
    done_ = true;
}

} // namespace tavro::server::sqlite
