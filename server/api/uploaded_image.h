#pragma once
// An uploaded image as it arrives: a Base64 data URL (RFC 2397) whose bytes
// must be one of the few image types the server keeps.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavro::server {

struct ImageType {
    const char* mediaType; // "image/png"
    const char* extension; // "png", without the dot
};

// The image type with this media type (case-insensitive), if it is one the
// server accepts: PNG, JPEG, GIF, WebP.
std::optional<ImageType> imageTypeOf(std::string_view mediaType);
// The image type the bytes start with (their magic number), if any.
std::optional<ImageType> imageTypeOfBytes(std::string_view bytes);
// The image type for a stored file's extension.
std::optional<ImageType> imageTypeOfExtension(std::string_view extension);

struct DataUrl {
    std::string mediaType; // lower case, without parameters
    std::string bytes;
};

// Decodes "data:TYPE[;param...];base64,DATA" strictly (standard alphabet,
// no white space). Throws ApiError 400 when malformed, 413 when the decoded
// bytes would exceed `maxBytes`.
DataUrl decodeDataUrl(std::string_view text, std::size_t maxBytes);

} // namespace tavro::server
