#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavro::server {

using Id = std::int64_t;

// Time-ordered unique identifiers: milliseconds since 2026-01-01 in the high
// bits, a 10-bit node number and a 12-bit sequence in the low bits. Ids made
// later compare greater; on the wire they travel as decimal strings.
class IdGenerator {
public:
    explicit IdGenerator(unsigned node = 0);
    Id next();

private:
    unsigned node_;
    std::int64_t lastMillis_ = 0;
    unsigned sequence_ = 0;
};

std::string idToString(Id id);
// A positive decimal id, or nothing for any other text.
std::optional<Id> parseId(std::string_view text);

} // namespace tavro::server
