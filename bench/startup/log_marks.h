#pragma once
// Points in a program's start that it announces on its output: the launcher
// polls the program's log for a line holding a text and notes when it came.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavro::bench {

struct LogMark {
    std::string key;  // reported as KEY_s
    std::string text; // a line holding this text marks the point
};

// "KEY:TEXT" as given on the command line; nothing when it has no key or text.
std::optional<LogMark> parseLogMark(const std::string& option);

// Reads the file from `offset` every few milliseconds until a line holding
// `text` is there (answers the time it was seen), the deadline passes or
// `gone()` says the program ended (nothing). `offset` moves past what was read.
std::optional<std::chrono::steady_clock::time_point> waitForLogLine(
    const std::string& path, long& offset, const std::string& text,
    std::chrono::steady_clock::time_point deadline, const std::function<bool()>& gone);

} // namespace tavro::bench
