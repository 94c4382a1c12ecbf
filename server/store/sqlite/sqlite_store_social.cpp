#include "store/sqlite/sqlite_store.h"

#include "store/sqlite/sqlite_db.h"
#include "store/sqlite/sqlite_rows.h"

#include <stdexcept>

namespace tavro::server {

DmConversationRecord SqliteStore::ensureDmConversation(Id, Id, std::int64_t) {
    throw std::logic_error("unfinished");
}
std::optional<DmConversationRecord> SqliteStore::findDmConversation(const std::string&) {
    throw std::logic_error("unfinished");
}
void SqliteStore::createDmMessage(const DmMessageRecord&) { throw std::logic_error("unfinished"); }
std::vector<DmMessageRecord> SqliteStore::latestDmMessages(const std::string&, int) {
    throw std::logic_error("unfinished");
}
std::vector<DmConversationSummary> SqliteStore::dmConversationsOf(Id) {
    throw std::logic_error("unfinished");
}

bool SqliteStore::createInvite(const InviteRecord&) { throw std::logic_error("unfinished"); }
std::optional<InviteRecord> SqliteStore::findInvite(const std::string&) {
    throw std::logic_error("unfinished");
}
InviteUseResult SqliteStore::useInvite(const std::string&, const MemberRecord&) {
    throw std::logic_error("unfinished");
}
int SqliteStore::memberCount(Id) { throw std::logic_error("unfinished"); }
DiscoveryPage SqliteStore::discoverCommunities(const std::string&, int, int) {
    throw std::logic_error("unfinished");
}

} // namespace tavro::server
