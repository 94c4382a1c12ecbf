/*
 * Reads request input for handlers. The body is parsed once into an object, typed accessors pull
 * fields from it and throw a 400 that names the field, and the query helpers split a urlencoded
 * query and percent-decode its values.
 */
#include "api/json_body.h"

#include "api/api_error.h"
#include "util/text.h"

#include <boost/json/parse.hpp>
#include <charconv>

namespace tavro::server {
namespace json = boost::json;

json::object parseBodyObject(const std::string& body) {
    // An empty body becomes an empty object, so routes without a body pass this step; any required
    // field then fails as absent.
    if (body.empty()) return {};
    boost::system::error_code ec;
    json::value value = json::parse(body, ec);
    if (ec) throw badRequest("Malformed JSON body");
    if (!value.is_object()) throw badRequest("Request body must be a JSON object");
    // Moving out of the parsed value avoids copying the object.
    return std::move(value.as_object());
}

namespace {
const json::value* present(const json::object& body, const char* field) {
    const json::value* v = body.if_contains(field);
    // An explicit null is treated like a missing key, so the optional accessors return nothing for
    // {"name": null}.
    return v && !v->is_null() ? v : nullptr;
}
} // namespace

std::optional<std::string> optionalString(const json::object& body, const char* field) {
    const json::value* v = present(body, field);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw badRequest(std::string("Field '") + field + "' must be a string");
    return std::string(v->as_string());
}

std::string requiredString(const json::object& body, const char* field) {
    auto value = optionalString(body, field);
    if (!value) throw badRequest(std::string("Field '") + field + "' is required");
    return *value;
}

std::optional<bool> optionalBool(const json::object& body, const char* field) {
    const json::value* v = present(body, field);
    if (!v) return std::nullopt;
    if (!v->is_bool()) throw badRequest(std::string("Field '") + field + "' must be true or false");
    return v->as_bool();
}

std::optional<std::optional<std::string>> nullableString(const json::object& body,
                                                         const char* field) {
    // Unlike present(), this keeps null apart from absence, so a caller can clear a value by
    // sending null and leave it unchanged by leaving the field out.
    const json::value* v = body.if_contains(field);
    if (!v) return std::nullopt;
    if (v->is_null()) return std::optional<std::string>();
    if (!v->is_string())
        throw badRequest(std::string("Field '") + field + "' must be a string or null");
    return std::optional<std::string>(std::string(v->as_string()));
}

namespace {
// The first value named `name`, still percent-encoded ("+" already a blank).
std::optional<std::string> encodedQueryValue(const std::string& query, const std::string& name) {
    std::size_t start = 0;
    // The `<=` lets a trailing empty segment be checked; for "a=1&" the loop visits "a=1" and then
    // "".
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        std::size_t eq = pair.find('=');
        // A pair without "=" has eq as npos, so the whole pair is the key and the value is empty:
        // "flag" yields "".
        std::string key = pair.substr(0, eq);
        if (key == name) {
            std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
            for (char& c : raw)
                if (c == '+') c = ' ';
            return raw;
        }
        start = end + 1;
    }
    return std::nullopt;
}
} // namespace

std::optional<std::string> queryValue(const std::string& query, const std::string& name) {
    auto raw = encodedQueryValue(query, name);
    // A failed decode becomes absent rather than an error, so a garbled value looks the same as no
    // value.
    return raw ? percentDecode(*raw) : std::nullopt;
}

std::optional<std::string> strictQueryValue(const std::string& query, const std::string& name) {
    auto raw = encodedQueryValue(query, name);
    if (!raw) return std::nullopt;
    auto decoded = percentDecode(*raw);
    if (!decoded) throw badRequest("Query value '" + name + "' is not valid percent-encoding");
    return decoded;
}

std::optional<int> queryWholeNumber(const std::string& query, const std::string& name) {
    auto text = strictQueryValue(query, name);
    if (!text) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars must consume the whole text: "12" gives 12, while "12x", "+5", "" and
    // "99999999999" are all refused.
    if (text->empty() || ec != std::errc() || end != text->data() + text->size())
        throw badRequest("Query value '" + name + "' must be a whole number");
    return value;
}

} // namespace tavro::server
