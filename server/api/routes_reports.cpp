// Reports of users and messages, kept for the server's operators.
#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "util/clock.h"
#include "util/text.h"

#include <boost/json/object.hpp>

namespace tavro::server {
namespace json = boost::json;
namespace {

std::string limitedText(std::string text, const char* field, std::size_t limit, bool required) {
    if (required && text.empty())
        throw badRequest(std::string("Field '") + field + "' is required");
    if (utf8Length(text).value_or(limit + 1) > limit)
        throw badRequest(std::string("Field '") + field + "' must be at most " +
                         std::to_string(limit) + " characters");
    return text;
}

// Fills in the report's target. The reported user must exist; a reported
// message must be one the reporter can see (a member of its community), and
// the report keeps its author and text as they are now. Anything else is
// unknown.
void setTarget(Store& store, ReportRecord& report, const std::string& idText) {
    auto id = parseId(idText);
    if (report.targetType == "user") {
        if (!id || !store.findUser(*id)) throw notFound("User not found");
        report.targetId = *id;
        return;
    }
    auto message = id ? store.findMessage(*id) : std::nullopt;
    auto channel = message ? store.findChannel(message->channelId) : std::nullopt;
    if (!channel || !store.findMember(channel->communityId, report.reporterId))
        throw notFound("Message not found");
    report.targetId = message->id;
    report.messageAuthorId = message->authorId;
    report.messageContent = message->content;
}

} // namespace

void addReportRoutes(Router& router, ApiDeps& deps) {
    router.add("POST", "/api/reports", Access::Authenticated, [&deps](RequestContext& ctx) {
        ReportRecord report;
        report.targetType = requiredString(ctx.body, "targetType");
        if (report.targetType != "user" && report.targetType != "message")
            throw badRequest("Field 'targetType' must be \"user\" or \"message\"");
        std::string targetText = requiredString(ctx.body, "targetId");
        report.reason = limitedText(trim(requiredString(ctx.body, "reason")), "reason", 200, true);
        report.details =
            limitedText(optionalString(ctx.body, "details").value_or(""), "details", 2000, false);
        report.reporterId = ctx.me().id;
        setTarget(deps.store, report, targetText);
        report.id = deps.ids.next();
        report.createdAt = nowMillis();
        deps.store.createReport(report);
        return jsonResponse(201, json::object{});
    });
}

} // namespace tavro::server
