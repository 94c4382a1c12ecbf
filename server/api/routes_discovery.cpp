// Discovery: public communities by a case-insensitive search of name and
// description, page by page.
#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "wire/social_json.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace tavro::server {
namespace json = boost::json;
namespace {

// The page size defaults to 12. A limit outside 1 to 50 is clamped rather than refused: 0 becomes
// 1 and 200 becomes 50.
constexpr int kDefaultLimit = 12;
constexpr int kMaxLimit = 50;
// Keeps page × limit within the store's offset range.
constexpr int kMaxPage = 10'000'000;

} // namespace

void addDiscoveryRoutes(Router& router, ApiDeps& deps) {
    router.add("GET", "/api/discovery", Access::Authenticated, [&deps](RequestContext& ctx) {
        const std::string& query = ctx.request.query;
        std::string q = queryValue(query, "q").value_or("");
        // page is refused outside 0 to 10,000,000. The largest offset, 10,000,000 × 50 =
        // 500,000,000, still fits an int.
        int page = queryWholeNumber(query, "page").value_or(0);
        if (page < 0 || page > kMaxPage)
            throw badRequest("Query value 'page' must be a whole number from 0");
        int limit =
            std::clamp(queryWholeNumber(query, "limit").value_or(kDefaultLimit), 1, kMaxLimit);
        // The offset skips page × limit entries; for example page 2 with limit 12 skips 24. total
        // counts all matches, for paging.
        DiscoveryPage found = deps.store.discoverCommunities(q, page * limit, limit);
        json::array communities;
        for (const auto& entry : found.entries)
            communities.push_back(wire::discoveryEntry(entry));
        return jsonResponse(
            200, json::object{{"communities", std::move(communities)}, {"total", found.total}});
    });
}

} // namespace tavro::server
