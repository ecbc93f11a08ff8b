#include "shared/helpers/entries/misc_helper.h"

#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/records/connection.h"
#include "schema/records/credentials_connection.h"
#include "shared/helpers/string_helper.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <set>

namespace korvane::helpers {
namespace {

using schema::OrderedJson;

const std::set<std::string_view, std::less<>>& keepSet() {
    static const std::set<std::string_view, std::less<>> names = {
        "Keywords",
        "CustomImageID",
        "CredentialSocialLoginWebsiteConnectionID",
        "ImageName",
        "Domain",
        "UserName",
        "Password",
        "TessaryId",
        "AlternateFullAddress",
        "LoadBalanceInfo",
        "GatewayAccessToken",
        "MnemonicPassword",
        "FormId",
        "UserNameControlId",
        "DomainControlId",
        "PasswordControlId",
        "OTPControlId",
        "SubmitControlId",
        "EncryptedSecureNote",
        "SecurityQuestion1",
        "SecurityQuestion2",
        "SecurityQuestion3",
        "SecurityQuestion4",
        "SecurityQuestion5",
        "SecurityAnswer1",
        "SecurityAnswer2",
        "SecurityAnswer3",
        "SecurityAnswer4",
        "SecurityAnswer5",
        "CreditCardOwner",
        "CreditCardType",
        "CreditCardIssuingBank",
        "CreditCardCustomerServicePhone",
        "CreditCardInternationalServicePhone",
        "CreditCardNumber",
        "CreditCardVerifiedBy",
        "CreditCardSecureCode",
        "CreditCardSecurity",
        "CreditCardPin",
        "CreditCardPassword",
        "AfterLoginProgram",
        "AlternateShell",
        "ShellWorkingDirectory",
        "RemoteApplicationProgram",
        "RemoteApplicationCmdLine",
        "CustomField1Title",
        "CustomField2Title",
        "CustomField3Title",
        "CustomField4Title",
        "CustomField5Title",
        "CustomField1Value",
        "CustomField2Value",
        "CustomField3Value",
        "CustomField4Value",
        "CustomField5Value",
        "CustomField1ValueSensitive",
        "CustomField2ValueSensitive",
        "CustomField3ValueSensitive",
        "CustomField4ValueSensitive",
        "CustomField5ValueSensitive",
        "OS",
        "IP",
        "MAC",
        "MachineName",
        "VirtualMachineName",
        "VirtualMachineType",
        "NetworkIPRange",
        "NetworkFirewallZone",
        "NetworkSubnet",
        "NetworkDHCPServer",
        "NetworkVLANID",
        "NetworkDHCPRange",
        "NetworkGateway",
        "ContactLinkCustom",
        "TeamLinkCustom",
        "OtherContactLinkList",
        "Softwares",
        "ServerFeatureRoles",
        "AntiVirus",
        "Cpu",
        "Architecture",
        "SocketType",
        "Memory",
        "Manufacturer",
        "ModelInformation",
        "Monitors",
        "Drives",
        "AssetTag",
        "Hardware",
        "Site",
        "Floor",
        "Room",
        "Rack",
        "Blade",
        "RackUnit",
        "BladeDetails",
        "FirstName",
        "LastName",
        "MiddleName",
        "Title",
        "CustomerNumberLabel",
        "Company",
        "Address",
        "State",
        "ZipCode",
        "Country",
        "Prefix",
        "Email",
        "Phone",
        "WorkPhone",
        "Cell",
        "Fax",
        "Skype",
        "Website",
        "CustomerNumber",
        "BirthdayDateTimeString",
        "Gender",
        "ContactUsername",
        "ContactDomain",
        "SafeContactPassword",
        "Vendor",
        "PONumber",
        "Cost",
        "InvoiceNumber",
        "AccountingNumber",
        "Amortization",
        "ServiceTag",
        "SupportServiceLevel",
        "CredentialConnectionID",
        "CredentialConnectionSavedPath",
        "CredentialDynamicValue",
        "CredentialRepositoryID",
        "Expiration",
    };
    return names;
}

// Null, or a text whose text form is empty.
bool carriesNothing(const OrderedJson& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

// One nested record without its members that carry nothing (kept names stay
// when `useKeepSet`).
OrderedJson cleanedNested(const OrderedJson& nested, bool useKeepSet) {
    OrderedJson cleaned = OrderedJson::object();
    for (const auto& [key, value] : nested.items()) {
        if (carriesNothing(value) && !(useKeepSet && MiscHelper::isKeptMember(key))) {
            continue;
        }
        cleaned[key] = value;
    }
    return cleaned;
}

// Drops the null top-level members and appends the cleaned nested records
// (given as name and cleaned object) after the members that remain.
OrderedJson reassemble(const OrderedJson& map, bool useKeepSet,
                       const std::vector<std::pair<std::string, OrderedJson>>& cleanedRecords) {
    OrderedJson out = OrderedJson::object();
    for (const auto& [key, value] : map.items()) {
        if (value.is_null() && !(useKeepSet && MiscHelper::isKeptMember(key))) {
            continue;
        }
        const bool replaced = std::any_of(cleanedRecords.begin(), cleanedRecords.end(),
                                          [&](const auto& record) { return record.first == key; });
        if (!replaced) {
            out[key] = value;
        }
    }
    for (const auto& [key, value] : cleanedRecords) {
        out[key] = value;
    }
    return out;
}

// An emptied password list of a password-list credential survives pruning.
void keepClearedPasswordList(const schema::Connection& connection, OrderedJson& map) {
    const auto* credentials = connection.credentials();
    if (!credentials || credentials->credentialType() != schema::CredentialResolverConnectionType::PasswordList) {
        return;
    }
    const auto list = credentials->passwordList();
    if (!list || !list->empty()) {
        return;
    }
    OrderedJson current = OrderedJson::object();
    if (const auto found = map.find("Credentials"); found != map.end() && found->is_object()) {
        current = *found;
    }
    current["PasswordList"] = OrderedJson::array();
    map["Credentials"] = std::move(current);
}

bool isPlaceholder(const OrderedJson& value) {
    return value.is_string() && value.get_ref<const std::string&>() == MiscHelper::unsetPlaceholder;
}

bool isEmptyContainer(const OrderedJson& value) {
    return (value.is_object() || value.is_array()) && value.empty();
}

}  // namespace

bool MiscHelper::isKeptMember(std::string_view name) {
    return keepSet().contains(name);
}

OrderedJson MiscHelper::getCleanConnectionJson(const schema::Connection& connection) {
    // Every nested member of the record's JSON already is an object, which
    // this variant leaves as it is: only the top-level nulls go.
    try {
        return reassemble(connection.toJson(), false, {});
    } catch (...) {
        return OrderedJson::object();
    }
}

std::string MiscHelper::getCleanConnection(const schema::Connection& connection, bool pruneUnset) {
    OrderedJson map;
    try {
        map = connection.toJson();
    } catch (...) {
        return "{}";
    }
    std::vector<std::pair<std::string, OrderedJson>> cleanedRecords;
    for (const auto& [key, value] : map.items()) {
        if (value.is_object()) {
            cleanedRecords.emplace_back(key, cleanedNested(value, true));
        }
    }
    map = reassemble(map, true, cleanedRecords);
    if (pruneUnset) {
        pruneUnsetValues(map);
        map.erase("UpdateDateTime");
        map.erase("CreationDateTime");
        keepClearedPasswordList(connection, map);
    }
    return StringHelper::jsonEncodeSafe(map);
}

OrderedJson MiscHelper::getCleanedJson(const RecordMap& map) {
    OrderedJson plain = OrderedJson::object();
    std::vector<std::pair<std::string, OrderedJson>> cleanedRecords;
    for (const auto& [key, value] : map) {
        if (const auto* json = std::get_if<OrderedJson>(&value)) {
            plain[key] = *json;
            continue;
        }
        const auto& record = std::get<std::shared_ptr<const schema::Record>>(value);
        if (!record) {
            plain[key] = nullptr;
            continue;
        }
        try {
            OrderedJson nested = record->toJson();
            plain[key] = nullptr;  // keeps its place until reassembled
            cleanedRecords.emplace_back(key, nested.is_object() ? cleanedNested(nested, false) : nested);
        } catch (...) {
            plain[key] = nullptr;
        }
    }
    return reassemble(plain, false, cleanedRecords);
}

void MiscHelper::pruneUnsetValues(OrderedJson& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (it->is_null() || isPlaceholder(*it)) {
                it = value.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& member : value) {
            pruneUnsetValues(member);
        }
        for (auto it = value.begin(); it != value.end();) {
            it = isEmptyContainer(*it) ? value.erase(it) : std::next(it);
        }
    } else if (value.is_array()) {
        for (auto& item : value) {
            pruneUnsetValues(item);
        }
        auto& items = value.get_ref<OrderedJson::array_t&>();
        std::erase_if(items, [](const OrderedJson& item) {
            return item.is_null() || isPlaceholder(item) || (item.is_object() && item.empty());
        });
    }
}

std::string MiscHelper::generateRandomString() {
    static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    if (sodium_init() < 0) {
        return {};
    }
    std::string text(16, ' ');
    for (char& c : text) {
        c = alphabet[randombytes_uniform(static_cast<std::uint32_t>(alphabet.size()))];
    }
    return text;
}

QCoro::Task<> MiscHelper::sleep(Clock& clock, Clock::Duration duration, std::function<void()> action) {
    co_await clock.sleep(std::max(duration, Clock::Duration::zero()));
    if (action) {
        action();
    }
}

}  // namespace korvane::helpers
