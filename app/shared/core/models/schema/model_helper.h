#pragma once

// Text search over record members.
//
// A member matches a query when its text form, lower-cased code point by code
// point with the locale-independent simple mapping, contains the query
// lower-cased the same way; failing that, when it does so after diacritics are
// removed from the member's side (the query keeps its own). An absent member
// never matches; an empty query matches every present member.
//
// Text forms: a text as it stands; an integer in decimal; a real as the
// shortest decimal that reads back the same, a whole number with ".0"; a
// date-time as "2024-05-01 13:45:00.000" (microsecond digits when not zero,
// "Z" for UTC); a list as "[a, b]"; a kept JSON value as its text, number,
// true/false, "[...]" or "{key: value, ...}"; null as "null".

#include "shared/core/models/schema/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane::schema {

class ModelHelper {
public:
    // Whether `memberText` (a member's text form, or nothing when the member
    // is absent) matches `query`.
    static bool searchInProperty(std::optional<std::string_view> memberText, std::string_view query);
    // The same for a value of any kind in its JSON form; null or nullptr is
    // an absent value.
    static bool searchInProperty(const OrderedJson* value, std::string_view query);

    // The text form of member `index` of `record`; nothing when it is unset.
    static std::optional<std::string> textForm(const Record& record, std::size_t index);
    static std::string textForm(const OrderedJson& value);
};

}  // namespace korvane::schema
