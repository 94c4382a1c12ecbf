#include "runtime/seed_bench.h"

#include <cstdio>

namespace tavro::server {

int seedBench(const Config&, const std::vector<std::string>&) {
    std::fputs("tavro-server: seed-bench is not built yet\n", stderr);
    return 1;
}

} // namespace tavro::server
