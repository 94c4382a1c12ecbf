/*
 * Makes random invite codes from libsodium's uniform generator, and upper-cases codes so they can
 * be looked up.
 */
#include "api/invite_codes.h"

#include "auth/tokens.h"

#include <sodium.h>

namespace tavro::server {

std::string randomInviteCode() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    ensureSodium();
    std::string code(kInviteCodeLength, ' ');
    for (char& c : code)
        c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return code;
}

std::string normalizeInviteCode(std::string code) {
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

} // namespace tavro::server
