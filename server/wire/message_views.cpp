/*
 * Renders channel messages to client JSON in batched phases: fetch the answered messages, fetch
 * the users authoring either set, then fetch all reactions, before one pass builds each message.
 * Lookups go through maps keyed by id, so records the store does not return fall back to
 * placeholders or null rather than failing.
 */
#include "wire/message_views.h"

#include "util/clock.h"
#include "wire/records_json.h"

#include <boost/json/value.hpp>
#include <map>

namespace tavro::server::wire {
namespace json = boost::json;

json::array messages(Store& store, const std::vector<MessageRecord>& records) {
    std::vector<Id> ids;
    std::vector<Id> replyIds;
    for (const auto& m : records) {
        ids.push_back(m.id);
        if (m.replyToId) replyIds.push_back(*m.replyToId);
    }
    std::map<Id, MessageRecord> replies;
    // Only the answered messages are fetched and they are not expanded further, so a reply summary
    // carries no reply of its own.
    if (!replyIds.empty())
        for (auto& r : store.findMessages(replyIds))
            replies.emplace(r.id, std::move(r));

    std::vector<Id> authorIds;
    for (const auto& m : records)
        authorIds.push_back(m.authorId);
    for (const auto& [_, r] : replies)
        authorIds.push_back(r.authorId);
    std::map<Id, UserRecord> authors;
    for (auto& u : store.findUsers(authorIds))
        authors.emplace(u.id, std::move(u));

    // message id -> reactions in the order each emoji first appeared.
    std::map<Id, json::array> reactions;
    // Emoji entries are found by a linear search of the message's list, so their order follows the
    // order reactionsOf returns the rows, and each row adds its user id to the matching entry.
    for (const auto& r : store.reactionsOf(ids)) {
        json::array& list = reactions[r.messageId];
        json::object* entry = nullptr;
        for (auto& item : list)
            if (item.as_object().at("emoji").as_string() == r.emoji) entry = &item.as_object();
        if (!entry) {
            list.push_back(json::object{{"emoji", r.emoji}, {"userIds", json::array{}}});
            entry = &list.back().as_object();
        }
        entry->at("userIds").as_array().emplace_back(idToString(r.userId));
    }

    auto authorOf = [&](Id id) -> json::value {
        auto it = authors.find(id);
        if (it == authors.end())
            return json::object{{"id", idToString(id)}, {"displayName", "Deleted user"}};
        return authorUser(it->second);
    };

    json::array out;
    for (const auto& m : records) {
        json::value replyTo = nullptr;
        if (m.replyToId) {
            auto it = replies.find(*m.replyToId);
            // An answered message the store did not return leaves replyTo null while replyToId
            // still carries the id.
            if (it != replies.end())
                replyTo = json::object{{"id", idToString(it->second.id)},
                                       {"content", it->second.content},
                                       {"author", authorOf(it->second.authorId)}};
        }
        auto rx = reactions.find(m.id);
        out.push_back(json::object{
            {"id", idToString(m.id)},
            {"channelId", idToString(m.channelId)},
            {"authorId", idToString(m.authorId)},
            {"author", authorOf(m.authorId)},
            {"content", m.content},
            {"createdAt", formatInstant(m.createdAt)},
            {"editedAt",
             m.editedAt ? json::value(formatInstant(*m.editedAt)) : json::value(nullptr)},
            {"reactions", rx != reactions.end() ? std::move(rx->second) : json::array{}},
            {"replyTo", std::move(replyTo)},
            {"replyToId",
             m.replyToId ? json::value(idToString(*m.replyToId)) : json::value(nullptr)}});
    }
    return out;
}

json::object message(Store& store, const MessageRecord& record) {
    // The single record's object is moved out of the temporary array instead of copied.
    return std::move(messages(store, {record}).at(0).as_object());
}

} // namespace tavro::server::wire
