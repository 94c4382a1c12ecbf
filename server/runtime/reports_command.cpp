#include "runtime/reports_command.h"

#include "store/store.h"
#include "util/clock.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavro::server {
namespace {

// User text made safe for a terminal: control characters (C0, DEL, C1) and
// bytes that are not UTF-8 become visible escapes, so no report can move the
// cursor, clear the screen or retitle the window. Backslashes are doubled so
// that an escape in the output always means one.
std::string terminalSafe(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    auto escapeByte = [](std::string& out, unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            escapeByte(out, c);
        } else if (c >= 0x80) {
            // The length of a well-formed sequence, or 0.
            std::size_t length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
            bool valid = length > 0 && i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k)
                valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (valid) {
                auto second = static_cast<unsigned char>(text[i + 1]);
                if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
                    (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
                    valid = false; // overlong, surrogate or beyond U+10FFFF
                if (c == 0xC2 && second <= 0x9F) valid = false; // C1 control
            }
            if (!valid) {
                escapeByte(out, c);
                ++i;
                continue;
            }
            out.append(text.substr(i, length));
            i += length;
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

std::string userLine(Store& store, Id id) {
    auto user = store.findUser(id);
    std::string name = user ? std::string("@").append(terminalSafe(user->username)) : "(deleted user)";
    return name + " (id " + idToString(id) + ")";
}

void printReport(Store& store, const ReportRecord& report) {
    std::printf("Report %s at %s\n", idToString(report.id).c_str(),
                formatInstant(report.createdAt).c_str());
    std::printf("  reporter: %s\n", userLine(store, report.reporterId).c_str());
    if (report.targetType == "message") {
        std::printf("  target:   message %s\n", idToString(report.targetId).c_str());
        auto message = store.findMessage(report.targetId);
        // The text as reported; older reports kept none and show today's.
        std::optional<Id> authorId = report.messageAuthorId;
        std::optional<std::string> content = report.messageContent;
        if (!content && message) {
            authorId = message->authorId;
            content = message->content;
        }
        if (authorId) std::printf("  author:   %s\n", userLine(store, *authorId).c_str());
        if (content) std::printf("  content:  %s\n", terminalSafe(*content).c_str());
        if (!message)
            std::printf("  now:      (message deleted)\n");
        else if (content && message->content != *content)
            std::printf("  now:      %s (edited since)\n", terminalSafe(message->content).c_str());
    } else {
        std::printf("  target:   user %s\n", userLine(store, report.targetId).c_str());
    }
    std::printf("  reason:   %s\n", terminalSafe(report.reason).c_str());
    std::printf("  details:  %s\n\n", terminalSafe(report.details).c_str());
}

} // namespace

int printReports(const Config& config) {
    // Listing never creates a database: a mistyped --data is an error.
    if (config.database.empty() &&
        !std::filesystem::exists(std::filesystem::path(config.dataDir) / "tavro.db"))
        throw std::runtime_error("no database in " + config.dataDir);
    auto store = openStore(config.database, config.dataDir);
    auto reports = store->listReports();
    if (reports.empty()) std::printf("No reports.\n");
    for (const auto& report : reports)
        printReport(*store, report);
    std::fflush(stdout);
    return 0;
}

} // namespace tavro::server
