#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tavro::host {

// One interface resource as compiled into the program: Brotli-compressed bytes
// under the path the interface asks for. The table is sorted by path.
struct PackedResource {
    std::string_view path;
    const unsigned char* data;
    std::size_t packedSize;
    std::size_t size;
};

// Defined by the generated resource source (tools/respack).
std::span<const PackedResource> packedResources();

} // namespace tavro::host
