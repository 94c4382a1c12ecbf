#pragma once
#include <cstdint>
#include <string>

namespace tavro::server {

// What a media server access token grants: joining one room under one
// identity, publishing and subscribing there, from `issuedAt` for
// `lifetimeSeconds`.
struct MediaGrant {
    std::string apiKey;
    std::string apiSecret;
    std::string room;
    std::string identity;
    std::string name;
    std::int64_t issuedAt = 0; // seconds since the Unix epoch
    std::int64_t lifetimeSeconds = 6 * 60 * 60;
};

// The access token as a JWT signed with HMAC-SHA256 (HS256) under the API
// secret: header {"alg":"HS256","typ":"JWT"}; claims iss (API key), sub
// (identity), name, nbf, exp and the "video" grant of the room.
std::string mediaAccessToken(const MediaGrant& grant);

// Unpadded URL-safe Base64.
std::string base64Url(const std::string& bytes);

} // namespace tavro::server
