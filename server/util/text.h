#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tavro::server {

// Strips ASCII and Unicode-agnostic white space (space, tab, CR, LF, VT, FF)
// from both ends.
std::string trim(std::string_view text);
std::string asciiLower(std::string_view text);
// Number of code points, or nothing when the text is not valid UTF-8.
std::optional<std::size_t> utf8Length(std::string_view text);
// Decodes %XX escapes; nothing for a malformed escape. '+' stays '+'.
std::optional<std::string> percentDecode(std::string_view text);
// Channel names as the client types them: lower case, runs of white space
// become "-", and everything but a-z, 0-9 and "-" is dropped.
std::string normalizeChannelName(std::string_view text);
// "#" followed by six hexadecimal digits.
bool isColorText(std::string_view text);
// Absolute http or https URL without white space or control characters.
bool isAbsoluteHttpUrl(std::string_view text);
// HTML text content escaping.
std::string escapeHtml(std::string_view text);

} // namespace tavro::server
