#pragma once
// A thin RAII layer over one SQLite connection: prepared statements with
// bound parameters (cached by their SQL text) and scoped transactions.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace tavro::server::sqlite {

class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const std::string& value) {
        return bind(index, std::string_view(value));
    }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bindNull(int index);
    template <typename T> Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }

    // True while a row is available.
    bool step();
    // Runs to completion; answers the number of changed rows.
    int run();

    std::int64_t int64(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;
    std::optional<std::string> optText(int column) const;
    std::optional<std::int64_t> optInt64(int column) const;
    void reset();

private:
    sqlite3_stmt* stmt_;
    bool done_ = false;
};

class Db {
public:
    explicit Db(const std::string& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql);
    // A statement ready for binding; it stays owned by the connection's cache
    // and is reset when the returned handle goes out of scope.
    class Query {
    public:
        explicit Query(Statement& stmt)
            : stmt_(&stmt) {}
        Query(Query&& other) noexcept
            : stmt_(other.stmt_) {
            other.stmt_ = nullptr;
        }
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        ~Query() {
            if (stmt_) stmt_->reset();
        }
        Statement* operator->() const { return stmt_; }
        Statement& operator*() const { return *stmt_; }

    private:
        Statement* stmt_;
    };
    Query prepare(const std::string& sql);
    int changes() const;

    // BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
    // Inside another transaction it becomes a savepoint of it, so a store
    // call made within a bulk transaction commits with the bulk.
    class Transaction {
    public:
        explicit Transaction(Db& db);
        ~Transaction();
        void commit();

    private:
        Db& db_;
        bool nested_ = false;
        bool done_ = false;
    };

private:
    sqlite3* db_ = nullptr;
    int transactionDepth_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

// Thrown for unique-key violations, so callers can tell them from faults.
struct ConstraintError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace tavro::server::sqlite
