/*
 * Builds the media server's access token as a compact JWT. Header and claims are serialized with
 * Boost.JSON and each part is encoded as unpadded URL-safe Base64. The two parts are joined with a
 * dot. The HMAC-SHA256 of that text under the API secret is then appended after a second dot.
 */
#include "auth/media_token.h"

#include "auth/tokens.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>
#include <stdexcept>

namespace tavro::server {
namespace json = boost::json;

std::string base64Url(const std::string& bytes) {
    ensureSodium();
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    text.resize(text.size() - 1); // the terminating NUL
    return text;
}

namespace {

std::string hmacSha256(const std::string& key, const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    // The digest length comes from HMAC itself: 32 bytes for SHA-256.
    return {reinterpret_cast<const char*>(digest), length};
}

} // namespace

std::string mediaAccessToken(const MediaGrant& grant) {
    json::object header{{"alg", "HS256"}, {"typ", "JWT"}};
    // exp is nbf plus the lifetime: issuedAt 1,000 with the default 21,600 seconds gives exp
    // 22,600.
    json::object claims{
        {"iss", grant.apiKey},
        {"sub", grant.identity},
        {"name", grant.name},
        {"nbf", grant.issuedAt},
        {"exp", grant.issuedAt + grant.lifetimeSeconds},
        {"video", json::object{{"room", grant.room},
                               {"roomJoin", true},
                               {"canPublish", true},
                               {"canSubscribe", true},
                               {"canPublishData", true}}},
    };
    std::string signingInput =
        base64Url(json::serialize(header)) + "." + base64Url(json::serialize(claims));
    // The signature covers the Base64 text of both parts, not the raw JSON.
    return signingInput + "." + base64Url(hmacSha256(grant.apiSecret, signingInput));
}

} // namespace tavro::server
