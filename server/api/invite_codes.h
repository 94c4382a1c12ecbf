#pragma once
// Invite codes: 8 characters of A-Z and 0-9 drawn from the system's secure
// random source.
#include <string>

namespace tavro::server {

inline constexpr std::size_t kInviteCodeLength = 8;

std::string randomInviteCode();
// The code as stored: ASCII letters upper-cased, so a code typed or linked
// in lower case still finds its invite.
std::string normalizeInviteCode(std::string code);

} // namespace tavro::server
