#pragma once

// Compact JSON forms of entry records. The full JSON form of a Connection
// writes every member, null ones included; before a record is sent to a
// server, read by a JSON path or shown as raw data, members that carry
// nothing are dropped, while the members a user may have cleared (the keep
// set) survive with their empty value so that the server clears them too.
//
// The work is synchronous: callers on the event loop get their result at
// once. Nothing here throws; a text that cannot be written becomes "{}".

#include "runtime/clock.h"
#include "shared/core/models/schema/record.h"

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace korvane::schema {
class Connection;
}

namespace korvane::helpers {

class MiscHelper {
public:
    MiscHelper() = delete;

    // A Zarvix server's placeholder for a sensitive value the client has not
    // loaded.
    static constexpr std::string_view unsetPlaceholder = "[#XX#]";

    // Whether a member name is in the keep set (133 names).
    static bool isKeptMember(std::string_view name);

    // The record's JSON without its null top-level members; nested records
    // stay as the record writer produced them. An empty object for a record
    // that cannot be written.
    static schema::OrderedJson getCleanConnectionJson(const schema::Connection& connection);
    // The record's JSON text: null top-level members and the null or empty
    // members one level down are dropped unless their name is kept; cleaned
    // nested records follow the other members. With `pruneUnset` (saving to
    // a Zarvix server) placeholders, the two time stamps and empty containers
    // go too, and a password list the user emptied is sent as an empty list.
    static std::string getCleanConnection(const schema::Connection& connection, bool pruneUnset = false);

    // A service record's members: plain JSON values or records. Null members
    // are dropped; each record member becomes its JSON object without its
    // null or empty members, placed after the other members.
    using MapValue = std::variant<schema::OrderedJson, std::shared_ptr<const schema::Record>>;
    using RecordMap = std::vector<std::pair<std::string, MapValue>>;
    static schema::OrderedJson getCleanedJson(const RecordMap& map);

    // Removes, recursively and in place, null members, placeholders and then
    // empty objects and lists (an empty list inside a list stays).
    static void pruneUnsetValues(schema::OrderedJson& value);

    // Waits `duration` on the clock's event loop, then runs `action` when one
    // is given. Completes after the action; a duration of zero or less still
    // resumes from the event loop, never inside the call.
    static QCoro::Task<> sleep(Clock& clock, Clock::Duration duration, std::function<void()> action = {});

    // 16 characters of [a-z0-9], each drawn uniformly by the secure random
    // generator.
    static std::string generateRandomString();
};

}  // namespace korvane::helpers
