#pragma once

#include <sys/types.h>

#include <vector>

namespace tavro::bench {

// A process and everything below it, read from /proc.
std::vector<pid_t> processTree(pid_t root);

// Figures summed over a set of processes. Processes that vanish while they are
// read are left out.
struct TreeSample {
    long rssKib = 0;   // VmRSS
    long pssKib = 0;   // Pss from smaps_rollup
    double cpuSeconds = 0; // user + system, including reaped children
    int processes = 0;
};
TreeSample sampleTree(const std::vector<pid_t>& pids);

// Asks every process of the tree to stop, then kills what is left after the
// grace period. Reaps the processes that are our own children.
void stopTree(pid_t root, int graceMillis);

// Reaps our children that have ended, waiting up to `waitMillis` for those
// that were killed but are not gone yet, so none is left as a zombie.
void reapChildren(int waitMillis);

} // namespace tavro::bench
