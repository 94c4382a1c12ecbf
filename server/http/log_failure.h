#pragma once
#include "util/log.h"

#include <exception>

namespace tavro::server {

// Completion for co_spawn: a connection that fails is logged and dropped
// instead of ending the whole server.
struct LogFailure {
    const char* what;
    void operator()(std::exception_ptr failure) const {
        if (!failure) return;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            log::error(what, {{"reason", e.what()}});
        } catch (...) {
            log::error(what, {{"reason", "unknown"}});
        }
    }
};

} // namespace tavro::server
