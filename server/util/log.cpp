/*
 * Formats one log record as a single text line and writes it to stderr; the message and every
 * field value go through the same quoting, so no value can split the line or end its quotes early.
 */
#include "util/log.h"

#include "util/clock.h"

#include <cstdio>

namespace tavro::server::log {
namespace {

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Control bytes such as newline or tab become a space, which keeps each record on one
            // line.
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

void write(std::string_view level, std::string_view message, std::initializer_list<Field> fields) {
    std::string line = "ts=" + formatInstant(nowMillis());
    line += " level=";
    line += level;
    line += " msg=";
    appendQuoted(line, message);
    for (const auto& [key, value] : fields) {
        line += ' ';
        line += key;
        line += '=';
        appendQuoted(line, value);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace tavro::server::log
