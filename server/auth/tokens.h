#pragma once
#include <string>

namespace tavro::server {

// Initialises libsodium once; throws when it cannot.
void ensureSodium();
// 256 random bits as unpadded URL-safe Base64 (43 characters).
std::string randomToken();
// The form in which tokens are stored and looked up: SHA-256, hexadecimal.
std::string tokenHash(const std::string& token);

} // namespace tavro::server
