#pragma once

// Small operations on entries that several views share: the sub-type text
// and the fixed English type label, the short description a Zarvix
// favourite stores, the launch mode of a double-click, the types hidden from
// the new-entry selector, the one-line subtitle of entry lists, the choices
// of a password expiration and the telemetry of an entry action.

#include "schema/records/base_connection_info.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/custom_field_entity.h"
#include "shared/core/database/space_rows.h"
#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/helpers/telemetry/open_search.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace korvane {
class PreferenceStore;
}

namespace korvane::helpers {

// Where a launched entry opens.
enum class StartDirectly { ORVX, Launcher, InApp, Web };

class EntryHelper {
public:
    // Translates a key (Translate in the application).
    using TranslateFunction = std::function<std::string(std::string_view key)>;
    // The display name of an entry type with an optional data-entry kind
    // (the entry-type definitions of the new-entry forms).
    using TypeDisplayName = std::function<std::string(std::optional<schema::ConnectionType> type,
                                                      std::optional<schema::DataEntryConnectionType> dataEntryKind)>;

    // The translated sub-type text: a shortcut, a credential kind, a folder
    // (the favourites folder by its two words), else the type's display name.
    static std::string getSubtype(const models::DecryptedEntry& entry, const TranslateFunction& translate,
                                  const TypeDisplayName& displayName);
    // The fixed English label used by telemetry; never translated.
    static std::string getEntryTypeLabel(const models::DecryptedEntry& entry);

    // The short description of an entry that a Zarvix favourite stores.
    static schema::BaseConnectionInfo BaseConnectionInfoFromFavoritePayload(const schema::Connection& connection);
    // The same from a Zarvix summary (its JSON object).
    static schema::BaseConnectionInfo PamBaseConnectionInfoFromFavoritePayload(const nlohmann::json& summary);

    // (target, launch directly): the space row's values first, else the
    // global preferences (reloaded first).
    using SpaceRow = std::variant<std::monostate, registry::BusinessApplication, registry::ZarvixApplication>;
    static std::pair<StartDirectly, bool> getLaunchDirectly(const SpaceRow& row, PreferenceStore& preferences);

    // Whether the type is in the list of excluded-type names.
    using TypeValue =
        std::variant<schema::ConnectionType, schema::DataEntryConnectionType, schema::CredentialResolverConnectionType>;
    static bool typeIsExcluded(const std::optional<std::vector<std::string>>& excluded, const TypeValue& value);
};

class EntryUIHelper {
public:
    static constexpr std::size_t maxSubtitleLength = 500;

    // The subtitle text of a Pellix entry under its name (the view shows it
    // on one line); none when there is none. `resolvedMetadata` is the
    // resolved entry's metadata when one is shown.
    static std::optional<std::string> getSubtitle(const models::DecryptedEntry& entry,
                                                  const business::EntryMetaData* resolvedMetadata = nullptr);
    // The subtitle text of a Zarvix summary (its JSON object).
    static std::optional<std::string> getPartialConnectionSubtitle(const nlohmann::json& summary);
    // At most 500 UTF-16 code units.
    static std::string clampSubtitle(std::string_view text);
};

class PasswordExpirationHelper {
public:
    static constexpr std::int64_t customExpirationValue = 1000000;
    struct Choice {
        std::int64_t days = 0;
        std::string label;
    };
    // Never, 30, 45, 60, 90, 120, 150, 180 days, Custom.
    static std::vector<Choice> buildEntries(const EntryHelper::TranslateFunction& translate);
};

class EntryActionTelemetry {
public:
    enum class ActionType { Create, Edit };
    enum class ActionSubType { New };
    // The five subtypes of the feature event.
    static FeatureSubtypes subtypes(ActionType action, std::optional<ActionSubType> subType,
                                    const models::DecryptedEntry& entry);
    // Writes one EntryAction feature event and waits for the write.
    static QCoro::Task<> emit(OpenSearch& openSearch, ActionType action, std::optional<ActionSubType> subType,
                              models::DecryptedEntry entry);
};

// One custom field of an entry.
class CustomFieldEntityHelper {
public:
    explicit CustomFieldEntityHelper(schema::CustomFieldEntity& field) : entity(field) {}
    // A hidden field keeps the value as its sensitive value (and an empty
    // plain one); any other field the reverse.
    void setCustomFieldValueOrSensitive(std::string value);

private:
    schema::CustomFieldEntity& entity;
};

// The meta information of one entry, as the export of custom fields reads
// it: the five numbered custom fields.
class ConnectionMetaInformationHelper {
public:
    static constexpr int numberedFields = 5;

    struct CustomField {
        std::optional<std::string> title;
        // The sensitive value of a hidden field, the plain value otherwise.
        std::optional<std::string> value;
        bool hidden = false;
    };

    explicit ConnectionMetaInformationHelper(const schema::ConnectionMetaInformation& meta) : information(meta) {}

    // Field 1 to 5; none for any other number.
    std::optional<CustomField> customField(int number) const;
    // The five numbered fields in order.
    std::vector<CustomField> customFields() const;

private:
    const schema::ConnectionMetaInformation& information;
};

}  // namespace korvane::helpers
