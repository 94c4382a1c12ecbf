/*
 * Turns a request's query string into a HistoryPage and throws a 400 for any malformed or
 * out-of-range value.
 */
#include "api/history_page.h"

#include "api/api_error.h"
#include "api/json_body.h"

namespace tavro::server {

HistoryPage historyPage(const std::string& query, int defaultLimit) {
    HistoryPage page;
    if (auto before = strictQueryValue(query, "before")) {
        page.before = parseId(*before);
        if (!page.before) throw badRequest("Query value 'before' must be a message id");
    }
    page.limit = defaultLimit;
    if (auto limit = queryWholeNumber(query, "limit")) {
        // With kMaxHistoryPage at 100, "limit=0" and "limit=101" are refused while "limit=100"
        // passes; when limit is absent, defaultLimit is used without this check.
        if (*limit < 1 || *limit > kMaxHistoryPage)
            throw badRequest("Query value 'limit' must be from 1 to " +
                             std::to_string(kMaxHistoryPage));
        page.limit = *limit;
    }
    return page;
}

} // namespace tavro::server
