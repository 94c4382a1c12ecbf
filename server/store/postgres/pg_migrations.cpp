#include "store/postgres/pg_migrations.h"

#include "store/postgres/pg_connection.h"

#include <stdexcept>

namespace tavro::server::pg {

// Text keys and text sorted in SQL use the "C" collation, so they compare
// byte by byte whatever the database's locale.
const std::vector<std::string>& schemaMigrations() {
    static const std::vector<std::string> migrations = {
        // 1: accounts, communities, channels, messages.
        R"sql(
CREATE TABLE users (
  id BIGINT PRIMARY KEY,
  username TEXT NOT NULL,
  username_key TEXT COLLATE "C" NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  email TEXT NOT NULL,
  email_key TEXT COLLATE "C" NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  email_verified BOOLEAN NOT NULL DEFAULT FALSE,
  avatar_url TEXT,
  status TEXT NOT NULL DEFAULT 'online',
  bio TEXT NOT NULL DEFAULT '',
  pronouns TEXT NOT NULL DEFAULT '',
  custom_status TEXT NOT NULL DEFAULT '',
  username_color TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL
);
CREATE TABLE sessions (
  token_hash TEXT COLLATE "C" PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE email_tokens (
  token_hash TEXT COLLATE "C" PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at BIGINT NOT NULL
);
CREATE INDEX email_tokens_user ON email_tokens(user_id);
CREATE TABLE communities (
  id BIGINT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  is_public BOOLEAN NOT NULL,
  icon_url TEXT,
  owner_id BIGINT NOT NULL REFERENCES users(id),
  created_at BIGINT NOT NULL
);
CREATE TABLE categories (
  id BIGINT PRIMARY KEY,
  community_id BIGINT NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  position INTEGER NOT NULL
);
CREATE INDEX categories_community ON categories(community_id);
CREATE TABLE channels (
  id BIGINT PRIMARY KEY,
  community_id BIGINT NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  category_id BIGINT REFERENCES categories(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  topic TEXT,
  position INTEGER NOT NULL
);
CREATE INDEX channels_community ON channels(community_id);
CREATE TABLE roles (
  id BIGINT PRIMARY KEY,
  community_id BIGINT NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  color TEXT NOT NULL,
  permissions BIGINT NOT NULL,
  is_everyone BOOLEAN NOT NULL,
  position INTEGER NOT NULL
);
CREATE INDEX roles_community ON roles(community_id);
CREATE TABLE members (
  community_id BIGINT NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  nickname TEXT,
  joined_at BIGINT NOT NULL,
  PRIMARY KEY (community_id, user_id)
);
CREATE INDEX members_user ON members(user_id);
CREATE TABLE member_tags (
  seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  community_id BIGINT NOT NULL,
  user_id BIGINT NOT NULL,
  tag TEXT COLLATE "C" NOT NULL,
  UNIQUE (community_id, user_id, tag),
  FOREIGN KEY (community_id, user_id) REFERENCES members(community_id, user_id) ON DELETE CASCADE
);
CREATE TABLE bans (
  community_id BIGINT NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  banned_by BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (community_id, user_id)
);
CREATE TABLE messages (
  id BIGINT PRIMARY KEY,
  channel_id BIGINT NOT NULL REFERENCES channels(id) ON DELETE CASCADE,
  author_id BIGINT NOT NULL REFERENCES users(id),
  content TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  edited_at BIGINT,
  reply_to_id BIGINT REFERENCES messages(id) ON DELETE SET NULL
);
CREATE INDEX messages_channel ON messages(channel_id, id);
CREATE INDEX messages_reply ON messages(reply_to_id);
CREATE TABLE reactions (
  seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  message_id BIGINT NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  emoji TEXT COLLATE "C" NOT NULL,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  UNIQUE (message_id, emoji, user_id)
);
)sql",
        // 2: direct conversations, invites, reports.
        R"sql(
CREATE TABLE dm_conversations (
  conversation_key TEXT COLLATE "C" PRIMARY KEY,
  first_user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  second_user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  last_message_id BIGINT
);
CREATE INDEX dm_conversations_first ON dm_conversations(first_user_id);
CREATE INDEX dm_conversations_second ON dm_conversations(second_user_id);
CREATE TABLE dm_messages (
  id BIGINT PRIMARY KEY,
  conversation_key TEXT COLLATE "C" NOT NULL
    REFERENCES dm_conversations(conversation_key) ON DELETE CASCADE,
  author_id BIGINT NOT NULL REFERENCES users(id),
  content TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX dm_messages_conversation ON dm_messages(conversation_key, id);
CREATE TABLE invites (
  code TEXT COLLATE "C" PRIMARY KEY,
  community_id BIGINT NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
  created_by BIGINT NOT NULL REFERENCES users(id),
  uses INTEGER NOT NULL DEFAULT 0,
  max_uses INTEGER,
  created_at BIGINT NOT NULL
);
CREATE INDEX invites_community ON invites(community_id);
CREATE TABLE reports (
  id BIGINT PRIMARY KEY,
  reporter_id BIGINT NOT NULL REFERENCES users(id),
  target_type TEXT NOT NULL,
  target_id BIGINT NOT NULL,
  reason TEXT NOT NULL,
  details TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
)sql",
        // 3: reports keep the reported message's text.
        R"sql(
ALTER TABLE reports ADD COLUMN message_author_id BIGINT;
ALTER TABLE reports ADD COLUMN message_content TEXT;
)sql",
        // 4: members walked page by page in join order (member chunks, large snapshots).
        R"sql(
CREATE INDEX members_community_joined ON members(community_id, joined_at, user_id);
)sql",
    };
    return migrations;
}

int migrate(Connection& db, const std::vector<std::string>& migrations) {
    // Any fixed number names the lock servers sharing a database take while
    // they migrate it.
    constexpr std::int64_t kMigrationLock = 0x74617672; // "tavr"
    int target = static_cast<int>(migrations.size());
    for (;;) {
        Connection::Transaction tx(db);
        db.query("SELECT pg_advisory_xact_lock($1)", {kMigrationLock});
        db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int current = static_cast<int>(
            db.query("SELECT COALESCE(MAX(version), 0) FROM schema_version").int64(0, 0));
        if (current > target)
            throw std::runtime_error(
                "the database was written by a newer tavro-server (schema version " +
                std::to_string(current) + ")");
        if (current == target) {
            tx.commit();
            return target;
        }
        db.exec(migrations[static_cast<std::size_t>(current)]);
        db.query("INSERT INTO schema_version (version) VALUES ($1)", {current + 1});
        tx.commit();
    }
}

} // namespace tavro::server::pg
