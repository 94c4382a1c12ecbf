#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace tavro::server::log {

using Field = std::pair<std::string_view, std::string>;

// One structured line on stderr: time, level, message and key=value fields.
// Never pass secrets (passwords, tokens) as fields.
void write(std::string_view level, std::string_view message,
           std::initializer_list<Field> fields = {});
inline void info(std::string_view message, std::initializer_list<Field> fields = {}) {
    write("info", message, fields);
}
inline void warn(std::string_view message, std::initializer_list<Field> fields = {}) {
    write("warn", message, fields);
}
inline void error(std::string_view message, std::initializer_list<Field> fields = {}) {
    write("error", message, fields);
}

} // namespace tavro::server::log
