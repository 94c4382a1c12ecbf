#pragma once
// Reading request bodies: each accessor refuses a wrong type with a 400 and
// a text naming the field. Absent and null count alike unless stated.
#include <boost/json/object.hpp>
#include <optional>
#include <string>

namespace tavro::server {

// The body as a JSON object; an empty body is an empty object.
boost::json::object parseBodyObject(const std::string& body);

std::optional<std::string> optionalString(const boost::json::object& body, const char* field);
std::string requiredString(const boost::json::object& body, const char* field);
std::optional<bool> optionalBool(const boost::json::object& body, const char* field);
// Absent: nothing; null: a present empty value; text: that text.
std::optional<std::optional<std::string>> nullableString(const boost::json::object& body,
                                                         const char* field);

// One value of an application/x-www-form-urlencoded query, decoded; the
// first when the name repeats. A value that is not valid percent-encoding
// counts as absent.
std::optional<std::string> queryValue(const std::string& query, const std::string& name);
// The same, but a value that is not valid percent-encoding answers 400.
std::optional<std::string> strictQueryValue(const std::string& query, const std::string& name);
// A value that must be a whole number that fits an int (400 naming it
// otherwise); nothing when absent.
std::optional<int> queryWholeNumber(const std::string& query, const std::string& name);

} // namespace tavro::server
