// Pages that users open in a browser from links in mail.
#include "api/api.h"
#include "api/html_page.h"
#include "api/json_body.h"

namespace tavro::server {
// Registers the anonymous GET /verify-email page that a mailed verification link opens.
void addLandingPages(Router& router, ApiDeps& deps) {
    router.add("GET", "/verify-email", Access::Anonymous, [&deps](RequestContext& ctx) {
        // queryValue treats a badly encoded token as absent, so the request falls through to the
        // failure page instead of a JSON 400.
        auto token = queryValue(ctx.request.query, "token");
        if (token && verifyEmailToken(deps, *token))
            return textPage(200, "Email verified",
                            "Your email address is verified. Go back to Tavro and sign in.");
        // Missing and rejected tokens share one page.
        return textPage(
            400, "Verification failed",
            "This verification link is invalid or has expired. Go back to Tavro and request a new "
            "verification email from the sign-in screen.");
    });
}

} // namespace tavro::server
