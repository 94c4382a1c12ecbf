#include "runtime/reports_command.h"

#include <cstdio>

namespace tavro::server {

int printReports(const Config&) {
    std::fputs("tavro-server: reports is not built yet\n", stderr);
    return 1;
}

} // namespace tavro::server
