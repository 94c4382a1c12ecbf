#pragma once
// JSON assembled as text from pieces that were serialised once and kept
// (snapshot blocks), so a large answer never exists as one object tree.
#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavro::server::wire {

// The elements of a JSON array, without the brackets, kept as text.
class JsonList {
public:
    void add(const boost::json::value& element);
    // `elements` is one serialised element or several joined by ","; empty
    // adds nothing.
    void addSerialised(std::string_view elements);
    bool empty() const { return text_.empty(); }
    const std::string& elements() const { return text_; }
    std::string array() const { return "[" + text_ + "]"; }

private:
    std::string text_;
};

// An object of the given fields, each value already serialised JSON.
std::string objectText(const std::vector<std::pair<std::string_view, std::string>>& fields);

// A gateway message as text, {"op": op, "d": d}, from a serialised payload.
std::string frameText(std::string_view op, std::string_view payload);

// A serialised object with more fields added at its end.
std::string withFields(std::string_view object,
                       const std::vector<std::pair<std::string_view, boost::json::value>>& fields);

} // namespace tavro::server::wire
