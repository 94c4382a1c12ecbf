/*
 * Runs the server program under test as a child process and gives tests the address it chose, its
 * log, and helpers that run its other commands or read its mail outbox. The constructor creates a
 * temporary data folder, may add a fresh PostgreSQL database through --database, and calls
 * start(). start() forks and execs the binary and reads the child's first stdout line to learn the
 * port. stop() sends SIGTERM and reaps the child. databaseArgs() lets runServerCommand and other
 * code open the same database. The destructor stops the child before it drops the database and
 * removes the folder.
 */
#include "support/server_process.h"

#include "support/postgres_test_database.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tavro::server::testing {
namespace fs = std::filesystem;

ServerProcess::ServerProcess(std::vector<std::string> extraArgs)
    : extraArgs_(std::move(extraArgs)) {
    std::string pattern = (fs::temp_directory_path() / "tavro-server-test-XXXXXX").string();
    // mkdtemp replaces XXXXXX in place, so pattern then holds the path of the created folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dataDir_ = pattern;
    // A test that passes its own --database keeps that database, and no test database is created.
    bool namesDatabase =
        std::find(extraArgs_.begin(), extraArgs_.end(), "--database") != extraArgs_.end();
    if (PostgresTestDatabase::serversUsePostgres() && !namesDatabase) {
        auto cluster = PostgresTestDatabase::clusterUrl();
        if (!cluster)
            throw std::runtime_error("TAVRO_TEST_DATABASE=postgres needs TAVRO_TEST_POSTGRES_URL");
        database_ = std::make_unique<PostgresTestDatabase>(*cluster);
        // The pair goes into extraArgs_, so every later start(), restarts included, uses the same
        // database.
        extraArgs_.insert(extraArgs_.end(), {"--database", database_->url()});
    }
    start();
}

ServerProcess::~ServerProcess() {
    stop();
    // The child is stopped first, so the database is dropped only after the server no longer runs.
    database_.reset();
    // Removal errors are ignored, so the destructor does not throw.
    std::error_code ignored;
    fs::remove_all(dataDir_, ignored);
}

void ServerProcess::start() {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    // Suites sign up many accounts from one address: abuse limits stay off
    // unless a test turns them on ("--rate-limits on" among its arguments).
    std::vector<std::string> args = {TAVRO_SERVER_BIN, "--listen",      "127.0.0.1:0", "--data",
                                     dataDir_,         "--rate-limits", "off"};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
    std::string log = dataDir_ + "/server.log";
    pid_ = fork();
    // In the child, stdout becomes the pipe's write end and stderr appends to server.log, which
    // logText() shows when startup fails.
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        FILE* err = std::fopen(log.c_str(), "a");
        if (err) dup2(fileno(err), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // This line runs only if execv fails. _exit leaves the forked copy without running the
        // parent's atexit handlers or flushing its buffers.
        _exit(127);
    }
    // The parent closes its write end, so the read loop sees end of file if the child dies before
    // printing a line.
    close(out[1]);
    // The first line names the chosen address.
    std::string line;
    char c;
    // Reading stops at the first newline or at end of file.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    const std::string prefix = "listening on ";
    // rfind(prefix, 0) is 0 only when the line starts with the prefix. An empty line from a
    // crashed child fails here, with the log attached to the error.
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("server did not start: " + logText());
    std::string address = line.substr(prefix.size());
    host_ = address.substr(0, address.rfind(':'));
    port_ = static_cast<unsigned short>(std::stoi(address.substr(address.rfind(':') + 1)));
}

int ServerProcess::stop() {
    // Calling stop a second time, or before any start, returns -1 and sends no signal.
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // The exit code is returned only for a normal exit. A child killed by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServerProcess::logText() const {
    std::ifstream in(dataDir_ + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ServerProcess::databaseArgs() const {
    auto given = std::find(extraArgs_.begin(), extraArgs_.end(), "--database");
    // A trailing --database with no value counts as absent.
    if (given == extraArgs_.end() || std::next(given) == extraArgs_.end()) return {};
    return {"--database", *std::next(given)};
}

std::string serverBinary() {
    return TAVRO_SERVER_BIN;
}

std::string verificationTokenFromOutbox(const std::string& outboxDir, const std::string& email) {
    std::string newestName;
    std::string token;
    // The token is the run of letters, digits, '_' and '-' after verify-email?token=. The regex is
    // built once per process.
    static const std::regex link("verify-email\\?token=([A-Za-z0-9_-]+)");
    for (const auto& entry : fs::directory_iterator(outboxDir)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".eml") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string mail = text.str();
        std::smatch match;
        // A mail counts only if it has an exact "To: address" header line ending in CRLF and
        // contains a verification link.
        if (mail.find("To: " + email + "\r\n") == std::string::npos ||
            !std::regex_search(mail, match, link))
            continue;
        // Names start with the time in milliseconds, then a counter.
        auto key = [](const std::string& n) {
            auto dash = n.find('-');
            return std::make_pair(std::stoll(n.substr(0, dash)), std::stoll(n.substr(dash + 1)));
        };
        if (newestName.empty() || key(name) > key(newestName)) {
            newestName = name;
            token = match[1];
        }
    }
    // The result is empty when no mail matches.
    return token;
}

std::string runServerCommand(const ServerProcess& server, const std::string& command,
                             int* status) {
    std::vector<std::string> args = {serverBinary(), command, "--data", server.dataDir()};
    for (const auto& arg : server.databaseArgs())
        args.push_back(arg);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    // The file actions point the child's stdout at the pipe and close the read end in the child.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so the reads below end once the child exits.
    close(out[1]);
    std::string text;
    char chunk[4096];
    ssize_t n = 0;
    // All output is read before waitpid, so a child that prints more than the pipe holds is not
    // left blocked.
    while (!failed && (n = read(out[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    // This throws only after both pipe ends are closed.
    if (failed) throw std::runtime_error("cannot start " + args[0]);
    int waited = 0;
    waitpid(pid, &waited, 0);
    // This is the raw wait status, which callers decode with WIFEXITED and WEXITSTATUS.
    if (status) *status = waited;
    return text;
}

} // namespace tavro::server::testing
