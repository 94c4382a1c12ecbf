#pragma once
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tavro::server {
class PostgresTestDatabase;
}

namespace tavro::server::testing {

// A real tavro-server process on 127.0.0.1 with a free port and its own
// temporary data folder (removed by the destructor). With
// TAVRO_TEST_DATABASE=postgres (and no --database among the arguments) it
// stores in a fresh PostgreSQL database of the run's test cluster instead,
// kept across restarts and dropped by the destructor. Abuse limits are off
// unless `extraArgs` holds "--rate-limits on".
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void start();
    // SIGTERM and wait; answers the exit status.
    int stop();
    void restart() {
        stop();
        start();
    }

    const std::string& host() const { return host_; }
    unsigned short port() const { return port_; }
    const std::string& dataDir() const { return dataDir_; }
    std::string outboxDir() const { return dataDir_ + "/outbox"; }
    std::string logText() const;
    // "--database URL" for other tavro-server commands that must open this
    // server's database (nothing when it uses the data folder's SQLite file).
    std::vector<std::string> databaseArgs() const;

private:
    std::vector<std::string> extraArgs_;
    std::unique_ptr<PostgresTestDatabase> database_;
    std::string dataDir_;
    std::string host_ = "127.0.0.1";
    unsigned short port_ = 0;
    pid_t pid_ = -1;
};

// Runs another tavro-server command ("seed-demo", "reports", ...) on the
// server's data folder and database; answers what it printed on stdout and
// sets `status` to its wait status.
std::string runServerCommand(const ServerProcess& server, const std::string& command,
                             int* status = nullptr);

// Path of the tavro-server program under test.
std::string serverBinary();

// The verification token of the newest mail sent to `email` in the outbox.
std::string verificationTokenFromOutbox(const std::string& outboxDir, const std::string& email);

} // namespace tavro::server::testing
