/*
 * Reads /proc to find a process's descendants, sum their memory and CPU use, and stop and reap
 * them. processTree takes one snapshot of every process's parent and walks it from the root.
 * sampleTree and stopTree work from such lists, so a process born after a walk is missed until the
 * next walk. stopTree and reapChildren call waitpid on any child, so they reap every ended child
 * of the caller, not only those in the tree.
 */
#include "process_tree.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace tavro::bench {
namespace {

// The parent of a process, from /proc/PID/stat, or -1 when it is gone.
pid_t parentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    // The command name is in parentheses and may itself hold spaces or ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    // close + 2 skips the ')' and the space after it, so the stream starts at the state field and
    // the parent pid follows it.
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t ppid;
    if (!(rest >> state >> ppid)) return -1;
    return ppid;
}

std::vector<pid_t> allProcesses() {
    std::vector<pid_t> pids;
    DIR* dir = opendir("/proc");
    if (!dir) return pids;
    while (dirent* entry = readdir(dir)) {
        char* end;
        long pid = std::strtol(entry->d_name, &end, 10);
        // Only entries whose whole name is a positive number are processes; "self" and other names
        // are skipped.
        if (*end == '\0' && pid > 0) pids.push_back(pid_t(pid));
    }
    closedir(dir);
    return pids;
}

// user + system + waited-for children's time, in seconds.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    // Fields after the name start at field 3 (state); utime is field 14.
    std::string field;
    double ticks = 0;
    // Fields 14 to 17 are utime, stime, cutime and cstime, counted in clock ticks. For example,
    // 250 ticks at 100 ticks per second gives 2.5 seconds.
    for (int index = 3; index <= 17 && rest >> field; ++index)
        if (index >= 14) ticks += std::strtod(field.c_str(), nullptr);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The value of "Key:   123 kB" in a /proc file, or -1.
long kibField(const std::string& path, const char* key) {
    std::ifstream in(path);
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(in, line)) {
        // The key must be followed directly by ':', so a longer key that shares the prefix does
        // not match. strtol skips the spaces and stops at " kB".
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':')
            return std::strtol(line.c_str() + keyLength + 1, nullptr, 10);
    }
    return -1;
}

} // namespace

std::vector<pid_t> processTree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (pid_t pid : allProcesses()) {
        pid_t parent = parentOf(pid);
        // A process that vanished since the listing gets -1 and one without a parent gets 0;
        // neither is linked.
        if (parent > 0) children.emplace(parent, pid);
    }
    std::vector<pid_t> tree{root};
    // tree grows while it is walked, so every newly added pid has its own children appended,
    // giving breadth-first order.
    for (size_t i = 0; i < tree.size(); ++i) {
        auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it) tree.push_back(it->second);
    }
    // The root is listed only while its stat line can still be read.
    if (parentOf(root) < 0) tree.erase(tree.begin());
    return tree;
}

TreeSample sampleTree(const std::vector<pid_t>& pids) {
    TreeSample sample;
    for (pid_t pid : pids) {
        const std::string base = "/proc/" + std::to_string(pid);
        long rss = kibField(base + "/status", "VmRSS");
        if (rss < 0) continue; // gone, or a zombie without memory
        long pss = kibField(base + "/smaps_rollup", "Pss");
        sample.rssKib += rss;
        // A missing Pss (-1) counts as zero, while the process's RSS is still added.
        sample.pssKib += pss > 0 ? pss : 0;
        sample.cpuSeconds += cpuSecondsOf(pid);
        ++sample.processes;
    }
    return sample;
}

void stopTree(pid_t root, int graceMillis) {
    std::vector<pid_t> tree = processTree(root);
    for (pid_t pid : tree) kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMillis);
    while (std::chrono::steady_clock::now() < deadline) {
        // Ended children of ours are reaped here, so their pids leave /proc and stop counting as
        // alive.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {}
        bool alive = false;
        // A pid counts as alive while its stat can be read and it accepts signal 0.
        for (pid_t pid : tree) alive = alive || (parentOf(pid) > 0 && kill(pid, 0) == 0);
        if (!alive) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Whatever is left, including processes started since the first look.
    for (pid_t pid : tree) kill(pid, SIGKILL);
    for (pid_t pid : processTree(root)) kill(pid, SIGKILL);
    reapChildren(1000);
}

void reapChildren(int waitMillis) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis);
    for (;;) {
        pid_t pid = waitpid(-1, nullptr, WNOHANG);
        if (pid > 0) continue;
        // Nothing left to wait for, or only processes that are still dying.
        if (pid < 0 || std::chrono::steady_clock::now() >= deadline) return;
        bool dying = false;
        for (pid_t child : processTree(getpid()))
            dying = dying || (child != getpid() && parentOf(child) == getpid());
        if (!dying) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace tavro::bench
