// The launcher's process handling: whole trees found and stopped (also a
// process that ignores SIGTERM), orphans found below the subreaper, vanished
// processes left out of samples.
#include "process_tree.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tavro::bench {
namespace {

// Linear search over the pid list.
bool contains(const std::vector<pid_t>& pids, pid_t pid) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// Reads a pid the child wrote to the pipe.
pid_t readPid(int fd) {
    pid_t pid = 0;
    // Blocks until the child has written; the test fails if fewer bytes than a pid arrive.
    EXPECT_EQ(read(fd, &pid, sizeof pid), ssize_t(sizeof pid));
    return pid;
}

// Waits until the process is gone (reaped), at most two seconds.
bool goneSoon(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        // Reaping every finished child comes first because an unreaped zombie still answers
        // kill(pid, 0) and would look alive.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {}
        if (kill(pid, 0) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ProcessTreeTest : public ::testing::Test {
protected:
    // Orphans of our children come to us, as in the launcher.
    void SetUp() override { ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    // Kills with SIGKILL anything left in this process's tree, then reaps it, so a failing test
    // leaves no children running.
    void TearDown() override {
        for (pid_t pid : processTree(getpid()))
            if (pid != getpid()) kill(pid, SIGKILL);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {}
    }
};

TEST_F(ProcessTreeTest, FindsAndStopsTheWholeTreeEvenWhenOneIgnoresSigterm) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            // Because this grandchild ignores SIGTERM, stopTree must end it some other way for the
            // test to pass.
            signal(SIGTERM, SIG_IGN);
            for (;;) pause();
        }
        // The pipe is how the parent learns the grandchild's pid; if the write fails the child
        // exits with 1.
        if (write(fds[1], &grandchild, sizeof grandchild) != ssize_t(sizeof grandchild)) _exit(1);
        for (;;) pause();
    }
    pid_t grandchild = readPid(fds[0]);
    close(fds[0]);
    close(fds[1]);

    auto tree = processTree(child);
    EXPECT_TRUE(contains(tree, child));
    EXPECT_TRUE(contains(tree, grandchild));
    // The sample must count exactly the child and the grandchild.
    EXPECT_EQ(sampleTree(tree).processes, 2);

    auto started = std::chrono::steady_clock::now();
    stopTree(child, 300);
    // The whole stop, including the SIGTERM-ignoring grandchild, must finish within two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(goneSoon(child));
    EXPECT_TRUE(goneSoon(grandchild)) << "the SIGTERM-ignoring process was not killed";
    EXPECT_TRUE(processTree(child).empty());
}

TEST_F(ProcessTreeTest, AnOrphanLeavesItsTreeAndIsFoundBelowTheSubreaper) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pid_t daemon = fork();
        if (daemon == 0) {
            for (;;) pause();
        }
        if (write(fds[1], &daemon, sizeof daemon) != ssize_t(sizeof daemon)) _exit(1);
        // Once this child exits, the daemon is reparented to the test process, which SetUp made a
        // subreaper.
        _exit(0); // the daemon is left behind
    }
    pid_t daemon = readPid(fds[0]);
    close(fds[0]);
    close(fds[1]);
    // The child is reaped before processTree runs, so the root pid no longer exists.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    EXPECT_TRUE(processTree(child).empty()) << "a reaped root has no tree";
    auto ours = processTree(getpid());
    EXPECT_TRUE(contains(ours, daemon)) << "the orphan did not come to the subreaper";

    // The daemon is stopped as the root of its own tree.
    stopTree(daemon, 300);
    EXPECT_TRUE(goneSoon(daemon));
}

TEST_F(ProcessTreeTest, SamplesLeaveOutProcessesThatAreGone) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    // child is already reaped, so the sample must skip it and count only this process, whose
    // memory figures must be positive.
    TreeSample sample = sampleTree({getpid(), child});
    EXPECT_EQ(sample.processes, 1);
    EXPECT_GT(sample.rssKib, 0);
    EXPECT_GT(sample.pssKib, 0);
}

} // namespace
} // namespace tavro::bench
