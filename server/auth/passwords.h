#pragma once
#include <string>

namespace tavro::server {

// Argon2id hashes in the self-describing "$argon2id$..." text form.
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& password, const std::string& hash);

} // namespace tavro::server
