// Media access tokens: decoded part by part, and the signature recomputed
// with OpenSSL apart from the code under test.
#include "auth/media_token.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>
#include <string>
#include <vector>

namespace tavro::server {
namespace {
namespace json = boost::json;

// Checks mediaAccessToken, which turns a MediaGrant into a three-part, dot-separated token: a
// header, claims and a signature, each in unpadded URL-safe Base64. One test decodes each part
// with libsodium and compares the header and claims as parsed JSON. It then recomputes the
// HMAC-SHA256 over "header.claims" with the grant's secret through OpenSSL, so the signature is
// checked independently of the code under test. A fixed known answer pins the exact bytes, and
// base64Url is checked on its own short cases. sampleGrant supplies fixed inputs, including a name
// with a non-ASCII letter and quotes, so JSON escaping shows in the claims.
MediaGrant sampleGrant() {
    MediaGrant grant;
    grant.apiKey = "APIdevkey";
    grant.apiSecret = "dev-secret-of-32-characters-long";
    grant.room = "9001";
    grant.identity = "4242";
    grant.name = "Zoë \"Z\" Ng";
    grant.issuedAt = 1767225600; // 2026-01-01T00:00:00Z
    grant.lifetimeSeconds = 6 * 60 * 60;
    return grant;
}

std::string fromBase64Url(const std::string& text) {
    // Decoded output is never longer than its text, so a buffer of the text's length always fits.
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    // A nonzero result means a character outside the URL-safe alphabet, or padding. It is reported
    // through EXPECT, but the partial output is still returned.
    EXPECT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                                text.data(), text.size(), nullptr, &length, nullptr,
                                sodium_base64_VARIANT_URLSAFE_NO_PADDING),
              0)
        << "not unpadded URL-safe Base64: " << text;
    // length holds the number of bytes actually decoded.
    out.resize(length);
    return out;
}

std::vector<std::string> splitDots(const std::string& token) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each dot closes a part and the tail after the last dot is always added. So "a.b.c" gives
    // three parts, a token without dots gives one, and adjacent dots give empty parts.
    for (std::size_t dot; (dot = token.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(token.substr(start, dot - start));
    parts.push_back(token.substr(start));
    return parts;
}

TEST(MediaToken, DecodesToTheGrantAndVerifiesUnderTheSecret) {
    MediaGrant grant = sampleGrant();
    std::string token = mediaAccessToken(grant);
    auto parts = splitDots(token);
    ASSERT_EQ(parts.size(), 3u) << token;

    // Compared as parsed JSON, so key order and whitespace do not matter here.
    EXPECT_EQ(json::parse(fromBase64Url(parts[0])), json::parse(R"({"alg":"HS256","typ":"JWT"})"));
    json::value claims = json::parse(fromBase64Url(parts[1]));
    // nbf is issuedAt, and exp is nbf plus six hours: 1767225600 + 21600 = 1767247200.
    EXPECT_EQ(claims, json::parse(R"({"iss":"APIdevkey","sub":"4242","name":"Zoë \"Z\" Ng",
        "nbf":1767225600,"exp":1767247200,"video":{"room":"9001","roomJoin":true,
        "canPublish":true,"canSubscribe":true,"canPublishData":true}})"));

    // The signature covers the two encoded parts exactly as sent, joined by one dot.
    std::string signingInput = parts[0] + "." + parts[1];
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    // HMAC returns null on failure. EVP_MAX_MD_SIZE fits any digest, and macLength becomes 32 for
    // SHA-256.
    ASSERT_NE(HMAC(EVP_sha256(), grant.apiSecret.data(), static_cast<int>(grant.apiSecret.size()),
                   reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(),
                   mac, &macLength),
              nullptr);
    EXPECT_EQ(fromBase64Url(parts[2]), std::string(reinterpret_cast<char*>(mac), macLength));

    // Any other secret, room or identity gives another signature.
    for (auto change : {&MediaGrant::apiSecret, &MediaGrant::room, &MediaGrant::identity}) {
        // A fresh copy for each field, so exactly one field differs from the sample.
        MediaGrant other = grant;
        // change is a pointer to a string member, so this appends to whichever field the loop has
        // reached.
        other.*change += "x";
        EXPECT_NE(splitDots(mediaAccessToken(other))[2], parts[2]);
    }
}

TEST(MediaToken, MatchesAKnownAnswer) {
    // Computed once with an independent HMAC-SHA256 and Base64 implementation.
    EXPECT_EQ(mediaAccessToken(sampleGrant()),
              "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
              "eyJpc3MiOiJBUElkZXZrZXkiLCJzdWIiOiI0MjQyIiwibmFtZSI6Ilpvw6sgXCJaXCIgTmciLCJuYmYiOjE3"
              "NjcyMjU2MDAsImV4cCI6MTc2NzI0NzIwMCwidmlkZW8iOnsicm9vbSI6IjkwMDEiLCJyb29tSm9pbiI6dHJ1"
              "ZSwiY2FuUHVibGlzaCI6dHJ1ZSwiY2FuU3Vic2NyaWJlIjp0cnVlLCJjYW5QdWJsaXNoRGF0YSI6dHJ1ZX19."
              "KW12z0fqr9f30X1VvLcRy7Hh9IzFqHI4cXxPCDY57Qo");
}

TEST(MediaToken, Base64UrlHasNoPaddingAndTheUrlAlphabet) {
    // One, two and three bytes give two, three and four characters with no '=' padding. Bytes 0xfb
    // 0xff give '-' and '_' where standard Base64 would give '+' and '/'.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"\xfb\xff", "-_8"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(base64Url(bytes), text);
}

} // namespace
} // namespace tavro::server
