/*
 * Keeps each table's column list beside the reader that decodes a row in that same order, so a
 * query built from a kXColumns list can be read with the matching readX. Also builds id-list
 * parameters and joins SQL pieces.
 */
#pragma once
// Column lists and row readers shared by the SQLite store's source files.
#include "store/records.h"
#include "store/sqlite/sqlite_db.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tavro::server::sqlite {

// Id lists travel as one JSON array parameter read with json_each, so the
// SQL text stays fixed whatever the list's length.
inline std::string idArray(const std::vector<Id>& ids) {
    // Example: {3, 17} becomes "[3,17]". An empty list becomes "[]", for which json_each yields no
    // rows, so an IN test matches nothing.
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(ids[i]);
    }
    return out + "]";
}

inline const char* const kUserColumns =
    "id, username, display_name, email, avatar_url, status, bio, pronouns, custom_status, "
    "username_color, email_verified, created_at";

// c is the column where the user fields begin, so a query can place them after other columns; the
// reads follow kUserColumns one to one.
inline UserRecord readUser(const Statement& s, int c = 0) {
    UserRecord u;
    u.id = s.int64(c);
    u.username = s.text(c + 1);
    u.displayName = s.text(c + 2);
    u.email = s.text(c + 3);
    u.avatarUrl = s.optText(c + 4);
    u.status = s.text(c + 5);
    u.bio = s.text(c + 6);
    u.pronouns = s.text(c + 7);
    u.customStatus = s.text(c + 8);
    u.usernameColor = s.text(c + 9);
    u.emailVerified = s.int64(c + 10) != 0;
    u.createdAt = s.int64(c + 11);
    return u;
}

inline const char* const kCommunityColumns =
    "id, name, description, is_public, icon_url, owner_id, created_at";
// Braced initialization fills the CommunityRecord fields in declaration order, so the column order
// here must follow the struct.
inline CommunityRecord readCommunity(const Statement& s) {
    return {s.int64(0),   s.text(1),  s.text(2), s.int64(3) != 0,
            s.optText(4), s.int64(5), s.int64(6)};
}

inline const char* const kChannelColumns = "id, community_id, category_id, name, type, topic, position";
inline ChannelRecord readChannel(const Statement& s) {
    return {s.int64(0),
            s.int64(1),
            s.optInt64(2),
            s.text(3),
            s.text(4),
            s.optText(5),
            static_cast<int>(s.int64(6))};
}

// Has no column list of its own; callers select id, community_id, name and position in that order.
inline CategoryRecord readCategory(const Statement& s) {
    return {s.int64(0), s.int64(1), s.text(2), static_cast<int>(s.int64(3))};
}

inline const char* const kMessageColumns =
    "id, channel_id, author_id, content, created_at, edited_at, reply_to_id";
inline MessageRecord readMessage(const Statement& s) {
    return {s.int64(0), s.int64(1),    s.int64(2),   s.text(3),
            s.int64(4), s.optInt64(5), s.optInt64(6)};
}

// Joins the pieces into one string. Because prepare caches by text, the same pieces always reuse
// one statement.
inline std::string sql(std::initializer_list<const char*> parts) {
    std::string out;
    for (const char* p : parts)
        out += p;
    return out;
}

inline const char* const kRoleColumns =
    "id, community_id, name, color, permissions, is_everyone, position";
inline RoleRecord readRole(const Statement& s) {
    return {s.int64(0), s.int64(1), s.text(2), s.text(3), s.int64(4), s.int64(5) != 0,
            static_cast<int>(s.int64(6))};
}

} // namespace tavro::server::sqlite
