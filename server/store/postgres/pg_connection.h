#pragma once
// A thin RAII layer over one libpq connection: statements prepared once per
// SQL text and run with text-format parameters only (values never become SQL
// text), results as owned objects, and scoped transactions that nest as
// savepoints.
#include "util/ids.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tavro::server::pg {

// One statement parameter in PostgreSQL's text form; an empty optional is
// NULL. Id lists become one array value, read in SQL as `$n::bigint[]`.
class Param {
public:
    Param(std::int64_t value)
        : text_(std::to_string(value)) {}
    Param(int value)
        : text_(std::to_string(value)) {}
    Param(bool value)
        : text_(value ? "true" : "false") {}
    Param(std::string_view value)
        : text_(std::string(value)) {}
    Param(const std::string& value)
        : text_(value) {}
    Param(const char* value)
        : text_(std::string(value)) {}
    Param(std::nullopt_t) {}
    template <typename T>
    Param(const std::optional<T>& value)
        : text_(value ? Param(*value).text_ : std::nullopt) {}
    Param(const std::vector<Id>& ids);

    const std::optional<std::string>& text() const { return text_; }

private:
    std::optional<std::string> text_;
};

class Result {
public:
    explicit Result(pg_result* result);
    ~Result();
    Result(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    int rows() const;
    bool empty() const { return rows() == 0; }
    // Rows a INSERT, UPDATE or DELETE changed.
    int affected() const;

    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t int64(int row, int column) const;
    bool boolean(int row, int column) const;
    std::optional<std::string> optText(int row, int column) const;
    std::optional<std::int64_t> optInt64(int row, int column) const;

private:
    pg_result* result_;
};

class Connection {
public:
    // `conninfo` is a libpq connection string or postgresql:// URL. Throws
    // std::runtime_error with libpq's reason (which never holds the password).
    explicit Connection(const std::string& conninfo);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs SQL without parameters; several statements may be given at once.
    void exec(const std::string& sql);
    // Runs one parameterised statement, prepared on first use.
    Result query(const std::string& sql, std::initializer_list<Param> params = {});
    Result query(const std::string& sql, const std::vector<Param>& params);

    // BEGIN ... COMMIT, rolled back when left by an exception. Inside another
    // transaction it becomes a savepoint of it.
    class Transaction {
    public:
        explicit Transaction(Connection& connection);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Connection& connection_;
        bool nested_ = false;
        bool done_ = false;
    };

private:
    void reconnectIfLost();
    pg_conn* conn_ = nullptr;
    int transactionDepth_ = 0;
    std::unordered_map<std::string, std::string> prepared_; // SQL text -> statement name
};

// Thrown for unique-key violations, so callers can tell them from faults.
struct ConstraintError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The URL or connection string with any password removed, for messages.
std::string withoutPassword(std::string_view conninfo);

} // namespace tavro::server::pg
