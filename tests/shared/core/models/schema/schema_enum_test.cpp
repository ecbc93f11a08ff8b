#include "schema/schema_enums.h"
#include "shared/core/models/schema/enum_runtime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace korvane::schema {
namespace {

using nlohmann::json;

std::string codesUpTo(int last) {
    std::string text;
    for (int code = 0; code <= last; ++code) {
        text += (code == 0 ? "" : ", ") + std::to_string(code);
    }
    return text;
}

// The message of the SchemaValueError that `read` throws; empty when it does not.
std::string valueErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const SchemaValueError& error) {
        return error.what();
    }
    return {};
}

// The members of the entry type, as entries name them.
TEST(SchemaEnumTest, EntryTypeReadsCodesAndRejectsEverythingElse) {
    EXPECT_EQ(enumValues<ConnectionType>().size(), 167u);
    EXPECT_EQ(readEnum<ConnectionType>(json(166)), ConnectionType::DnsDashboard);
    EXPECT_EQ(readEnum<ConnectionType>(json(0)), ConnectionType::Undefined);
    EXPECT_EQ(readEnum<ConnectionType>(json(150)), ConnectionType::None);
    EXPECT_EQ(readEnum<ConnectionType>(json(2.0)), ConnectionType::RDPFilename);
    EXPECT_EQ(readEnum<ConnectionType>(json(0.0)), ConnectionType::Undefined);
    EXPECT_EQ(readEnum<ConnectionType>(json::parse("2.0")), ConnectionType::RDPFilename);
    EXPECT_EQ(readEnum<ConnectionType>(json(nullptr)), std::nullopt);

    const std::string supported = codesUpTo(166);
    struct Case {
        json value;
        std::string shown;
    };
    const std::vector<Case> rejected{
        {json(167), "167"},
        {json(-1), "-1"},
        {json("2"), "2"},
        {json("0"), "0"},
        {json(2.5), "2.5"},
        {json(true), "true"},
        {json::array({1}), "[1]"},
        {json::object({{"a", 1}}), "{\"a\":1}"},
        {json(18446744073709551615ull), "18446744073709551615"},
    };
    for (const Case& c : rejected) {
        EXPECT_EQ(valueErrorOf([&] { readEnum<ConnectionType>(c.value); }),
                  "`" + c.shown + "` is not one of the supported values: " + supported)
            << c.value.dump();
    }
}

TEST(SchemaEnumTest, MessageListsTheCodesOfTheEnumeration) {
    EXPECT_EQ(valueErrorOf([] { readEnum<DefaultBoolean>(json(7)); }),
              "`7` is not one of the supported values: 0, 1, 2");
    EXPECT_EQ(valueErrorOf([] { readEnum<CredentialStatus>(json(3)); }),
              "`3` is not one of the supported values: 0, 1, 2, 4, 8, 16, 32");
}

TEST(SchemaEnumTest, TextFormIsEnumerationPointMemberAndNeverTheJsonForm) {
    EXPECT_EQ(enumText(VPNApplication::Default), "VPNApplication.Default");
    EXPECT_EQ(enumCode(VPNApplication::Default), 18);
    EXPECT_EQ(enumText(ConnectionType::RDPConfigured), "ConnectionType.RDPConfigured");
    EXPECT_EQ(enumName(ContactConnectionType::Familly), "Familly");
    EXPECT_EQ(enumTypeName<ConnectionType>(), "ConnectionType");
    json written;
    writeEnum(written, std::optional(VPNApplication::Default));
    EXPECT_EQ(written.dump(), "18");
}

// Codes are compile-time constants for code that switches on them.
static_assert(enumCode(FreeRDPCodecLevel::Default) == 2147483647);
static_assert(enumIndex(FreeRDPCodecLevel::Default) == 3);
static_assert(enumFromCode<ConnectionType>(166) == ConnectionType::DnsDashboard);
static_assert(!enumFromCode<PamOtpSourceMode>(3));

