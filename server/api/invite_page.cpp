/*
 * Renders the browser page for an invite link. It looks up the invite by its normalized code, then
 * the invite's community, and builds escaped markup that it passes to htmlPage.
 */
#include "api/invite_page.h"

#include "api/html_page.h"
#include "api/invite_codes.h"
#include "util/text.h"

namespace tavro::server {

HttpResponse invitePage(ApiDeps& deps, const std::string& rawCode) {
    auto invite = deps.store.findInvite(normalizeInviteCode(rawCode));
    // An invite whose community can no longer be found gets the same 404 page as an unknown code.
    auto community = invite ? deps.store.findCommunity(invite->communityId) : std::nullopt;
    if (!community)
        return textPage(404, "Invite not found",
                        "This invite link is invalid or no longer exists. Ask for a new invite, "
                        "then open Tavro to join.");

    int members = deps.store.memberCount(community->id);
    // The stored code holds only A-Z and 0-9; it is escaped all the same.
    std::string code = escapeHtml(invite->code);
    std::string html = "<p class=\"muted\">You've been invited to join</p><h1>" +
                       escapeHtml(community->name) + "</h1>";
    if (!community->description.empty())
        html += "<p>" + escapeHtml(community->description) + "</p>";
    html += "<p class=\"muted\">" + std::to_string(members) +
            (members == 1 ? " member" : " members") + "</p>";
    // An absent or zero maxUses means no limit here; with maxUses 5 and uses 5, the page shows the
    // used-up notice and no join button.
    if (invite->maxUses && *invite->maxUses > 0 && invite->uses >= *invite->maxUses)
        html += "<p>This invite has reached its limit of uses. Ask for a new invite.</p>";
    else
        html += "<p>Open Tavro to accept this invite.</p>"
                "<a class=\"button\" href=\"tavro://invite/" +
                code +
                "\">Open Tavro</a>"
                "<p class=\"muted\">If the button does nothing, open Tavro and enter the code <b>" +
                code + "</b> under \"Join a Community\".</p>";
    // htmlPage escapes the title itself, so the raw community name is passed here.
    return htmlPage(200, "Invite to " + community->name, html);
}

} // namespace tavro::server
