#pragma once

// Label keys of entry types and sub-types. Views pass a key through Translate;
// an unknown member never fails, it ends in a fallback key.
//
// Whether "lbl" + a name is a translated key is asked of the current
// language (appLocalizations_TranslationExist, false before the main window
// installed its catalogue); the overloads taking a TranslationExists let a
// caller or a test decide instead.

#include "schema/records/connection.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::helpers {

using TranslationExists = std::function<bool(std::string_view key)>;
using LabelMap = std::map<std::string_view, std::string_view, std::less<>>;

class ConnectionTypeResolverHelper {
public:
    ConnectionTypeResolverHelper() = delete;

    // The fixed rows of the data-entry and connection-type keys; none for a
    // member without a row.
    static std::optional<std::string> dataEntryTypeResourceKey(schema::DataEntryConnectionType type);
    static std::optional<std::string> connectionTypeResourceKey(std::optional<schema::ConnectionType> type);

    // The key of an entry's type and sub-type; the empty text when the name
    // it settles on is empty, never none.
    static std::string getConnectionTypeLabel(const schema::Connection& connection);
    static std::string getConnectionTypeLabel(const schema::Connection& connection, const TranslationExists& exists);

    // (a) no or an empty name: ""; (b) the map's key for the name; (c) "lbl" +
    // name when that is translated; (d) the name.
    static std::string getLabelWithFallback(std::optional<std::string_view> name, const LabelMap& map,
                                            const TranslationExists& exists);

    // One fixed key per entry type; none and Undefined give "lblUnknown".
    static std::string getCanonicalConnectionTypeKey(std::optional<schema::ConnectionType> type);
    static std::string getCanonicalConnectionTypeKey(std::optional<schema::ConnectionType> type,
                                                     const TranslationExists& exists);

    // The key of a Zarvix summary (its JSON object) by its "connectionSubType";
    // for "Custom", its data's "providerTemplateName" text as it stands.
    static std::string getConnectionTypeLabelFromPartialConnection(const nlohmann::json* summary);
};

}  // namespace korvane::helpers