// The nine enumerations whose codes are not their positions.
TEST(SchemaEnumTest, ExplicitCodesTravelAsTheirCodes) {
    struct Case {
        std::string label;
        std::function<std::optional<std::int64_t>(const json&)> readCode;
        std::vector<std::int64_t> readable;
        std::vector<std::int64_t> rejected;
    };
    auto codeOf = []<typename E>(E) {
        return [](const json& value) -> std::optional<std::int64_t> {
            const auto member = readEnum<E>(value);
            return member ? std::optional<std::int64_t>(enumCode(*member)) : std::nullopt;
        };
    };
    const std::vector<Case> cases{
        {"CredentialStatus", codeOf(CredentialStatus{}), {0, 1, 2, 4, 8, 16, 32}, {3, 5, 64}},
        {"FreeRDPCodecLevel", codeOf(FreeRDPCodecLevel{}), {6, 7, 8, 2147483647}, {0, 3, 9}},
        {"JumpDesktopDepth", codeOf(JumpDesktopDepth{}), {8, 16}, {0, 1, 32}},
        {"PamOtpSourceMode", codeOf(PamOtpSourceMode{}), {0, 1, 2, 4, 5, 6}, {3, 7}},
        {"PasswordTemplateExpiration",
         codeOf(PasswordTemplateExpiration{}),
         {0, 30, 45, 60, 90, 120, 150, 180, 1000000},
         {1, 8, 999999}},
        {"RDPGatewayCredentialsSource", codeOf(RDPGatewayCredentialsSource{}), {0, 1, 4, 5}, {2, 3, 6}},
        {"RDPKeyMask", codeOf(RDPKeyMask{}), {131072, 262144, 524288, 1048576}, {0, 1, 393216}},
        {"VNCKeySymbol", codeOf(VNCKeySymbol{}), {32, 97, 65535}, {0, 65, 1}},
        {"X509StoreLocation", codeOf(X509StoreLocation{}), {1, 2}, {0, 3}},
    };
    for (const Case& c : cases) {
        for (const std::int64_t code : c.readable) {
            EXPECT_EQ(c.readCode(json(code)), code) << c.label << " " << code;
            EXPECT_EQ(c.readCode(json(static_cast<double>(code))), code) << c.label << " " << code;
        }
        for (const std::int64_t code : c.rejected) {
            EXPECT_THROW(c.readCode(json(code)), SchemaValueError) << c.label << " " << code;
        }
    }
    EXPECT_EQ(readEnum<CredentialStatus>(json(8)), CredentialStatus::PamAccount);
    EXPECT_EQ(readEnum<PamOtpSourceMode>(json(4)), PamOtpSourceMode::Inherited);
    EXPECT_EQ(readEnum<RDPGatewayCredentialsSource>(json(4)), RDPGatewayCredentialsSource::AskMeLater);
    EXPECT_EQ(readEnum<VNCKeySymbol>(json(97)), VNCKeySymbol::A);
    EXPECT_EQ(enumCode(VNCKeySymbol::Delete), 65535);
    EXPECT_EQ(enumCode(PasswordTemplateExpiration::Custom), 1000000);
    EXPECT_EQ(enumCode(PasswordTemplateExpiration::NinetyDays), 90);
    EXPECT_EQ(enumCode(RDPKeyMask::Windows), 1048576);
    EXPECT_EQ(readEnum<X509StoreLocation>(json(1)), X509StoreLocation::CurrentUser);
    EXPECT_EQ(readEnum<AmazonRegionEndpoint>(json(1)), AmazonRegionEndpoint::AfricaCapeTown);
}

