/*
 * Recognises the four accepted image types by media type, file extension or leading bytes, and
 * decodes Base64 data URLs into bytes with a size cap. kImageTypes is the one table shared by all
 * three lookups, and imageTypeOfBytes returns its entries by index, so the order PNG, JPEG, GIF,
 * WebP must stay. decodeDataUrl works out the decoded size from the padded text and refuses
 * oversized input with 413 before it allocates or decodes.
 */
#include "api/uploaded_image.h"

#include "api/api_error.h"
#include "auth/tokens.h"
#include "util/text.h"

#include <array>
#include <sodium.h>

namespace tavro::server {
namespace {

constexpr std::array<ImageType, 4> kImageTypes{
    {{"image/png", "png"}, {"image/jpeg", "jpg"}, {"image/gif", "gif"}, {"image/webp", "webp"}}};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

ApiError malformed() {
    return badRequest("File data must be a Base64 data URL");
}

} // namespace

// Media types are compared ignoring ASCII case, so "IMAGE/PNG" matches.
std::optional<ImageType> imageTypeOf(std::string_view mediaType) {
    std::string lower = asciiLower(mediaType);
    for (const auto& type : kImageTypes)
        if (lower == type.mediaType) return type;
    return std::nullopt;
}

// Extensions are compared exactly, so "PNG" or "jpeg" is not recognised.
std::optional<ImageType> imageTypeOfExtension(std::string_view extension) {
    for (const auto& type : kImageTypes)
        if (extension == type.extension) return type;
    return std::nullopt;
}

std::optional<ImageType> imageTypeOfBytes(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n"sv)) return kImageTypes[0];
    if (startsWith(bytes, "\xff\xd8\xff"sv)) return kImageTypes[1];
    if (startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv)) return kImageTypes[2];
    // A WebP file needs at least 12 bytes, with one marker at offset 0 and the other at offset 8.
    if (bytes.size() >= 12 && startsWith(bytes, "RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv)
        return kImageTypes[3];
    return std::nullopt;
}

DataUrl decodeDataUrl(std::string_view text, std::size_t maxBytes) {
    // The "data:" prefix is matched ignoring case.
    if (asciiLower(text.substr(0, 5)) != "data:") throw malformed();
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) throw malformed();
    std::string_view header = text.substr(5, comma - 5);
    std::string_view encoded = text.substr(comma + 1);

    // The media type runs up to the first semicolon, and the last parameter must be base64. For
    // example, "data:image/png;x=y;base64," yields "image/png".
    std::size_t semicolon = header.find(';');
    std::size_t lastSemicolon = header.rfind(';');
    if (semicolon == std::string_view::npos ||
        asciiLower(header.substr(lastSemicolon + 1)) != "base64")
        throw malformed();
    DataUrl out;
    out.mediaType = asciiLower(header.substr(0, semicolon));

    // Padded Base64 only: its length tells the decoded size before decoding.
    if (encoded.empty() || encoded.size() % 4 != 0) throw malformed();
    // Example: 12 characters ending in one '=' give 12/4*3 − 1 = 8 bytes.
    std::size_t padding = encoded.back() == '=' ? (encoded[encoded.size() - 2] == '=' ? 2 : 1) : 0;
    std::size_t size = encoded.size() / 4 * 3 - padding;
    if (size > maxBytes)
        throw ApiError(413, "File too large: at most " + std::to_string(maxBytes) + " bytes");

    ensureSodium();
    out.bytes.resize(size);
    std::size_t decoded = 0;
    const char* end = nullptr;
    // Decoding must use up the whole text and produce exactly the predicted size. Anything else is
    // treated as malformed.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.bytes.data()), out.bytes.size(),
                          encoded.data(), encoded.size(), nullptr, &decoded, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != encoded.data() + encoded.size() || decoded != size)
        throw malformed();
    return out;
}

} // namespace tavro::server
