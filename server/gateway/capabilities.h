#pragma once
// What a client asked for in IDENTIFY's optional `capabilities` object.
#include <boost/json/object.hpp>

namespace tavro::server {

struct Capabilities {
    static constexpr int kMinThreshold = 50;
    static constexpr int kMaxThreshold = 1000;
    static constexpr int kDefaultThreshold = 250;

    // Members of large communities on demand: READY lists each user once and
    // the members of a community in full only up to `largeThreshold` members.
    bool lazyMembers = false;
    int largeThreshold = kDefaultThreshold;

    // Reads IDENTIFY's payload. A missing or malformed object asks for
    // nothing; a threshold outside 50 to 1,000 is clamped into it, one that is
    // not a whole number counts as absent.
    static Capabilities fromIdentify(const boost::json::object& d);
};

} // namespace tavro::server
