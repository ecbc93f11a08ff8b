#include "shared/core/models/entry/entry_view_records.h"

#include "schema/records/credentials_connection.h"

#include <array>
#include <string_view>

namespace korvane::models {

namespace {

std::optional<std::string> textMember(const schema::Record& record, std::string_view member) {
    const schema::OrderedJson value = record.fieldValue(member);
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

}  // namespace

PasswordListItemVm PasswordListItemVm::empty() {
    return PasswordListItemVm(schema::PasswordListItem{}, std::nullopt);
}

std::vector<PasswordListItemVm> PasswordListItemVm::rowsOf(const schema::CredentialsConnection* credentials) {
    std::vector<PasswordListItemVm> rows;
    const auto items = credentials ? credentials->passwordList() : std::nullopt;
    if (!items) {
        return rows;
    }
    rows.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const schema::PasswordListItem* item = (*items)[i];
        if (!item) {
            rows.push_back(empty());
            continue;
        }
        rows.emplace_back(*item, textMember(*item, "safePassword"));
    }
    return rows;
}

std::vector<SecurityQuestionsItems> SecurityQuestionsItems::overviewItems(
    const schema::DataEntryConnection* dataEntry) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> pairs{{
        {"securityQuestion1", "safeSecurityAnswer1"},
        {"securityQuestion2", "safeSecurityAnswer2"},
        {"securityQuestion3", "safeSecurityAnswer3"},
        {"securityQuestion4", "safeSecurityAnswer4"},
        {"securityQuestion5", "safeSecurityAnswer5"},
    }};
    std::vector<SecurityQuestionsItems> items;
    if (!dataEntry) {
        return items;
    }
    for (const auto& [questionMember, answerMember] : pairs) {
        const auto question = textMember(*dataEntry, questionMember);
        if (question && dataEntry->isSet(answerMember)) {
            items.push_back({*question, std::nullopt});
        }
    }
    return items;
}

}  // namespace korvane::models
