/*
 * Byte-by-byte helpers that check and reshape text received from clients. The checks reject the
 * whole input as soon as one byte fails, answering false or an empty optional, and never return a
 * partial result.
 */
#include "util/text.h"

#include <cctype>
#include <cstdint>

namespace tavro::server {
namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
// Value 0-15 of one hexadecimal digit in either case, or -1, which every caller treats as
// rejection.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::string trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::size_t> utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t cp;
        // The lead byte sets how many continuation bytes follow; a stray continuation byte or a
        // byte of 0xF8 and up is rejected.
        if (c < 0x80) {
            extra = 0;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return std::nullopt;
        }
        // Continuation bytes that would run past the end reject the text, e.g. a text ending in a
        // lone 0xC3.
        if (i + extra >= text.size() && extra > 0) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The minimum code point for each sequence length rejects overlong forms such as C0 80,
        // which decodes to 0; surrogates and values past U+10FFFF fail too. C3 A9 gives (0x03 <<
        // 6) | 0x29 = 0xE9 and counts as one.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        i += extra + 1;
        ++count;
    }
    return count;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A "%" needs two more characters, so a trailing "%4" invalidates the whole text.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexValue(text[i + 1]);
        int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // E.g. "%2F" gives 2 * 16 + 15 = 47, the byte '/'; the loop's increment then skips the
        // second digit.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string normalizeChannelName(std::string_view text) {
    std::string lowered = asciiLower(text);
    std::string out;
    bool inSpace = false;
    for (char c : lowered) {
        // Any non-space character ends a run even when it is dropped: "Dev  Talk!" gives
        // "dev-talk", while "a ! b" gives "a--b".
        if (isSpace(c)) {
            if (!inSpace) out += '-';
            inSpace = true;
            continue;
        }
        inSpace = false;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
    }
    return out;
}

bool isColorText(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (hexValue(text[i]) < 0) return false;
    return true;
}

bool isAbsoluteHttpUrl(std::string_view text) {
    // Lowering the first eight bytes is enough to match either scheme in any case; rfind at
    // position 0 tests for a prefix.
    std::string lowered = asciiLower(text.substr(0, 8));
    std::size_t prefix = lowered.rfind("https://", 0) == 0  ? 8
                         : lowered.rfind("http://", 0) == 0 ? 7
                                                            : 0;
    // A bare scheme and text over 2048 bytes are rejected; bytes above 0x7F pass the loop below.
    if (prefix == 0 || text.size() <= prefix || text.size() > 2048) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace tavro::server
