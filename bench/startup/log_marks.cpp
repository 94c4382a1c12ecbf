/*
 * Parses KEY:TEXT marks and polls a growing log file for a line holding some text. The caller owns
 * the read position, which advances only past complete lines.
 */
#include "log_marks.h"

#include <fstream>
#include <thread>

namespace tavro::bench {

std::optional<LogMark> parseLogMark(const std::string& option) {
    auto colon = option.find(':');
    // Splits at the first colon only, so "a:b:c" gives key a and text b:c. A missing colon, ":x"
    // and "x:" are rejected.
    if (colon == std::string::npos || colon == 0 || colon + 1 == option.size()) return std::nullopt;
    return LogMark{option.substr(0, colon), option.substr(colon + 1)};
}

std::optional<std::chrono::steady_clock::time_point> waitForLogLine(
    const std::string& path, long& offset, const std::string& text,
    std::chrono::steady_clock::time_point deadline, const std::function<bool()>& gone) {
    for (;;) {
        // The file is reopened on each round, so data appended since the last look is seen.
        std::ifstream in(path, std::ios::binary);
        if (in && in.seekg(offset)) {
            std::string line;
            while (std::getline(in, line)) {
                if (in.eof()) break; // no newline yet: read it again next time
                // A complete line advances the offset by its length plus one for the newline.
                offset += long(line.size()) + 1;
                if (line.find(text) != std::string::npos) return std::chrono::steady_clock::now();
            }
        }
        if (gone() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace tavro::bench
