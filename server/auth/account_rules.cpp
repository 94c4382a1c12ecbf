/*
 * Checks account fields against the sign-up rules; each returns the message to show for the first
 * rule broken, or nothing when the value passes.
 */
#include "auth/account_rules.h"

#include "util/text.h"

namespace tavro::server {

std::optional<std::string> checkUsername(const std::string& username) {
    // Only ASCII letters, digits, '_' and '-' pass the loop below, so this byte count is also the
    // character count.
    if (username.size() < 2 || username.size() > 32)
        return "Username must be between 2 and 32 characters";
    for (char c : username) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return "Username may only contain letters, numbers, underscores and hyphens";
    }
    return std::nullopt;
}

std::optional<std::string> checkDisplayName(const std::string& displayName) {
    if (displayName.empty()) return "Display name is required";
    // No count from utf8Length means invalid text; the 64 limit applies to that count, not to
    // bytes.
    auto length = utf8Length(displayName);
    if (!length) return "Display name is not valid text";
    if (*length > 64) return "Display name must be at most 64 characters";
    return std::nullopt;
}

std::optional<std::string> checkEmail(const std::string& email) {
    auto at = email.find('@');
    bool shaped = at != std::string::npos && at > 0 && at + 1 < email.size() &&
                  email.find('@', at + 1) == std::string::npos &&
                  email.find('.', at + 1) != std::string::npos && email.back() != '.';
    // Spaces, control characters and DEL anywhere reject the address.
    for (char c : email)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) shaped = false;
    if (!shaped || email.size() > 254) return "Please enter a valid email address";
    return std::nullopt;
}

std::optional<std::string> checkPassword(const std::string& password) {
    auto length = utf8Length(password);
    if (!length) return "Password is not valid text";
    if (*length < 6) return "Password must be at least 6 characters";
    // The minimum counts with utf8Length but this maximum counts bytes: 300 four-byte characters
    // (1,200 bytes) fail.
    if (password.size() > 1024) return "Password must be at most 1024 characters";
    return std::nullopt;
}

} // namespace tavro::server
