// Channel messages and reactions.
#include "api/api.h"
#include "api/api_error.h"
#include "api/history_page.h"
#include "api/json_body.h"
#include "api/message_content.h"
#include "api/permissions.h"
#include "util/clock.h"
#include "util/text.h"
#include "wire/message_views.h"

#include <boost/json/object.hpp>

namespace tavro::server {
namespace json = boost::json;
namespace {

// Parses the path id and looks the message up; an unparsable id, an unknown id and a message from
// another channel all end in the same 404, so the answer never shows whether the id exists in some
// other channel.
MessageRecord requireMessage(Store& store, const ChannelRecord& channel,
                             const std::string& idText) {
    auto id = parseId(idText);
    auto message = id ? store.findMessage(*id) : std::nullopt;
    if (!message || message->channelId != channel.id) throw notFound("Message not found");
    return *message;
}

// An emoji as it arrives in the path: a short run of printable text.
std::string reactionEmoji(const std::string& raw) {
    // Starts with these checks: the text is non-empty, at most 64 bytes (size counts bytes, not
    // characters) and valid UTF-8. The loop below then rejects every byte at or below 0x20, space
    // included, and DEL. A multi-byte UTF-8 character has bytes above 0x7F, so it passes: a 4-byte
    // emoji is accepted and "a b" is refused.
    bool printable = !raw.empty() && raw.size() <= 64 && utf8Length(raw).has_value();
    for (char c : raw)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) printable = false;
    if (!printable) throw badRequest("Invalid emoji");
    return raw;
}

// Every id in the event goes out as a string through idToString, like the ids in the message
// records.
json::object reactionEvent(const ChannelRecord& channel, const MessageRecord& message, Id userId,
                           const std::string& emoji) {
    return {{"channelId", idToString(channel.id)},
            {"messageId", idToString(message.id)},
            {"userId", idToString(userId)},
            {"emoji", emoji}};
}

} // namespace

// The handlers capture deps by reference, so deps must outlive the router. Every route begins with
// requireChannelMember, whose result supplies the channel and community used after it.
void addMessageRoutes(Router& router, ApiDeps& deps) {
    router.add(
        "GET", "/api/channels/{channelId}/messages", Access::Authenticated,
        [&deps](RequestContext& ctx) {
            auto access = requireChannelMember(deps.store, ctx.param("channelId"), ctx.me().id);
            // Paging values come from the query string, with the configured history limit passed
            // in.
            HistoryPage page = historyPage(ctx.request.query, deps.settings.historyLimit);
            // A 'before' cursor must name a message of this same channel. Any other value answers
            // 400 rather than an empty page.
            if (page.before) {
                auto older = deps.store.findMessage(*page.before);
                if (!older || older->channelId != access.channel.id)
                    throw badRequest("Query value 'before' names no message of this channel");
            }
            auto records = deps.store.latestMessages(access.channel.id, page.limit, page.before);
            return jsonResponse(200, wire::messages(deps.store, records));
        });

    router.add("POST", "/api/channels/{channelId}/messages", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access =
                       requireChannelMember(deps.store, ctx.param("channelId"), ctx.me().id);
                   // The body is checked before the channel type, so a bad body is reported even
                   // when the channel is a voice channel.
                   MessageRecord message;
                   message.content = messageContent(ctx.body);
                   if (access.channel.type == "voice")
                       throw badRequest("Messages cannot be sent in voice channels");
                   // A reply target is optional. When one is given, an unparsable, unknown or
                   // other-channel target gives the same 400.
                   if (auto replyText = optionalString(ctx.body, "replyToId")) {
                       auto replyId = parseId(*replyText);
                       auto target = replyId ? deps.store.findMessage(*replyId) : std::nullopt;
                       if (!target || target->channelId != access.channel.id)
                           throw badRequest("The message you are replying to does not exist");
                       message.replyToId = target->id;
                   }
                   // Id, channel, author and time are set by the server only after every check has
                   // passed, so a rejected request takes no id.
                   message.id = deps.ids.next();
                   message.channelId = access.channel.id;
                   message.authorId = ctx.me().id;
                   message.createdAt = nowMillis();
                   deps.store.createMessage(message);
                   // One JSON record is both broadcast and returned. The broadcast goes to the
                   // whole community, not just the channel.
                   json::object record = wire::message(deps.store, message);
                   deps.hub.sendToCommunity(access.community.id, "MESSAGE_CREATE", record);
                   return jsonResponse(201, record);
               });

    router.add("PATCH", "/api/channels/{channelId}/messages/{messageId}", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access =
                       requireChannelMember(deps.store, ctx.param("channelId"), ctx.me().id);
                   MessageRecord message =
                       requireMessage(deps.store, access.channel, ctx.param("messageId"));
                   // Only the author may edit. No permission overrides this, unlike deletion.
                   if (message.authorId != ctx.me().id)
                       throw forbidden("You can only edit your own messages");
                   message.content = messageContent(ctx.body);
                   message.editedAt = nowMillis();
                   // The stored edit and the broadcast record both use the same editedAt value,
                   // set on the local copy.
                   deps.store.updateMessageContent(message.id, message.content, *message.editedAt);
                   json::object record = wire::message(deps.store, message);
                   deps.hub.sendToCommunity(access.community.id, "MESSAGE_UPDATE", record);
                   return jsonResponse(200, record);
               });

    router.add("DELETE", "/api/channels/{channelId}/messages/{messageId}", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access =
                       requireChannelMember(deps.store, ctx.param("channelId"), ctx.me().id);
                   MessageRecord message =
                       requireMessage(deps.store, access.channel, ctx.param("messageId"));
                   // Authors can always delete their own messages. Anyone else needs
                   // ManageMessages in this channel's community.
                   if (message.authorId != ctx.me().id)
                       requirePermission(deps.store, access, perm::ManageMessages,
                                         "You do not have permission to delete this message");
                   deps.store.deleteMessage(message.id);
                   // The delete event carries only the two ids, because the message is gone.
                   deps.hub.sendToCommunity(access.community.id, "MESSAGE_DELETE",
                                            {{"id", idToString(message.id)},
                                             {"channelId", idToString(access.channel.id)}});
                   return jsonResponse(200, json::object{});
               });

    // Adding and removing share everything but the store call and the event.
    auto react = [&deps](RequestContext& ctx, bool add) {
        auto access = requireChannelMember(deps.store, ctx.param("channelId"), ctx.me().id);
        MessageRecord message = requireMessage(deps.store, access.channel, ctx.param("messageId"));
        std::string emoji = reactionEmoji(ctx.param("emoji"));
        // The boolean from the store decides whether an event goes out. Either way the answer is
        // 200 with an empty object.
        bool changed = add ? deps.store.addReaction(message.id, emoji, ctx.me().id)
                           : deps.store.removeReaction(message.id, emoji, ctx.me().id);
        if (changed)
            deps.hub.sendToCommunity(access.community.id, add ? "REACTION_ADD" : "REACTION_REMOVE",
                                     reactionEvent(access.channel, message, ctx.me().id, emoji));
        return jsonResponse(200, json::object{});
    };
    // Both methods share one path, and the emoji is its last segment.
    const std::string reactionPath =
        "/api/channels/{channelId}/messages/{messageId}/reactions/{emoji}";
    // Each handler holds its own copy of react, which keeps only a reference to deps.
    router.add("POST", reactionPath, Access::Authenticated,
               [react](RequestContext& ctx) { return react(ctx, true); });
    router.add("DELETE", reactionPath, Access::Authenticated,
               [react](RequestContext& ctx) { return react(ctx, false); });
}

} // namespace tavro::server
