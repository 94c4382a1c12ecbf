#pragma once
#include "api/http_types.h"
#include "gateway/hub.h"
#include "mail/mailer.h"
#include "store/store.h"
#include "util/ids.h"

#include <boost/json/object.hpp>
#include <map>
#include <optional>
#include <string>

namespace tavro::server {

struct ApiSettings {
    std::string publicOrigin; // e.g. "http://127.0.0.1:4000", no trailing "/"
    int historyLimit = 1000;
    std::string dataDir;  // uploads live in its "uploads" folder
    bool mediaConfigured = false;
    std::string mediaKey; // media server API key and secret for access tokens
    std::string mediaSecret;
    bool mailToOutbox = true;
    bool rateLimits = true;
};

// What the route handlers share.
struct ApiDeps {
    Store& store;
    Mailer& mailer;
    Hub& hub;
    IdGenerator& ids;
    ApiSettings settings;
};

// One request on its way through a handler.
struct RequestContext {
    const HttpRequest& request;
    std::map<std::string, std::string> params; // path parameters, decoded
    boost::json::object body;
    std::optional<UserRecord> user; // set on authenticated routes

    const UserRecord& me() const { return *user; }
    const std::string& param(const std::string& name) const { return params.at(name); }
};

// Community access checks shared by the community and channel routes.
struct MemberAccess {
    CommunityRecord community;
    MemberRecord member;
};
// 404 when the community does not exist, 403 when the user is no member.
MemberAccess requireMember(Store& store, const std::string& communityIdText, Id userId);
struct ChannelAccess {
    ChannelRecord channel;
    CommunityRecord community;
    MemberRecord member;
};
ChannelAccess requireChannelMember(Store& store, const std::string& channelIdText, Id userId);

HttpResponse jsonResponse(int status, const boost::json::value& body);
HttpResponse errorResponse(int status, const std::string& text);

} // namespace tavro::server
