#include "shared/helpers/entries/overview_field_signatures.h"

#include "schema/records/connection_meta_information.h"
#include "schema/records/custom_field_entity.h"
#include "schema/records/data_entry_alarm_value.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/data_entry_door_code_value.h"
#include "schema/records/data_entry_other_value.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>

namespace korvane::helpers {
namespace {

using schema::OrderedJson;

// A field's value as it enters a signature: a text as it stands, a missing
// or null value as "null".
std::string fieldText(const OrderedJson& object, std::string_view key) {
    const auto found = object.find(std::string(key));
    if (found == object.end() || found->is_null()) {
        return "null";
    }
    return found->is_string() ? found->get<std::string>() : found->dump();
}

template <typename R>
std::string listSignature(const std::optional<schema::RecordListView<R>>& list,
                          std::initializer_list<std::string_view> fields) {
    if (!list) {
        return {};
    }
    std::string signature;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) {
            signature += OverviewFieldSignatures::itemSeparator;
        }
        const R* item = (*list)[i];
        const OrderedJson object = item ? item->toJson() : OrderedJson::object();
        bool first = true;
        for (const std::string_view field : fields) {
            if (!first) {
                signature += OverviewFieldSignatures::fieldSeparator;
            }
            first = false;
            signature += fieldText(object, field);
        }
    }
    return signature;
}

const schema::DataEntryConnection* dataEntryOf(const models::DecryptedEntry* entry) {
    return entry && entry->connection ? entry->connection->dataEntry() : nullptr;
}

}  // namespace

std::string OverviewFieldSignatures::alarms(const models::DecryptedEntry* entry) {
    const auto* data = dataEntryOf(entry);
    return data ? listSignature(data->alarms(), {"Employee", "EmployeeCode", "SafeAlarmCode", "Note"}) : std::string();
}

std::string OverviewFieldSignatures::doorCodes(const models::DecryptedEntry* entry) {
    const auto* data = dataEntryOf(entry);
    return data ? listSignature(data->doorCodes(), {"DoorLocation", "SafeCode"}) : std::string();
}

std::string OverviewFieldSignatures::others(const models::ResolvedDecryptedEntry* entry) {
    if (!entry) {
        return {};
    }
    const schema::Connection* record = entry->resolvedConnection()
                                           ? &*entry->resolvedConnection()
                                           : (entry->connection ? &*entry->connection : nullptr);
    const auto* data = record ? record->dataEntry() : nullptr;
    return data ? listSignature(data->others(), {"Name", "SafeValue"}) : std::string();
}

std::string OverviewFieldSignatures::customFields(const models::DecryptedEntry* entry) {
    if (!entry || !entry->connection || !entry->connection->metaInformation()) {
        return {};
    }
    const auto* meta = entry->connection->metaInformation();
    const OrderedJson object = meta->toJson();
    std::string signature;
    bool first = true;
    const auto add = [&](const OrderedJson& from, std::string_view key) {
        if (!first) {
            signature += itemSeparator;
        }
        first = false;
        signature += fieldText(from, key);
    };
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        add(object, "CustomField" + n + "Value");
        add(object, "SafeCustomField" + n + "ValueSensitive");
    }
    if (const auto entities = meta->customFieldEntities()) {
        for (std::size_t i = 0; i < entities->size(); ++i) {
            const auto* entity = (*entities)[i];
            const OrderedJson item = entity ? entity->toJson() : OrderedJson::object();
            add(item, "CustomFieldValue");
            add(item, "SafeCustomFieldValueSensitive");
        }
    }
    return signature;
}

}  // namespace korvane::helpers
