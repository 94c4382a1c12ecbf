#include "store/postgres/pg_connection.h"

#include <charconv>
#include <libpq-fe.h>
#include <regex>

namespace tavro::server::pg {
namespace {

constexpr const char* kUniqueViolation = "23505";

std::string trimmedError(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Throws for anything but a successful result and hands the result over.
Result checked(pg_result* result, pg_conn* conn, std::string_view what) {
    Result owned(result);
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return owned;
    std::string reason = trimmedError(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    if (reason.empty()) reason = trimmedError(PQerrorMessage(conn));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = std::string(what) + ": " + reason;
    if (state && std::string_view(state) == kUniqueViolation) throw ConstraintError(message);
    throw std::runtime_error(message);
}

std::string statementSummary(const std::string& sql) {
    return "statement failed (" + sql.substr(0, 60) + ")";
}

} // namespace

Param::Param(const std::vector<Id>& ids) {
    std::string out = "{";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(ids[i]);
    }
    text_ = out + "}";
}

Result::Result(pg_result* result)
    : result_(result) {}
Result::~Result() {
    if (result_) PQclear(result_);
}
Result::Result(Result&& other) noexcept
    : result_(other.result_) {
    other.result_ = nullptr;
}

int Result::rows() const {
    return PQntuples(result_);
}

int Result::affected() const {
    const char* count = PQcmdTuples(result_);
    return count && *count ? std::stoi(count) : 0;
}

bool Result::isNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

std::string Result::text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t Result::int64(int row, int column) const {
    const char* value = PQgetvalue(result_, row, column);
    const char* end = value + PQgetlength(result_, row, column);
    std::int64_t out = 0;
    auto [ptr, ec] = std::from_chars(value, end, out);
    if (ec != std::errc() || ptr != end)
        throw std::runtime_error("not an integer in column " + std::to_string(column));
    return out;
}

bool Result::boolean(int row, int column) const {
    return PQgetvalue(result_, row, column)[0] == 't';
}

std::optional<std::string> Result::optText(int row, int column) const {
    if (isNull(row, column)) return std::nullopt;
    return text(row, column);
}

std::optional<std::int64_t> Result::optInt64(int row, int column) const {
    if (isNull(row, column)) return std::nullopt;
    return int64(row, column);
}

Connection::Connection(const std::string& conninfo)
    : conn_(PQconnectdb(conninfo.c_str())) {
    if (!conn_) throw std::runtime_error("cannot connect to PostgreSQL: out of memory");
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string reason = trimmedError(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw std::runtime_error("cannot connect to PostgreSQL at " + withoutPassword(conninfo) +
                                 ": " + reason);
    }
    // Notices (e.g. "relation already exists, skipping") are not errors.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    exec("SET client_min_messages TO warning");
}

Connection::~Connection() {
    if (conn_) PQfinish(conn_);
}

void Connection::reconnectIfLost() {
    // A dropped connection (server restart) is reopened between
    // transactions; inside one the failure must reach the caller.
    if (PQstatus(conn_) == CONNECTION_OK || transactionDepth_ > 0) return;
    PQreset(conn_);
    prepared_.clear();
    if (PQstatus(conn_) != CONNECTION_OK)
        throw std::runtime_error("lost the PostgreSQL connection: " +
                                 trimmedError(PQerrorMessage(conn_)));
}

void Connection::exec(const std::string& sql) {
    reconnectIfLost();
    checked(PQexec(conn_, sql.c_str()), conn_, statementSummary(sql));
}

Result Connection::query(const std::string& sql, std::initializer_list<Param> params) {
    return query(sql, std::vector<Param>(params));
}

Result Connection::query(const std::string& sql, const std::vector<Param>& params) {
    reconnectIfLost();
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        std::string name = "s" + std::to_string(prepared_.size() + 1);
        checked(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr), conn_,
                "prepare failed (" + sql.substr(0, 60) + ")");
        it = prepared_.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p.text() ? p.text()->c_str() : nullptr);
    return checked(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()),
                                  values.data(), nullptr, nullptr, 0),
                   conn_, statementSummary(sql));
}

Connection::Transaction::Transaction(Connection& connection)
    : connection_(connection)
    , nested_(connection.transactionDepth_ > 0) {
    connection_.exec(nested_ ? "SAVEPOINT nested" : "BEGIN");
    ++connection_.transactionDepth_;
}

Connection::Transaction::~Transaction() {
    if (done_) return;
    --connection_.transactionDepth_;
    try {
        connection_.exec(nested_ ? "ROLLBACK TO SAVEPOINT nested; RELEASE SAVEPOINT nested"
                                 : "ROLLBACK");
    } catch (...) {
    }
}

void Connection::Transaction::commit() {
    connection_.exec(nested_ ? "RELEASE SAVEPOINT nested" : "COMMIT");
    --connection_.transactionDepth_;
    done_ = true;
}

std::string withoutPassword(std::string_view conninfo) {
    std::string text(conninfo);
    // URL form: postgresql://user:secret@host/db?password=secret
    static const std::regex urlSecret(R"(^(postgres(?:ql)?://[^:@/?#]*):[^@/?#]*@)",
                                      std::regex::icase);
    text = std::regex_replace(text, urlSecret, "$1@");
    static const std::regex queryPassword(R"(([?&])password=[^&#]*)", std::regex::icase);
    text = std::regex_replace(text, queryPassword, "$1password=***");
    // Key/value form: password=secret or password='a secret'
    static const std::regex keyPassword(R"((^|\s)password\s*=\s*('(?:[^'\\]|\\.)*'|\S*))",
                                        std::regex::icase);
    return std::regex_replace(text, keyPassword, "$1password=***");
}

} // namespace tavro::server::pg
