// Direct messages. Two users who share a community may open a conversation
// and write in it; a conversation that exists stays readable to both after
// they no longer share one, but nobody can write in it then.
#include "api/api.h"
#include "api/api_error.h"
#include "api/history_page.h"
#include "api/message_content.h"
#include "store/dm_conversation_key.h"
#include "util/clock.h"
#include "wire/dm_views.h"

#include <boost/json/object.hpp>
#include <set>

namespace tavro::server {
namespace json = boost::json;
namespace {

// The other participant: 404 when unknown (or not a number), 400 for oneself.
UserRecord requirePeer(Store& store, const std::string& idText, Id me) {
    auto id = parseId(idText);
    auto peer = id ? store.findUser(*id) : std::nullopt;
    if (!peer) throw notFound("User not found");
    if (peer->id == me) throw badRequest("You cannot send direct messages to yourself");
    return *peer;
}

// Collects the caller's community ids in a set, then scans the peer's communities and returns at
// the first shared one. A user with no communities is always refused with 403.
void requireSharedCommunity(Store& store, Id me, Id peer) {
    std::set<Id> mine;
    for (const auto& c : store.communitiesOfUser(me))
        mine.insert(c.id);
    for (const auto& c : store.communitiesOfUser(peer))
        if (mine.count(c.id)) return;
    throw forbidden("You can only message people who share a community with you");
}

} // namespace

void addDmRoutes(Router& router, ApiDeps& deps) {
    wire::ShownStatus shown = [&deps](const UserRecord& u) { return deps.hub.shownStatus(u); };

    router.add(
        "GET", "/api/dms/{userId}", Access::Authenticated, [&deps, shown](RequestContext& ctx) {
            Id me = ctx.me().id;
            UserRecord peer = requirePeer(deps.store, ctx.param("userId"), me);
            auto conversation = deps.store.findDmConversation(dmConversationKey(me, peer.id));
            if (!conversation) requireSharedCommunity(deps.store, me, peer.id);
            // Refused input opens no conversation.
            HistoryPage page = historyPage(ctx.request.query, deps.settings.historyLimit);
            // When no conversation exists yet, any 'before' value is refused. This check runs
            // before ensureDmConversation, so a refused request creates nothing.
            if (page.before) {
                auto older = deps.store.findDmMessage(*page.before);
                if (!conversation || !older || older->conversationKey != conversation->key)
                    throw badRequest("Query value 'before' names no message of this conversation");
            }
            if (!conversation)
                conversation = deps.store.ensureDmConversation(me, peer.id, nowMillis());
            auto messages = deps.store.latestDmMessages(conversation->key, page.limit, page.before);
            // The conversation's own latest message, also when the page is an older one.
            auto newest = page.before
                              ? deps.store.latestDmMessages(conversation->key, 1, std::nullopt)
                              : messages;
            DmConversationSummary summary{*conversation, std::nullopt};
            // The last element is taken as the latest message, so the store's lists run from
            // oldest to newest.
            if (!newest.empty()) summary.lastMessage = newest.back();
            return jsonResponse(
                200, json::object{{"conv", wire::dmConversation(deps.store, summary, shown)},
                                  {"messages", wire::dmMessages(deps.store, messages)}});
        });

    router.add("POST", "/api/dms/{userId}", Access::Authenticated,
               [&deps, shown](RequestContext& ctx) {
                   Id me = ctx.me().id;
                   UserRecord peer = requirePeer(deps.store, ctx.param("userId"), me);
                   requireSharedCommunity(deps.store, me, peer.id);
                   DmMessageRecord message;
                   message.content = messageContent(ctx.body);
                   message.createdAt = nowMillis();
                   DmConversationRecord conversation =
                       deps.store.ensureDmConversation(me, peer.id, message.createdAt);
                   message.id = deps.ids.next();
                   message.conversationKey = conversation.key;
                   message.authorId = me;
                   deps.store.createDmMessage(message);
                   // The message's wire form is built once and used both in the event to both
                   // participants and in the 201 response.
                   json::object record = wire::dmMessages(deps.store, {message}).at(0).as_object();
                   deps.hub.sendToUsers(
                       {me, peer.id}, "DM_MESSAGE_CREATE",
                       {{"conv", wire::dmConversation(deps.store, {conversation, message}, shown)},
                        {"message", record}});
                   return jsonResponse(201, record);
               });
}

} // namespace tavro::server
