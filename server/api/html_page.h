#pragma once
// Small self-contained HTML pages that users open in a browser: no scripts,
// no outside resources, the server's colours.
#include "api/http_types.h"

#include <string>

namespace tavro::server {

// `mainHtml` is markup the caller built, every piece of text in it escaped.
HttpResponse htmlPage(int status, const std::string& title, const std::string& mainHtml);
// A page with the title as its heading and one paragraph of plain text.
HttpResponse textPage(int status, const std::string& title, const std::string& text);

} // namespace tavro::server
