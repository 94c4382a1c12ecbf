#pragma once
#include <optional>
#include <string>

namespace tavro::server {

// Each answers the error text shown to the user, or nothing when the value
// is acceptable. Values are checked as given (callers trim first where the
// rule says so).
std::optional<std::string> checkUsername(const std::string& username);
std::optional<std::string> checkDisplayName(const std::string& displayName);
std::optional<std::string> checkEmail(const std::string& email);
std::optional<std::string> checkPassword(const std::string& password);

} // namespace tavro::server
