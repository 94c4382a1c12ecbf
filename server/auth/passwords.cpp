/*
 * Hashes and checks passwords with libsodium's Argon2id at its interactive cost limits; the stored
 * string carries its own parameters, so verification needs nothing else.
 */
#include "auth/passwords.h"

#include "auth/tokens.h"

#include <sodium.h>
#include <stdexcept>

namespace tavro::server {

std::string hashPassword(const std::string& password) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool verifyPassword(const std::string& password, const std::string& hash) {
    ensureSodium();
    // A wrong password and an unreadable hash both give false.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace tavro::server
