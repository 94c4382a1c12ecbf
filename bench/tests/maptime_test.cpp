// bench-maptime as the benchmark runs it, in the headless session: a program
// that cannot start, one that ends before it shows a window, one that leaves
// a daemon behind (counted as a helper, and stopped), and marks the program
// prints or never prints.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// status stays -1 when popen fails or the program does not exit normally.
struct Outcome {
    std::string line;
    int status = -1;
};

Outcome maptime(const std::string& args) {
    // The fixed --idle and --timeout options come before the case's own arguments.
    std::string command = std::string(BENCH_MAPTIME) + " --idle 0.3 --timeout 10 " + args;
    Outcome run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    std::array<char, 1024> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), out)) run.line += buffer.data();
    int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string tempPath(const char* stem) {
    // The pid keeps concurrent test processes from sharing a file.
    return std::string("/tmp/tavro-maptime-") + stem + "-" + std::to_string(getpid());
}

struct FailureCase {
    const char* name;
    std::string args; // options and command
    std::string expected; // start of the result line
};

class MaptimeFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MaptimeFailureTest, ReportsWhyNoWindowCame) {
    const FailureCase& c = GetParam();
    Outcome run = maptime(c.args);
    EXPECT_EQ(run.status, 1) << run.line;
    // rfind(expected, 0) == 0 is a prefix test: the result line must start with expected.
    EXPECT_EQ(run.line.rfind(c.expected, 0), 0u) << run.line;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MaptimeFailureTest,
    ::testing::Values(
        FailureCase{"missing_program", "-- /nonexistent/tavro-program", "error=cannot-start"},
        FailureCase{"exits_early", "-- sh -c 'exit 3'", "error=exited-before-window status=3"},
        FailureCase{"never_says_ready",
                    "--timeout 2 --log /tmp/tavro-maptime-silent.log --mark 'ready:tavro-bench: ready' -- " +
                        std::string(TEST_WINDOW) + " --say something-else",
                    "error=no-ready-mark"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Maptime, CountsAndStopsAnOrphanedDaemon) {
    std::string pidFile = tempPath("orphan");
    // A leftover pid file is removed first, so the pid read below comes from this run.
    std::remove(pidFile.c_str());
    Outcome run = maptime("-- " + std::string(TEST_WINDOW) + " --orphan " + pidFile);
    ASSERT_EQ(run.status, 0) << run.line;
    EXPECT_NE(run.line.find("first_window_s="), std::string::npos) << run.line;
    EXPECT_NE(run.line.find(" window=300x300"), std::string::npos) << run.line;
    // The surrounding spaces keep, for example, helpers=10 from matching.
    EXPECT_NE(run.line.find(" helpers=1 "), std::string::npos) << run.line;

    pid_t daemon = 0;
    std::ifstream(pidFile) >> daemon;
    std::remove(pidFile.c_str());
    ASSERT_GT(daemon, 0);
    // Signal 0 only checks whether the pid can be signalled; a nonzero result means the daemon is
    // gone.
    EXPECT_NE(kill(daemon, 0), 0) << "the orphaned daemon " << daemon << " still runs";
}

TEST(Maptime, ReportsWhenTheProgramSaidItsMark) {
    std::string log = tempPath("log");
    Outcome run = maptime("--log " + log + " --mark 'ready:tavro-bench: ready' -- " +
                      std::string(TEST_WINDOW) + " --say 'tavro-bench: ready'");
    std::remove(log.c_str());
    ASSERT_EQ(run.status, 0) << run.line;
    // Parses the number right after key, or gives -1 when the key is absent.
    auto at = [&](const char* key) {
        auto pos = run.line.find(key);
        return pos == std::string::npos ? -1.0 : std::stod(run.line.substr(pos + std::strlen(key)));
    };
    EXPECT_GE(at(" ready_s="), at("first_window_s=")) << run.line;
}

} // namespace