// Every member of every enumeration: its row finds it, its text form is the
// enumeration's name, a point and its name, and writing then reading gives the
// member back. Runs on the tables, as the typed functions above do.
TEST(SchemaEnumTest, EveryMemberOfEveryEnumerationRoundTrips) {
    std::vector<std::string> faults;
    std::size_t members = 0;
    for (const EnumTable* table : allEnumTables) {
        for (std::size_t i = 0; i < table->count; ++i, ++members) {
            const EnumRow& row = table->rows[i];
            const std::string where = std::string(table->name) + "." + std::string(row.name);
            if (detail::rowOf(*table, row.value) != i || detail::valueOfName(*table, row.name) != row.value) {
                faults.push_back(where + ": position or name");
            }
            if (row.text != where) {
                faults.push_back(where + ": text form");
            }
            if (table->jsonForm == EnumJsonForm::None) {
                continue;
            }
            json written;
            detail::writeValue(*table, written, row.value);
            const json expected = table->jsonForm == EnumJsonForm::Code ? json(row.value) : json(std::string(row.name));
            if (written != expected) {
                faults.push_back(where + ": written as " + written.dump());
            }
            if (detail::readValue(*table, json::parse(written.dump()), false) != row.value) {
                faults.push_back(where + ": read back");
            }
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(allEnumTables.size(), 503u);
    EXPECT_EQ(members, 2941u);
}

// The typed functions on a few enumerations of each kind.
template <typename E>
void expectTypedRoundTrip() {
    for (std::size_t i = 0; i < EnumInfo<E>::values.size(); ++i) {
        const E member = EnumInfo<E>::values[i];
        EXPECT_EQ(enumIndex(member), i);
        EXPECT_EQ(enumName(member), EnumInfo<E>::rows[i].name);
        EXPECT_EQ(enumText(member), EnumInfo<E>::rows[i].text);
        EXPECT_EQ(enumFromName<E>(enumName(member)), member);
        if constexpr (JsonSchemaEnum<E>) {
            json written;
            writeEnum(written, std::optional(member));
            EXPECT_EQ(readEnum<E>(written), member) << enumText(member);
        }
    }
}

TEST(SchemaEnumTest, TypedFunctionsAgreeWithTheTables) {
    expectTypedRoundTrip<ConnectionType>();
    expectTypedRoundTrip<VNCKeySymbol>();
    expectTypedRoundTrip<X509StoreLocation>();
    expectTypedRoundTrip<GlobalSearchEntitySource>();
    expectTypedRoundTrip<SupportedVariables>();
}

TEST(SchemaEnumTest, ListsAreReadElementByElementAndRequireEveryElement) {
    EXPECT_EQ(readEnumList<DefaultBoolean>(json::parse("[2, 0.0, 1]")),
              (std::vector{DefaultBoolean::False, DefaultBoolean::Default, DefaultBoolean::True}));
    EXPECT_EQ(readEnumList<DefaultBoolean>(json::parse("[]")), std::vector<DefaultBoolean>{});
    EXPECT_EQ(readEnumList<DefaultBoolean>(json(nullptr)), std::nullopt);
    EXPECT_EQ(valueErrorOf([] { readEnumList<DefaultBoolean>(json::parse("[0, null]")); }),
              "A value must be provided. Supported values: 0, 1, 2");
    EXPECT_EQ(valueErrorOf([] { readEnumList<DefaultBoolean>(json::parse("[0, 3]")); }),
              "`3` is not one of the supported values: 0, 1, 2");
    EXPECT_THROW(readEnumList<DefaultBoolean>(json(1)), SchemaTypeError);
    EXPECT_THROW(readEnumList<DefaultBoolean>(json::object()), SchemaTypeError);
    EXPECT_EQ(valueErrorOf([] { readRequiredEnum<CredentialStatus>(json(nullptr)); }),
              "A value must be provided. Supported values: 0, 1, 2, 4, 8, 16, 32");

    json written;
    writeEnumList(written, std::optional(std::vector{CredentialStatus::PamAccount, CredentialStatus::None}));
    EXPECT_EQ(written.dump(), "[8,0]");
    writeEnumList(written, std::optional<std::vector<CredentialStatus>>());
    EXPECT_TRUE(written.is_null());
    writeEnum(written, std::optional<CredentialStatus>());
    EXPECT_TRUE(written.is_null());
}

TEST(SchemaEnumTest, FallbackReplacesOnlyTheFailure) {
    EXPECT_EQ(readEnumOr<ConnectionType>(json(167), std::nullopt), std::nullopt);
    EXPECT_EQ(readEnumOr<ConnectionType>(json("x"), ConnectionType::Undefined), ConnectionType::Undefined);
    EXPECT_EQ(readEnumOr<ConnectionType>(json(5), ConnectionType::Undefined), ConnectionType::WebBrowser);
    EXPECT_EQ(readEnumOr<ConnectionType>(json(nullptr), ConnectionType::Undefined), std::nullopt);
}

TEST(SchemaEnumTest, EnumerationTravellingByNameUsesItsNames) {
    json written;
    writeEnum(written, std::optional(GlobalSearchEntitySource::Memory));
    EXPECT_EQ(written.dump(), "\"Memory\"");
    EXPECT_EQ(readEnum<GlobalSearchEntitySource>(json("Remote")), GlobalSearchEntitySource::Remote);
    EXPECT_EQ(valueErrorOf([] { readEnum<GlobalSearchEntitySource>(json(1)); }),
              "`1` is not one of the supported values: Memory, Locale, Remote");
    EXPECT_EQ(valueErrorOf([] { readEnum<GlobalSearchEntitySource>(json("memory")); }),
              "`memory` is not one of the supported values: Memory, Locale, Remote");
    EXPECT_EQ(enumText(SupportedVariables::HOST_WITH_PORT), "SupportedVariables.HOST_WITH_PORT");
    EXPECT_EQ(enumValues<SupportedVariables>().size(), 21u);
}

}  // namespace
}  // namespace korvane::schema
