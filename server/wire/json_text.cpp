/*
 * Builds JSON answers by joining text that is already serialised, so only keys, op names and added
 * field values are serialised here; each piece passed in must already be valid JSON, since nothing
 * here checks it.
 */
#include "wire/json_text.h"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

namespace tavro::server::wire {
namespace json = boost::json;

namespace {
void appendKey(std::string& out, std::string_view key) {
    // Serialising the key as a JSON string adds its quotes and escapes.
    out += json::serialize(json::string(key));
    out += ':';
}
} // namespace

void JsonList::add(const json::value& element) {
    addSerialised(json::serialize(element));
}

void JsonList::addSerialised(std::string_view elements) {
    if (elements.empty()) return;
    if (!text_.empty()) text_ += ',';
    text_ += elements;
}

std::string objectText(const std::vector<std::pair<std::string_view, std::string>>& fields) {
    std::string out = "{";
    for (const auto& [key, value] : fields) {
        // Anything past the opening brace means a field is already there and needs a comma.
        if (out.size() > 1) out += ',';
        appendKey(out, key);
        out += value;
    }
    return out + "}";
}

std::string frameText(std::string_view op, std::string_view payload) {
    std::string out = "{";
    appendKey(out, "op");
    out += json::serialize(json::string(op));
    out += ',';
    appendKey(out, "d");
    out += payload;
    return out + "}";
}

std::string withFields(std::string_view object,
                       const std::vector<std::pair<std::string_view, json::value>>& fields) {
    std::string out(object.substr(0, object.size() - 1)); // without the closing brace
    // A two-character object such as "{}" has no fields, so the first added one gets no comma;
    // e.g. {"a":1} plus b=2 gives {"a":1,"b":2}.
    bool empty = object.size() <= 2;
    for (const auto& [key, value] : fields) {
        if (!empty) out += ',';
        empty = false;
        appendKey(out, key);
        out += json::serialize(value);
    }
    return out + "}";
}

} // namespace tavro::server::wire
