#pragma once
// Which part of a channel's or conversation's history a request asks for.
#include "util/ids.h"

#include <optional>
#include <string>

namespace tavro::server {

constexpr int kMaxHistoryPage = 100;

struct HistoryPage {
    std::optional<Id> before; // only messages older than this one
    int limit = 0;
};

// Reads `before` (a message id) and `limit` (1 to kMaxHistoryPage;
// `defaultLimit` when absent) from the query and refuses malformed values
// with 400. Whether `before` belongs to the history is the route's check.
HistoryPage historyPage(const std::string& query, int defaultLimit);

} // namespace tavro::server
