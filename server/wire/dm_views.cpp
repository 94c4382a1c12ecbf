/*
 * Turns direct-message records into client JSON, reading every user they mention with one store
 * lookup per call and building each object from that map. A user the store does not return is
 * shown as a "Deleted user" author or left out of a participant list.
 */
#include "wire/dm_views.h"

#include "wire/records_json.h"
#include "wire/social_json.h"

#include <boost/json/value.hpp>
#include <map>

namespace tavro::server::wire {
namespace json = boost::json;
namespace {

std::map<Id, UserRecord> usersById(Store& store, const std::vector<Id>& ids) {
    std::map<Id, UserRecord> users;
    // An empty list skips the store call entirely.
    if (ids.empty()) return users;
    for (auto& u : store.findUsers(ids))
        users.emplace(u.id, std::move(u));
    return users;
}

json::object messageWithAuthor(const DmMessageRecord& m, const std::map<Id, UserRecord>& users) {
    auto it = users.find(m.authorId);
    json::value author = it != users.end()
                             ? json::value(authorUser(it->second))
                             : json::value(json::object{{"id", idToString(m.authorId)},
                                                        {"displayName", "Deleted user"}});
    return dmMessage(m, std::move(author));
}

} // namespace

json::array dmMessages(Store& store, const std::vector<DmMessageRecord>& records) {
    std::vector<Id> authorIds;
    for (const auto& m : records)
        authorIds.push_back(m.authorId);
    auto users = usersById(store, authorIds);
    json::array out;
    for (const auto& m : records)
        out.push_back(messageWithAuthor(m, users));
    return out;
}

json::array dmConversations(Store& store, const std::vector<DmConversationSummary>& list,
                            const ShownStatus& shownStatus) {
    std::vector<Id> userIds;
    for (const auto& s : list) {
        userIds.push_back(s.conversation.firstUserId);
        userIds.push_back(s.conversation.secondUserId);
    }
    auto users = usersById(store, userIds);
    json::array out;
    for (const auto& s : list) {
        json::array participants;
        // Participants missing from the store are skipped, so this array can hold fewer than two
        // entries while participantIds in the conversation still names both.
        for (Id id : {s.conversation.firstUserId, s.conversation.secondUserId}) {
            auto it = users.find(id);
            if (it != users.end())
                participants.push_back(dmParticipant(it->second, shownStatus(it->second)));
        }
        json::value last = nullptr;
        // The last message's author is looked up in the same map, which holds only the
        // participants, so an author outside them shows as deleted.
        if (s.lastMessage) last = messageWithAuthor(*s.lastMessage, users);
        out.push_back(dmConversation(s.conversation, std::move(participants), std::move(last)));
    }
    return out;
}

json::object dmConversation(Store& store, const DmConversationSummary& summary,
                            const ShownStatus& shownStatus) {
    // One summary in gives exactly one element out, so at(0) always finds it.
    return dmConversations(store, {summary}, shownStatus).at(0).as_object();
}

} // namespace tavro::server::wire
