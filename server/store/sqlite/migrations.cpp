/*
 * Holds the schema as an ordered list of SQL scripts and brings a database up to the newest one.
 * migrate reads the highest version recorded in schema_version and refuses a database whose
 * version is past the end of the list. It then runs each missing script in its own transaction,
 * together with the row that records that script's version. A script's position in the list is its
 * version number, so a database already at version N never runs entries 1 to N again, and changes
 * to those entries never reach it.
 */
#include "store/sqlite/migrations.h"

#include "store/sqlite/sqlite_db.h"

#include <stdexcept>

namespace tavro::server::sqlite {

// Built once, on the first call, as a function-local static; entry i runs as version i + 1.
const std::vector<std::string>& schemaMigrations() {
    // username_key and email_key carry the UNIQUE constraints and are filled by the store with
    // asciiLower forms, while username and email keep the text as given. member_tags and reactions
    // have an AUTOINCREMENT seq, so reading them ORDER BY seq gives the order in which tags and
    // reactions were added. The ON DELETE clauses only act because the connection turns
    // foreign_keys on. messages_channel on (channel_id, id) serves paging a channel by id, and the
    // index in entry 4 matches walking members by (joined_at, user_id).
    static const std::vector<std::string> migrations = {
        // 1: accounts, communities, channels, messages.
        R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL,
  username_key TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  email TEXT NOT NULL,
  email_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  email_verified INTEGER NOT NULL DEFAULT 0,
  avatar_url TEXT,
  status TEXT NOT NULL DEFAULT 'online',
  bio TEXT NOT NULL DEFAULT '',
  pronouns TEXT NOT NULL DEFAULT '',
  custom_status TEXT NOT NULL DEFAULT '',
  username_color TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE email_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE INDEX email_tokens_user ON email_tokens(user_id);
CREATE TABLE communities (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  is_public INTEGER NOT NULL,
  icon_url TEXT,
  owner_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL
);
CREATE TABLE categories (
  id INTEGER PRIMARY KEY,
  community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  position INTEGER NOT NULL
);
CREATE INDEX categories_community ON categories(community_id);
CREATE TABLE channels (
  id INTEGER PRIMARY KEY,
  community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  category_id INTEGER REFERENCES categories(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  topic TEXT,
  position INTEGER NOT NULL
);
CREATE INDEX channels_community ON channels(community_id);
CREATE TABLE roles (
  id INTEGER PRIMARY KEY,
  community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  color TEXT NOT NULL,
  permissions INTEGER NOT NULL,
  is_everyone INTEGER NOT NULL,
  position INTEGER NOT NULL
);
CREATE INDEX roles_community ON roles(community_id);
CREATE TABLE members (
  community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  nickname TEXT,
  joined_at INTEGER NOT NULL,
  PRIMARY KEY (community_id, user_id)
);
CREATE INDEX members_user ON members(user_id);
CREATE TABLE member_tags (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  community_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  tag TEXT NOT NULL,
  UNIQUE (community_id, user_id, tag),
  FOREIGN KEY (community_id, user_id) REFERENCES members(community_id, user_id) ON DELETE CASCADE
);
CREATE TABLE bans (
  community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  banned_by INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (community_id, user_id)
);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  channel_id INTEGER NOT NULL REFERENCES channels(id) ON DELETE CASCADE,
  author_id INTEGER NOT NULL REFERENCES users(id),
  content TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  edited_at INTEGER,
  reply_to_id INTEGER REFERENCES messages(id) ON DELETE SET NULL
);
CREATE INDEX messages_channel ON messages(channel_id, id);
CREATE INDEX messages_reply ON messages(reply_to_id);
CREATE TABLE reactions (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  emoji TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  UNIQUE (message_id, emoji, user_id)
);
)sql",
        // 2: direct conversations, invites, reports.
        R"sql(
CREATE TABLE dm_conversations (
  conversation_key TEXT PRIMARY KEY,
  first_user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  second_user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  last_message_id INTEGER
);
CREATE INDEX dm_conversations_first ON dm_conversations(first_user_id);
CREATE INDEX dm_conversations_second ON dm_conversations(second_user_id);
CREATE TABLE dm_messages (
  id INTEGER PRIMARY KEY,
  conversation_key TEXT NOT NULL REFERENCES dm_conversations(conversation_key) ON DELETE CASCADE,
  author_id INTEGER NOT NULL REFERENCES users(id),
  content TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX dm_messages_conversation ON dm_messages(conversation_key, id);
CREATE TABLE invites (
  code TEXT PRIMARY KEY,
  community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  created_by INTEGER NOT NULL REFERENCES users(id),
  uses INTEGER NOT NULL DEFAULT 0,
  max_uses INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX invites_community ON invites(community_id);
CREATE TABLE reports (
  id INTEGER PRIMARY KEY,
  reporter_id INTEGER NOT NULL REFERENCES users(id),
  target_type TEXT NOT NULL,
  target_id INTEGER NOT NULL,
  reason TEXT NOT NULL,
  details TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)sql",
        // 3: reports keep the reported message's text.
        R"sql(
ALTER TABLE reports ADD COLUMN message_author_id INTEGER;
ALTER TABLE reports ADD COLUMN message_content TEXT;
)sql",
        // 4: members walked page by page in join order (member chunks, large snapshots).
        R"sql(
CREATE INDEX members_community_joined ON members(community_id, joined_at, user_id);
)sql",
    };
    return migrations;
}

int migrate(Db& db, const std::vector<std::string>& migrations) {
    // schema_version is created outside the migrations themselves, so a fresh file and an existing
    // one are read the same way.
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int current = 0;
    {
        // COALESCE turns MAX over an empty table, which is NULL, into 0, so a new database starts
        // at version 0 and gets every entry.
        auto q = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
        if (q->step()) current = static_cast<int>(q->int64(0));
    }
    // A recorded version past the end of the list means the file's schema is newer than this code
    // knows, so it stops instead of running against it.
    if (current > static_cast<int>(migrations.size()))
        throw std::runtime_error(
            "the database was written by a newer tavro-server (schema version " +
            std::to_string(current) + ")");
    // Example: a database at version 2 with four entries runs versions 3 and 4, taking the entries
    // at index 2 and 3.
    for (int version = current + 1; version <= static_cast<int>(migrations.size()); ++version) {
        Db::Transaction tx(db);
        // exec runs every statement in the script, so one entry can hold several CREATE or ALTER
        // statements.
        db.exec(migrations[static_cast<std::size_t>(version - 1)]);
        // The version row is written in the same transaction as its script, so a script that fails
        // leaves neither its changes nor its version behind, and it is tried again on the next
        // start.
        db.prepare("INSERT INTO schema_version (version) VALUES (?)")->bind(1, version).run();
        tx.commit();
    }
    // By here every entry has either run or was already present, so the version equals the list's
    // length.
    return static_cast<int>(migrations.size());
}

} // namespace tavro::server::sqlite
