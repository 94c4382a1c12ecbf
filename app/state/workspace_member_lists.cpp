// Members of large communities on demand: subscriptions while a member list
// is shown, and the MEMBER_CHUNK pages that fill it.
#include "net/gateway/gateway_client.h"
#include "net/records/json_fields.h"
#include "state/workspace_store.h"

#include <algorithm>
#include <utility>

namespace tavro::state {

namespace json = net::json;

void WorkspaceStore::watchMembers(const QString& communityId) {
    if (communityId.isEmpty() || memberWatches_[communityId]++ > 0) return;
    if (!wholeAtReady_.contains(communityId)) subscribeMembers(communityId);
}

void WorkspaceStore::unwatchMembers(const QString& communityId) {
    auto watch = memberWatches_.find(communityId);
    if (watch == memberWatches_.end() || --*watch > 0) return;
    memberWatches_.erase(watch);
    unsubscribeMembers(communityId);
}

void WorkspaceStore::subscribeMembers(const QString& communityId) {
    memberSubscriptions_.removeAll(communityId);
    memberSubscriptions_.append(communityId);
    memberPagesSeen_.remove(communityId);
    // Dropped while the gateway is away: READY subscribes again.
    gateway_.send({QStringLiteral("MEMBER_SUBSCRIBE"), QJsonObject{{"communityId", communityId}}});
    while (memberSubscriptions_.size() > maxMemberSubscriptions)
        unsubscribeMembers(memberSubscriptions_.first());
}

void WorkspaceStore::unsubscribeMembers(const QString& communityId) {
    if (!memberSubscriptions_.removeOne(communityId)) return;
    memberPagesSeen_.remove(communityId);
    gateway_.send(
        {QStringLiteral("MEMBER_UNSUBSCRIBE"), QJsonObject{{"communityId", communityId}}});
    // Without events the list may go stale: its members stay for what views
    // show of them, but it no longer counts as whole.
    if (!partialMembers_.contains(communityId)) {
        partialMembers_.insert(communityId);
        emit membersChanged();
    }
}

void WorkspaceStore::resetMemberLists() {
    partialMembers_.clear();
    wholeAtReady_.clear();
    for (const auto& c : communities_)
        (c.large ? partialMembers_ : wholeAtReady_).insert(c.id);
    memberPagesSeen_.clear();
    // The server forgot the subscriptions of the old session: the watched
    // lists READY did not hold whole subscribe again, the newest last.
    QStringList renewed;
    for (auto watch = memberWatches_.cbegin(); watch != memberWatches_.cend(); ++watch)
        if (!memberSubscriptions_.contains(watch.key())) renewed.append(watch.key());
    renewed.append(std::exchange(memberSubscriptions_, {}));
    renewed.removeIf([this](const QString& id) { return !partialMembers_.contains(id); });
    for (const QString& communityId :
         renewed.mid(std::max<qsizetype>(0, renewed.size() - maxMemberSubscriptions)))
        subscribeMembers(communityId);
}

void WorkspaceStore::onMemberChunk(const QJsonObject& d) {
    const QString communityId = json::id(d, "communityId");
    if (!memberSubscriptions_.contains(communityId)) return; // ended meanwhile
    auto community = std::find_if(communities_.begin(), communities_.end(),
                                  [&](const auto& c) { return c.id == communityId; });
    if (community == communities_.end()) return;

    // The first page of a subscription starts the list over.
    if (json::integer(d, "chunkIndex") == 0) memberPagesSeen_.remove(communityId);
    QSet<QString>& seen = memberPagesSeen_[communityId];
    QHash<QString, qsizetype> listedAt;
    for (qsizetype i = 0; i < members_.size(); ++i)
        if (members_[i].communityId == communityId) listedAt.insert(members_[i].userId, i);
    auto page =
        net::ReadySnapshot::membersWithUsers(json::array(d, "members"), json::array(d, "users"));
    for (auto& member : page) {
        if (member.communityId != communityId || member.userId.isEmpty()) continue;
        seen.insert(member.userId);
        if (!member.user.id.isEmpty()) presence_.insert(member.userId, member.user.status);
        if (auto at = listedAt.constFind(member.userId); at != listedAt.cend())
            members_[*at] = std::move(member);
        else
            members_.append(std::move(member));
    }

    const qint64 memberCount = json::optionalInteger(d, "memberCount").value_or(-1);
    const qint64 onlineCount = json::optionalInteger(d, "onlineCount").value_or(-1);
    const bool countsChanged = memberCount >= 0 && (community->memberCount != memberCount ||
                                                    community->onlineCount != onlineCount);
    if (countsChanged) {
        community->memberCount = memberCount;
        community->onlineCount = onlineCount;
    }
    if (json::flag(d, "done")) {
        // Whoever the pages did not list is no longer a member.
        members_.removeIf([&](const auto& m) {
            return m.communityId == communityId && !seen.contains(m.userId);
        });
        memberPagesSeen_.remove(communityId);
        partialMembers_.remove(communityId);
    }
    if (countsChanged) emit communitiesChanged();
    emit membersChanged();
    emit presenceChanged(QString());
}

} // namespace tavro::state
