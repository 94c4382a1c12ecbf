/*
 * Turns IDENTIFY's optional capabilities object into a Capabilities value, keeping the defaults
 * for any field that is absent or of the wrong JSON type.
 */
#include "gateway/capabilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tavro::server {
namespace {

std::optional<std::int64_t> wholeNumber(const boost::json::value& v) {
    if (v.is_int64()) return v.as_int64();
    // A uint64 is taken as the int64 maximum, which the clamp below turns into kMaxThreshold.
    if (v.is_uint64()) return std::numeric_limits<std::int64_t>::max();
    if (v.is_double()) {
        double d = v.as_double();
        // Example: 300.0 gives 300; 300.5, infinities and NaN give nothing.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

} // namespace

Capabilities Capabilities::fromIdentify(const boost::json::object& d) {
    Capabilities out;
    const auto* field = d.if_contains("capabilities");
    const auto* caps = field ? field->if_object() : nullptr;
    if (!caps) return out;
    if (const auto* lazy = caps->if_contains("lazyMembers"); lazy && lazy->is_bool())
        out.lazyMembers = lazy->as_bool();
    if (const auto* threshold = caps->if_contains("largeThreshold"))
        if (auto n = wholeNumber(*threshold))
            out.largeThreshold =
                static_cast<int>(std::clamp<std::int64_t>(*n, kMinThreshold, kMaxThreshold));
    return out;
}

} // namespace tavro::server
