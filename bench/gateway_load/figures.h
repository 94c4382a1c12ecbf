#pragma once
// Small figures the load generator reports: percentiles and a process's
// resident memory.
#include <sys/types.h>

#include <vector>

namespace tavro::bench {

// The p-th percentile (0..100) by nearest rank; 0 for no samples. Sorts.
double percentile(std::vector<double>& samples, double p);

// VmRSS of a process in KiB from /proc/PID/status; -1 when it cannot be read.
long residentKib(pid_t pid);

// Raises the soft limit of open files to the hard limit; answers the limit.
long raiseOpenFileLimit();

} // namespace tavro::bench
