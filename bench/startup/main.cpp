// Starts a program on a fresh profile with its own session bus and reports
// how long it took to map its first window, then its memory and CPU use while
// idle, summed over its process tree. Stops everything it started.
//
// usage: bench-maptime [options] -- COMMAND [ARGS...]
// Prints one line of name=value figures; exit status 0 when a window came up.
// Services the session bus starts for the program and processes that leave its
// tree (daemons) are counted apart as helpers, and stopped: this program takes
// in orphans as a subreaper.

#include "first_paint.h"
#include "first_window.h"
#include "log_marks.h"
#include "process_tree.h"
#include "profile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace tavro::bench;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string user;
    std::string keptProfile;
    std::string log = "/dev/null";
    int minimumSize = 200;
    double idleSeconds = 5;
    double timeoutSeconds = 30;
    std::vector<LogMark> marks;
    std::vector<char*> command;
};

const char usage[] =
    "usage: bench-maptime [--user NAME] [--profile DIR] [--min-size PX] [--idle S]\n"
    "                     [--timeout S] [--log FILE] [--mark KEY:TEXT]... -- COMMAND [ARGS...]\n"
    "  --user NAME    run the command as this user (the profile is made theirs)\n"
    "  --profile DIR  use and keep this profile instead of a fresh temporary one\n"
    "  --min-size PX  smallest width and height of the window that counts (200)\n"
    "  --idle S       seconds to wait after the map before measuring (5)\n"
    "  --timeout S    give up when no window is mapped by then (30)\n"
    "  --log FILE     where the command's output goes (/dev/null)\n"
    "  --mark KEY:TEXT  after the map, wait for a log line holding TEXT and report\n"
    "                 when it came as KEY_s; marks are awaited in order, and the idle\n"
    "                 period then starts at the last one (needs --log)\n";

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") { ++i; break; }
        if (i + 1 >= argc) return std::nullopt;
        const char* value = argv[++i];
        if (arg == "--user") options.user = value;
        else if (arg == "--profile") options.keptProfile = value;
        else if (arg == "--log") options.log = value;
        else if (arg == "--min-size") options.minimumSize = std::atoi(value);
        else if (arg == "--idle") options.idleSeconds = std::atof(value);
        else if (arg == "--timeout") options.timeoutSeconds = std::atof(value);
        else if (arg == "--mark") {
            auto mark = parseLogMark(value);
            if (!mark) return std::nullopt;
            options.marks.push_back(*mark);
        } else return std::nullopt;
    }
    for (; i < argc; ++i) options.command.push_back(argv[i]);
    if (options.command.empty() || options.minimumSize < 1 || options.idleSeconds < 0 ||
        options.timeoutSeconds <= 0 || (!options.marks.empty() && options.log == "/dev/null"))
        return std::nullopt;
    options.command.push_back(nullptr);
    return options;
}

// Our environment with the profile's folders, the bus and the user put in.
std::vector<std::string> childEnvironment(const Profile& profile, const SessionBus& bus, const RunAs& user) {
    std::vector<std::string> overrides = profile.environment();
    overrides.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    if (user.switches()) {
        overrides.push_back("USER=" + user.name);
        overrides.push_back("LOGNAME=" + user.name);
    }
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& o : overrides) replaced = replaced || o.compare(0, name.size(), name) == 0;
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), overrides.begin(), overrides.end());
    return entries;
}

