/*
 * Keeps the client's copy of a workspace: communities, channels, categories, members, DM
 * conversations, voice states and presence, which READY replaces wholesale and gateway rules and
 * API answers then change. Channel histories load on demand: loadMessages starts one fetch per
 * channel, events for that channel are held until finishFetch merges the page and replays them,
 * and closeGap and loadOlderMessages fetch further pages. Actions return ApiCall outcomes that
 * finish only after the server answers and the store is updated. cacheGeneration_ lets answers
 * that come back after forgetConversations be dropped, and each change is announced by its own
 * signal.
 */
#include "state/workspace_store.h"

#include "net/api/api_call.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/records/json_fields.h"
#include "net/time/timer_source.h"

#include <QThreadPool>
#include <QTimer>

namespace tavro::state {

using net::ApiCall;
using net::ApiResult;

// api, gateway and timers are held by reference and must outlive the store; signedInUserId may be
// empty, and then no event counts as the signed-in user's own.
WorkspaceStore::WorkspaceStore(net::ServiceApi& api, net::GatewayClient& gateway,
                               net::TimerSource& timers, std::function<QString()> signedInUserId,
                               QObject* parent)
    : QObject(parent)
    , api_(api)
    , gateway_(gateway)
    , timers_(timers)
    , signedInUserId_(std::move(signedInUserId)) {
    // Registers ListChange so it can travel through queued signal connections and QVariant.
    qRegisterMetaType<ListChange>();
}

WorkspaceStore::~WorkspaceStore() = default;

// True only for a loaded, non-empty history whose start has not yet been reached, as recorded in
// noOlder_.
bool WorkspaceStore::hasOlderMessages(const QString& channelId) const {
    const auto* history = messages(channelId);
    return history && !history->isEmpty() && !noOlder_.contains(channelId);
}

net::PresenceStatus WorkspaceStore::presenceOf(const net::User& user) const {
    // A presence event received for the user wins; otherwise the status carried in the user record
    // is used.
    return presence_.value(user.id, user.status);
}

// Filters by expiry time, so an entry whose timer has not yet fired but whose time has passed is
// already left out.
QStringList WorkspaceStore::typingUsers(const QString& channelId) const {
    QStringList users;
    const qint64 now = timers_.nowMSecsSinceEpoch();
    const auto& channel = typing_.value(channelId);
    for (auto it = channel.cbegin(); it != channel.cend(); ++it) {
        if (it.value() > now) users << it.key();
    }
    return users;
}

// Parented to the store, so an outcome that is never finished is still deleted with it.
ApiCall* WorkspaceStore::newOutcome() {
    return new ApiCall(this);
}

namespace {
// Finishes an outcome once the event loop has run, as calls always do.
void finishSoon(ApiCall* call, ApiResult result) {
    // The call is the context object, so the finish is skipped if the call is deleted first; the
    // result is captured by value.
    QTimer::singleShot(0, call, [call, result] { call->finish(result); });
}
ApiResult success(QJsonValue value = QJsonObject()) {
    // An ok result with no error text and status 200; the value defaults to an empty object.
    return {true, std::move(value), {}, 200};
}
} // namespace

// --- READY ---

void WorkspaceStore::setReady(net::ReadySnapshot snapshot) {
    // Swapping rather than assigning leaves the previous lists in snapshot, so they can be freed
    // after the new ones are live.
    std::swap(communities_, snapshot.communities);
    std::swap(channels_, snapshot.channels);
    std::swap(categories_, snapshot.categories);
    std::swap(members_, snapshot.members);
    std::swap(dmConvs_, snapshot.dmConvs);
    std::swap(voiceStates_, snapshot.voiceStates);
    std::swap(presence_, snapshot.presence);
    // The previous lists of a large workspace take milliseconds to free:
    // let a pool thread do it. Nothing else holds them any more.
    if (snapshot.members.size() + snapshot.channels.size() > 2000)
        QThreadPool::globalInstance()->start([retired = std::move(snapshot)] {});
    // Must run after communities_ is swapped, because it sorts communities by their large flag.
    resetMemberLists();

    emit communitiesChanged();
    emit channelsChanged();
    emit categoriesChanged();
    emit membersChanged();
    emit dmConvsChanged();
    emit voiceStatesChanged();
    emit presenceChanged(QString());

    // Whatever happened while the gateway was away is missing from the
    // cached histories: each is fetched again and merged when next opened.
    if (!channelMessages_.isEmpty() || !directMessages_.isEmpty()) {
        // Only channel histories are marked stale; loadMessages then fetches them again on the
        // next open, while cached data stays visible meanwhile.
        for (const QString& channelId : channelMessages_.keys())
            stale_.insert(channelId);
        emit resynced();
    }
}

// --- actions ---

ApiCall* WorkspaceStore::loadMessages(const QString& channelId) {
    ApiCall* outcome = newOutcome();
    // A cached history that is not stale answers success without a request, still after the event
    // loop has run, like a real call.
    if (channelMessages_.contains(channelId) && !stale_.contains(channelId)) {
        finishSoon(outcome, success());
        return outcome;
    }
    // A second load for a channel already being fetched joins the waiting list, so one request
    // serves every caller.
    if (auto waiting = fetching_.find(channelId); waiting != fetching_.end()) {
        waiting->append(outcome);
        return outcome;
    }
    fetching_.insert(channelId, {outcome});
    // The generation is captured so an answer that arrives after forgetConversations is ignored;
    // that function has already failed the waiting outcomes.
    const quint64 generation = cacheGeneration_;
    // Tells a stale re-fetch from a first load: only a first load can mark the start as reached,
    // and only a re-fetch can leave a gap.
    const bool hadHistory = channelMessages_.contains(channelId);
    api_.messages(channelId, {}, historyPageSize)
        ->then(this, [this, channelId, generation, hadHistory](const ApiResult& result) {
            if (generation != cacheGeneration_) return; // signed out meanwhile
            finishFetch(channelId, result, hadHistory);
        });
    return outcome;
}

void WorkspaceStore::finishFetch(const QString& channelId, const ApiResult& result,
                                 bool hadHistory) {
    // Taking both entries first ends the fetch, so a load started during the replay below begins a
    // new fetch and events are no longer held.
    const QList<ApiCall*> waiting = fetching_.take(channelId);
    const auto held = held_.take(channelId);
    if (result.ok) {
        const auto page = net::json::recordList<net::Message>(result.array());
        // A re-fetch that does not reach back to what is cached leaves a gap
        // of missed messages between the two: fill it.
        const bool meets = std::any_of(page.cbegin(), page.cend(), [&](const auto& m) {
            return channelMessages_.holds(channelId, m.id);
        });
        // Example: with historyPageSize 50, a re-fetch returning 50 messages none of which is
        // cached means more missed messages may lie between that page and the cache; a shorter
        // page or one that meets the cache leaves no gap.
        const bool gap = hadHistory && !meets && page.size() >= historyPageSize &&
                         messages(channelId) && !messages(channelId)->isEmpty();
        // A first page shorter than a full page holds the channel's whole history.
        if (!hadHistory && page.size() < historyPageSize) noOlder_.insert(channelId);
        channelMessages_.merge(channelId, page);
        stale_.remove(channelId);
        // Held events run after the merge in the order they arrived, so an update or delete finds
        // the message the page brought.
        for (const auto& [rule, d] : held)
            (this->*rule)(d);
        // Gap filling starts before the page's first message, with gapPages as its budget of
        // further requests.
        if (gap) closeGap(channelId, page.first().id, gapPages, cacheGeneration_);
        emit olderMessagesChanged(channelId);
    }
    // Every waiting outcome gets the same result; on failure the held events are dropped and the
    // channel stays stale.
    for (ApiCall* call : waiting)
        call->finish(result);
}

// Fetches page after page backwards until one holds a cached message, comes back short, or
// pagesLeft reaches zero.
void WorkspaceStore::closeGap(const QString& channelId, const QString& beforeId, int pagesLeft,
                              quint64 generation) {
    if (pagesLeft <= 0) return;
    api_.messages(channelId, beforeId, historyPageSize)
        ->then(this, [this, channelId, pagesLeft, generation](const ApiResult& result) {
            // Stops silently on sign-out, on a failed request, or when the channel's history is
            // gone.
            if (generation != cacheGeneration_ || !result.ok || !messages(channelId)) return;
            const auto page = net::json::recordList<net::Message>(result.array());
            const bool meets = std::any_of(page.cbegin(), page.cend(), [&](const auto& m) {
                return channelMessages_.holds(channelId, m.id);
            });
            channelMessages_.merge(channelId, page);
            if (!meets && page.size() >= historyPageSize)
                closeGap(channelId, page.first().id, pagesLeft - 1, generation);
        });
}

ApiCall* WorkspaceStore::loadOlderMessages(const QString& channelId) {
    ApiCall* outcome = newOutcome();
    const auto* history = messages(channelId);
    // One older-page request per channel at a time; extra calls, and calls with nothing older to
    // load, succeed without a request.
    if (!hasOlderMessages(channelId) || fetchingOlder_.contains(channelId)) {
        finishSoon(outcome, success());
        return outcome;
    }
    fetchingOlder_.insert(channelId);
    // Emitted now because fetchingOlder_ changed, so views can show loading.
    emit olderMessagesChanged(channelId);
    const quint64 generation = cacheGeneration_;
    api_.messages(channelId, history->first().id, historyPageSize)
        ->then(this, [this, channelId, outcome, generation](const ApiResult& result) {
            // After sign-out the outcome is still finished, but no state changes; fetchingOlder_
            // was already cleared then.
            if (generation != cacheGeneration_) return outcome->finish(result);
            fetchingOlder_.remove(channelId);
            if (result.ok && messages(channelId)) {
                auto page = net::json::recordList<net::Message>(result.array());
                // A short page means the start of the channel has been reached.
                if (page.size() < historyPageSize) noOlder_.insert(channelId);
                // Drops messages already held, such as ones brought by gateway events, before
                // prepending the rest at index 0.
                page.removeIf(
                    [&](const auto& m) { return channelMessages_.holds(channelId, m.id); });
                channelMessages_.insert(channelId, 0, std::move(page));
            }
            emit olderMessagesChanged(channelId);
            outcome->finish(result);
        });
    return outcome;
}

ApiCall* WorkspaceStore::loadDM(const QString& otherUserId) {
    ApiCall* outcome = newOutcome();
    // The answer's conversation is added to dmConvs_ only if missing; a conversation already
    // listed keeps its entry.
    api_.directMessages(otherUserId)->then(this, [this, outcome](const ApiResult& result) {
        if (result.ok) {
            const QJsonObject answer = result.object();
            const auto conv = net::DmConversation::fromJson(net::json::object(answer, "conv"));
            if (!conv.id.isEmpty()) {
                // Merged, not replaced: messages that arrived meanwhile stay.
                directMessages_.merge(conv.id,
                                      net::json::recordList<net::DmMessage>(answer, "messages"));
                const bool listed = std::any_of(dmConvs_.cbegin(), dmConvs_.cend(),
                                                [&](const auto& c) { return c.id == conv.id; });
                if (!listed) {
                    dmConvs_.append(conv);
                    emit dmConvsChanged();
                }
            }
        }
        outcome->finish(result);
    });
    return outcome;
}

ApiCall* WorkspaceStore::sendMessage(const QString& channelId, const QString& content,
                                     const QString& replyToId) {
    // Forwards to the API; the store changes only when the matching gateway event arrives, not
    // from this answer.
    return api_.sendMessage(channelId, content, replyToId);
}

ApiCall* WorkspaceStore::editMessage(const QString& channelId, const QString& messageId,
                                     const QString& content) {
    return api_.editMessage(channelId, messageId, content);
}

ApiCall* WorkspaceStore::deleteMessage(const QString& channelId, const QString& messageId) {
    return api_.deleteMessage(channelId, messageId);
}

ApiCall* WorkspaceStore::addReaction(const QString& channelId, const QString& messageId,
                                     const QString& emoji) {
    return api_.addReaction(channelId, messageId, emoji);
}

ApiCall* WorkspaceStore::removeReaction(const QString& channelId, const QString& messageId,
                                        const QString& emoji) {
    return api_.removeReaction(channelId, messageId, emoji);
}

ApiCall* WorkspaceStore::sendDM(const QString& otherUserId, const QString& content) {
    return api_.sendDirectMessage(otherUserId, content);
}

ApiCall* WorkspaceStore::createChannel(const QString& communityId, const QString& name,
                                       net::ChannelType type, const QString& categoryId) {
    return api_.createChannel(communityId, name, type, categoryId);
}

ApiCall* WorkspaceStore::createCommunity(const QString& name, const QString& description,
                                         bool isPublic, const QString& iconUrl) {
    // On success the new community, its channels and categories are appended, and the outcome is
    // finished with the community object from the answer.
    ApiCall* outcome = newOutcome();
    api_.createCommunity(name, description, isPublic, iconUrl)
        ->then(this, [this, outcome](const ApiResult& result) {
            if (!result.ok) {
                outcome->finish(result);
                return;
            }
            const QJsonObject answer = result.object();
            const QJsonObject community = net::json::object(answer, "community");
            communities_.append(net::Community::fromJson(community));
            channels_.append(net::json::recordList<net::Channel>(answer, "channels"));
            categories_.append(net::json::recordList<net::Category>(answer, "categories"));
            emit communitiesChanged();
            emit channelsChanged();
            emit categoriesChanged();
            outcome->finish(success(community));
        });
    return outcome;
}

// Installs a community's channels and categories, replacing any already held for that id; members
// are replaced only when a list is given.
void WorkspaceStore::adoptCommunity(const net::Community& community, QList<net::Channel> channels,
                                    QList<net::Category> categories,
                                    const QList<net::Member>* members) {
    const QString& id = community.id;
    const bool listed = std::any_of(communities_.cbegin(), communities_.cend(),
                                    [&](const auto& c) { return c.id == id; });
    if (!listed) {
        communities_.append(community);
        // A newly adopted community was not complete at READY, so watching its members will
        // subscribe.
        wholeAtReady_.remove(id);
    }
    // Without a fetched list only the members that join from now on are known.
    if (members)
        partialMembers_.remove(id);
    else if (!listed)
        partialMembers_.insert(id);
    channels_.removeIf([&](const auto& c) { return c.communityId == id; });
    channels_.append(std::move(channels));
    categories_.removeIf([&](const auto& c) { return c.communityId == id; });
    categories_.append(std::move(categories));
    if (members) {
        members_.removeIf([&](const auto& m) { return m.communityId == id; });
        members_.append(*members);
    }
    if (!listed) emit communitiesChanged();
    emit channelsChanged();
    emit categoriesChanged();
    if (members) emit membersChanged();
}

// Runs in order: join, then channels, categories and members together, then the community record;
// the first failure finishes the outcome with that result, leaving the store unchanged.
ApiCall* WorkspaceStore::joinCommunity(const QString& communityId) {
    ApiCall* outcome = newOutcome();
    api_.joinCommunity(communityId)
        ->then(this, [this, communityId, outcome](const ApiResult& joined) {
            if (!joined.ok) {
                outcome->finish(joined);
                return;
            }
            net::whenAll({api_.channels(communityId), api_.categories(communityId),
                          api_.members(communityId)},
                         this, [this, communityId, outcome](const QList<ApiResult>& lists) {
                             for (const auto& r : lists) {
                                 if (!r.ok) {
                                     outcome->finish(r);
                                     return;
                                 }
                             }
                             api_.community(communityId)
                                 ->then(this, [this, lists, outcome](const ApiResult& result) {
                                     if (!result.ok) {
                                         outcome->finish(result);
                                         return;
                                     }
                                     using net::json::recordList;
                                     // Indexes follow the request list: 0 channels, 1 categories,
                                     // 2 members.
                                     const auto members = recordList<net::Member>(lists[2].array());
                                     adoptCommunity(net::Community::fromJson(result.object()),
                                                    recordList<net::Channel>(lists[0].array()),
                                                    recordList<net::Category>(lists[1].array()),
                                                    &members);
                                     outcome->finish(success());
                                 });
                         });
        });
    return outcome;
}

ApiCall* WorkspaceStore::leaveCommunity(const QString& communityId) {
    ApiCall* outcome = newOutcome();
    api_.leaveCommunity(communityId)
        ->then(this, [this, communityId, outcome](const ApiResult& result) {
            // The store is changed only when the server confirmed the leave.
            if (result.ok) dropCommunity(communityId);
            outcome->finish(result);
        });
    return outcome;
}

// Removes the community, every record carrying its communityId, and its member-list bookkeeping.
void WorkspaceStore::dropCommunity(const QString& communityId) {
    auto ofCommunity = [&](const auto& r) { return r.communityId == communityId; };
    communities_.removeIf([&](const auto& c) { return c.id == communityId; });
    channels_.removeIf(ofCommunity);
    categories_.removeIf(ofCommunity);
    members_.removeIf(ofCommunity);
    // The server ends the community's member subscription itself.
    memberSubscriptions_.removeAll(communityId);
    memberPagesSeen_.remove(communityId);
    partialMembers_.remove(communityId);
    wholeAtReady_.remove(communityId);
    emit communitiesChanged();
    emit channelsChanged();
    emit categoriesChanged();
    emit membersChanged();
}

void WorkspaceStore::sendTyping(const QString& channelId) {
    gateway_.send({QStringLiteral("TYPING_START"), QJsonObject{{"channelId", channelId}}});
}

void WorkspaceStore::forgetConversations() {
    ++cacheGeneration_; // answers to requests sent before now are dropped
    // Every channel and DM history is forgotten, and cacheGeneration_ was raised first so answers
    // still in flight find nothing to touch.
    for (const QString& channelId : channelMessages_.keys())
        channelMessages_.forget(channelId);
    for (const QString& conversationId : directMessages_.keys())
        directMessages_.forget(conversationId);
    // fetching_ is emptied before any outcome is failed, so a load started from a finish handler
    // begins a new fetch.
    const auto waiting = std::exchange(fetching_, {});
    for (const auto& calls : waiting)
        for (ApiCall* call : calls)
            finishSoon(call, {false, {}, QStringLiteral("Signed out"), 0});
    // Held events belonged to the dropped fetches and are discarded with them.
    held_.clear();
    stale_.clear();
    noOlder_.clear();
    fetchingOlder_.clear();
}

// --- changes from views ---

void WorkspaceStore::replaceCommunity(const net::Community& community) {
    for (auto& c : communities_) {
        if (c.id == community.id) {
            // The community's counts are kept from the listed entry; an id not listed changes
            // nothing.
            c = community.withCountsOf(c);
            emit communitiesChanged();
            return;
        }
    }
}

void WorkspaceStore::setMemberRoles(const QString& communityId, const QString& userId,
                                    const QStringList& roles) {
    // Every matching entry is updated, and the signal is emitted only when some role list actually
    // differed.
    bool changed = false;
    for (auto& m : members_) {
        if (m.communityId == communityId && m.userId == userId && m.roles != roles) {
            m.roles = roles;
            changed = true;
        }
    }
    if (changed) emit membersChanged();
}

void WorkspaceStore::removeMember(const QString& communityId, const QString& userId) {
    // removeIf returns the number removed, so the signal is emitted only when an entry was
    // removed.
    if (members_.removeIf(
            [&](const auto& m) { return m.communityId == communityId && m.userId == userId; }))
        emit membersChanged();
}

} // namespace tavro::state
