#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace tavro::server {
class PostgresTestDatabase;
}

namespace tavro::e2e {

// A tavro-server started for one test: 127.0.0.1, a port the system picks, a
// data folder of its own. Stopped (SIGTERM, then waited for) when destroyed.
// With TAVRO_TEST_DATABASE=postgres it stores in a fresh database of the
// run's PostgreSQL test cluster, dropped when the server goes.
class ServerProcess {
public:
    explicit ServerProcess(QStringList extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return origin_.isValid(); }
    QUrl origin() const { return origin_; } // http://127.0.0.1:PORT
    QUrl gatewayUrl() const;                // ws://127.0.0.1:PORT/ws
    QString dataDir() const { return data_.path(); }
    QString errors() const; // what it wrote to stderr so far
    // The database setting it runs with: a PostgreSQL address, or "" for
    // the SQLite file in its data folder.
    QString databaseUrl() const;

    // The token of the newest verification link in the outbox for an address.
    QString verificationToken(const QString& email) const;

private:
    QTemporaryDir data_;
    std::unique_ptr<server::PostgresTestDatabase> database_;
    mutable QProcess process_;
    QUrl origin_;
};

} // namespace tavro::e2e
