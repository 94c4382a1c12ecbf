#pragma once

#include <QString>

namespace tavro::net {

// Percent-encodes UTF-8 bytes as a URI component: letters, digits and
// - _ . ! ~ * ' ( ) stay, everything else (also "/", "?", "#", "+") is encoded.
// The thumbs-up emoji becomes %F0%9F%91%8D.
QString encodeUriComponent(const QString& text);

// Encodes a value as an HTML form does (application/x-www-form-urlencoded):
// letters, digits and * - . _ stay, a blank becomes "+", the rest is encoded.
// "~" also stays: it is unreserved, and URLs carry it unencoded anyway.
QString encodeFormValue(const QString& text);

// /api/channels/{channelId}/messages/{messageId}/reactions/{emoji}
QString reactionPath(const QString& channelId, const QString& messageId, const QString& emoji);

// /api/discovery?q={query}&page={page}&limit={limit}, the query form-encoded.
QString discoveryPath(const QString& query, int page, int limit = 12);

} // namespace tavro::net