// Written by the child just before exec, read by us: shared anonymous memory.
struct Launch {
    Clock::time_point execAt;
    int execError;
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double mib(long kib) { return double(kib) / 1024.0; }

// Everything below us but the program's own tree and the session bus itself:
// services the bus started for the program (a keyring) and processes that
// left their parent, which came to us as orphans.
std::vector<pid_t> helperProcesses(pid_t program, pid_t busPid) {
    std::vector<pid_t> own = processTree(program);
    std::vector<pid_t> helpers;
    for (pid_t pid : processTree(getpid()))
        if (pid != getpid() && pid != busPid && std::find(own.begin(), own.end(), pid) == own.end())
            helpers.push_back(pid);
    return helpers;
}

// Kills whatever we started that is still around (orphans come to us).
void stopOrphans() {
    std::vector<pid_t> left = processTree(getpid());
    for (pid_t pid : left)
        if (pid != getpid()) kill(pid, SIGKILL);
    reapChildren(2000);
}

int run(const Options& options) {
    auto user = RunAs::lookUp(options.user);
    if (!user) { std::fprintf(stderr, "bench-maptime: no user %s\n", options.user.c_str()); return 2; }
    auto profile = options.keptProfile.empty() ? Profile::fresh(*user) : Profile::kept(options.keptProfile, *user);
    if (!profile) { std::perror("bench-maptime: profile"); return 2; }
    auto bus = SessionBus::start(*profile, *user);
    if (!bus) { std::fprintf(stderr, "bench-maptime: the session bus did not start\n"); return 2; }
    Display* display = XOpenDisplay(nullptr);
    if (!display) { std::fprintf(stderr, "bench-maptime: cannot open the display\n"); return 2; }

    const std::vector<std::string> environment = childEnvironment(*profile, *bus, *user);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string home = profile->root() + "/home";

    auto* launch = static_cast<Launch*>(
        mmap(nullptr, sizeof(Launch), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (launch == MAP_FAILED) { std::perror("bench-maptime: mmap"); return 2; }
    *launch = Launch{};

    // Marks are looked for in what this run writes to the log.
    long logOffset = 0;
    if (FILE* log = std::fopen(options.log.c_str(), "rb")) {
        if (std::fseek(log, 0, SEEK_END) == 0) logOffset = std::ftell(log);
        std::fclose(log);
    }

    auto watch = std::make_unique<FirstWindowWatch>(display, options.minimumSize);
    const pid_t child = fork();
    if (child < 0) { std::perror("bench-maptime: fork"); return 2; }
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0 || !user->become() || chdir(home.c_str()) != 0) {
            launch->execError = errno ? errno : EPERM;
            _exit(126);
        }
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        close(ConnectionNumber(display));
        launch->execAt = Clock::now();
        execvpe(options.command[0], options.command.data(), envp.data());
        launch->execError = errno;
        _exit(127);
    }

    int status = 0;
    bool exited = false;
    auto gone = [&] {
        if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
        return exited;
    };
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options.timeoutSeconds));
    auto mapped = watch->wait(deadline, gone);
    watch.reset();

    int result = 0;
    if (!mapped) {
        if (launch->execError)
            std::printf("error=cannot-start cause=\"%s\"\n", std::strerror(launch->execError));
        else if (exited)
            std::printf("error=exited-before-window status=%d\n",
                        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        else
            std::printf("error=no-window-within timeout_s=%g\n", options.timeoutSeconds);
        result = 1;
    } else {
        double before = sampleTree(processTree(child)).cpuSeconds;
        const auto idleFor = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(options.idleSeconds));
        const auto painted = waitForContent(display, mapped->window, mapped->at + idleFor);
        // The program's own announcements, in order.
        std::string marks;
        auto idleFrom = mapped->at;
        for (const auto& mark : options.marks) {
            auto seen = waitForLogLine(options.log, logOffset, mark.text, deadline, gone);
            if (!seen) {
                std::printf("error=no-%s-mark%s\n", mark.key.c_str(), gone() ? " exited=1" : "");
                result = 1;
                break;
            }
            char figure[96];
            std::snprintf(figure, sizeof figure, " %s_s=%.4f", mark.key.c_str(),
                          seconds(*seen - launch->execAt));
            marks += figure;
            idleFrom = *seen;
        }
        // With marks, the idle CPU is counted from the last one.
        if (!options.marks.empty()) before = sampleTree(processTree(child)).cpuSeconds;
        if (result == 0) std::this_thread::sleep_until(idleFrom + idleFor);
        const TreeSample idle = sampleTree(processTree(child));
        const TreeSample helperSample = sampleTree(helperProcesses(child, bus->pid()));
        char paint[32] = "na";
        if (painted) std::snprintf(paint, sizeof paint, "%.4f", seconds(*painted - launch->execAt));
        if (result != 0) {
            // reported above
        } else if (gone()) {
            std::printf("error=exited-while-idle status=%d\n",
                        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            result = 1;
        } else {
            std::printf("first_window_s=%.4f first_content_s=%s%s rss_mib=%.1f pss_mib=%.1f cpu_s=%.3f "
                        "processes=%d window=%dx%d helpers=%d helpers_rss_mib=%.1f\n",
                        seconds(mapped->at - launch->execAt), paint, marks.c_str(), mib(idle.rssKib),
                        mib(idle.pssKib), idle.cpuSeconds - before, idle.processes, mapped->width,
                        mapped->height, helperSample.processes, mib(helperSample.rssKib));
        }
    }
    std::fflush(stdout);
    if (!exited) stopTree(child, 2000);
    bus.reset();
    stopOrphans();
    XCloseDisplay(display);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    auto options = parse(argc, argv);
    if (!options) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Processes that leave their parent come to us, so none escapes the count
    // or the clean-up.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    return run(*options);
}
