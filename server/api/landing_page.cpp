// Pages that users open in a browser from links in mail.
#include "api/api.h"
#include "api/json_body.h"
#include "util/text.h"

namespace tavro::server {
namespace {

HttpResponse page(int status, const std::string& title, const std::string& text) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.headers = {
        {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"}};
    response.body =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
        escapeHtml(title) +
        " — "
        "Tavro</"
        "title><style>body{font-family:sans-serif;background:#0d0f14;color:#e8eaf0;display:flex;"
        "align-items:center;justify-content:center;min-height:100vh;margin:0}main{max-width:28rem;"
        "padding:2rem;"
        "background:#161922;border-radius:12px;text-align:center}h1{font-size:1.4rem}</style></"
        "head><body><main><h1>" +
        escapeHtml(title) + "</h1><p>" + escapeHtml(text) + "</p></main></body></html>\n";
    return response;
}

} // namespace

void addLandingPages(Router& router, ApiDeps& deps) {
    router.add("GET", "/verify-email", Access::Anonymous, [&deps](RequestContext& ctx) {
        auto token = queryValue(ctx.request.query, "token");
        if (token && verifyEmailToken(deps, *token))
            return page(200, "Email verified",
                        "Your email address is verified. Go back to Tavro and sign in.");
        return page(
            400, "Verification failed",
            "This verification link is invalid or has expired. Go back to Tavro and request a new "
            "verification email from the sign-in screen.");
    });
}

} // namespace tavro::server
