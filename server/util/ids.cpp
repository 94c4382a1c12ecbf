#include "util/ids.h"

#include "util/clock.h"

#include <charconv>

namespace tavro::server {
namespace {
constexpr std::int64_t kEpochMillis = 1767225600000; // 2026-01-01T00:00:00Z
constexpr unsigned kSequenceBits = 12;
constexpr unsigned kNodeBits = 10;
} // namespace

IdGenerator::IdGenerator(unsigned node)
    : node_(node & ((1u << kNodeBits) - 1)) {}

Id IdGenerator::next() {
    std::int64_t now = nowMillis() - kEpochMillis;
    if (now < 1) now = 1;
    if (now <= lastMillis_) {
        // Same millisecond, or the clock went back: stay on the last instant and
        // count up; when the sequence runs out, borrow the next millisecond.
        now = lastMillis_;
        if (++sequence_ >= (1u << kSequenceBits)) {
            sequence_ = 0;
            ++now;
        }
    } else {
        sequence_ = 0;
    }
    lastMillis_ = now;
    return (now << (kSequenceBits + kNodeBits)) | (static_cast<Id>(node_) << kSequenceBits) |
           sequence_;
}

std::string idToString(Id id) {
    return std::to_string(id);
}

std::optional<Id> parseId(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    Id value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

} // namespace tavro::server
