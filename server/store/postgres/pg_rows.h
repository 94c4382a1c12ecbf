/*
 * Each column list is paired with a reader that reads a result row by position in that list's
 * order, so a SELECT built from the list with sql() stays aligned with its reader. Reordering or
 * adding a column means changing both together, and callers may append further columns after a
 * list and read them past its last index.
 */
#pragma once
// Column lists and row readers shared by the PostgreSQL store's source files.
#include "store/postgres/pg_connection.h"
#include "store/records.h"

namespace tavro::server::pg {

inline const char* const kUserColumns =
    "id, username, display_name, email, avatar_url, status, bio, pronouns, custom_status, "
    "username_color, email_verified, created_at";
// Reads indexes 0 to 11 only; a column a caller appends after kUserColumns starts at index 12.
inline UserRecord readUser(const Result& r, int row) {
    UserRecord u;
    u.id = r.int64(row, 0);
    u.username = r.text(row, 1);
    u.displayName = r.text(row, 2);
    u.email = r.text(row, 3);
    u.avatarUrl = r.optText(row, 4);
    u.status = r.text(row, 5);
    u.bio = r.text(row, 6);
    u.pronouns = r.text(row, 7);
    u.customStatus = r.text(row, 8);
    u.usernameColor = r.text(row, 9);
    u.emailVerified = r.boolean(row, 10);
    u.createdAt = r.int64(row, 11);
    return u;
}

inline const char* const kCommunityColumns =
    "id, name, description, is_public, icon_url, owner_id, created_at";
// c shifts every index, so a caller can read the seven community columns after other columns in
// the same row; with c = 0 they are the first seven.
inline CommunityRecord readCommunity(const Result& r, int row, int c = 0) {
    return {r.int64(row, c),       r.text(row, c + 1),  r.text(row, c + 2), r.boolean(row, c + 3),
            r.optText(row, c + 4), r.int64(row, c + 5), r.int64(row, c + 6)};
}

inline const char* const kChannelColumns =
    "id, community_id, category_id, name, type, topic, position";
// The category id and topic are optional. The position is read as a 64-bit value and narrowed to
// int, as in the category and role readers.
inline ChannelRecord readChannel(const Result& r, int row) {
    return {r.int64(row, 0),
            r.int64(row, 1),
            r.optInt64(row, 2),
            r.text(row, 3),
            r.text(row, 4),
            r.optText(row, 5),
            static_cast<int>(r.int64(row, 6))};
}

inline const char* const kCategoryColumns = "id, community_id, name, position";
inline CategoryRecord readCategory(const Result& r, int row) {
    return {r.int64(row, 0), r.int64(row, 1), r.text(row, 2), static_cast<int>(r.int64(row, 3))};
}

inline const char* const kMessageColumns =
    "id, channel_id, author_id, content, created_at, edited_at, reply_to_id";
inline MessageRecord readMessage(const Result& r, int row) {
    return {r.int64(row, 0), r.int64(row, 1),    r.int64(row, 2),   r.text(row, 3),
            r.int64(row, 4), r.optInt64(row, 5), r.optInt64(row, 6)};
}

inline const char* const kRoleColumns =
    "id, community_id, name, color, permissions, is_everyone, position";
inline RoleRecord readRole(const Result& r, int row) {
    return {r.int64(row, 0),
            r.int64(row, 1),
            r.text(row, 2),
            r.text(row, 3),
            r.int64(row, 4),
            r.boolean(row, 5),
            static_cast<int>(r.int64(row, 6))};
}

// Parts are joined with no separator, so the spaces must be in the parts themselves, as in
// {"SELECT ", kCategoryColumns, " FROM categories"}.
inline std::string sql(std::initializer_list<const char*> parts) {
    std::string out;
    for (const char* p : parts)
        out += p;
    return out;
}

} // namespace tavro::server::pg
