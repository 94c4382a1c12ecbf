/*
 * Builds complete HTML responses. htmlPage wraps markup from the caller in a fixed page shell with
 * inline styles, and textPage builds that markup from escaped plain text and hands it to htmlPage.
 */
#include "api/html_page.h"

#include "util/text.h"

namespace tavro::server {

HttpResponse htmlPage(int status, const std::string& title, const std::string& mainHtml) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    // The policy blocks scripts, images and outside fetches and allows only the inline style block
    // below; no-store keeps the page out of caches.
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
        "background:#161922;border-radius:12px;text-align:center}h1{font-size:1.4rem}"
        "a.button{display:inline-block;margin-top:.5rem;padding:.6rem 1.2rem;border-radius:8px;"
        "background:#7c5cbf;color:#fff;text-decoration:none;font-weight:bold}"
        ".muted{color:#8b90a0;font-size:.9rem}</style></"
        "head><body><main>" +
        mainHtml + "</main></body></html>\n";
    return response;
}

HttpResponse textPage(int status, const std::string& title, const std::string& text) {
    return htmlPage(status, title,
                    "<h1>" + escapeHtml(title) + "</h1><p>" + escapeHtml(text) + "</p>");
}

} // namespace tavro::server
