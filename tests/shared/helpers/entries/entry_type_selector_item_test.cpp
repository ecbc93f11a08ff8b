#include "shared/helpers/entries/entry_type_selector_item.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane::helpers {
namespace {

using schema::ContactConnectionType;
using schema::CredentialResolverConnectionType;
using schema::VPNApplication;
using Fields = EntryTypeSelectorItem::Fields;

Fields dataEntry(int subType) {
    Fields fields;
    fields.type = 32;
    fields.subType = subType;
    return fields;
}

TEST(EntryTypeSelectorItemTest, SelectedWhenTheSelectedTileNamesTheSameType) {
    const auto creditCard = std::make_shared<const EntryTypeSelectorItem>(dataEntry(2));
    Fields credential;
    credential.type = 26;
    credential.credentialResolverConnectionType = CredentialResolverConnectionType::ApiKey;
    Fields contact;
    contact.type = 31;
    contact.contactConnectionType = ContactConnectionType::Employee;
    Fields vpn;
    vpn.type = 11;
    vpn.vpnApplication = VPNApplication::Cisco;

    struct Case {
        const char* label;
        Fields tile;
        Fields selected;
        bool expected;
    };
    Fields otherKey = credential;
    otherKey.credentialResolverConnectionType = CredentialResolverConnectionType::PrivateKey;
    Fields otherContact = contact;
    otherContact.contactConnectionType = ContactConnectionType::Customer;
    Fields otherVpn = vpn;
    otherVpn.vpnApplication = VPNApplication::SonicWall;
    Fields plainDataEntry;
    plainDataEntry.type = 32;
    const Case cases[] = {
        {"same data-entry kind", dataEntry(2), dataEntry(2), true},
        {"other data-entry kind", dataEntry(10), dataEntry(2), false},
        {"kind against none", dataEntry(2), plainDataEntry, false},
        {"same credential kind", credential, credential, true},
        {"other credential kind", credential, otherKey, false},
        {"other contact kind", contact, otherContact, false},
        // The VPN application is not compared.
        {"other VPN application", vpn, otherVpn, true},
    };
    for (const Case& c : cases) {
        Fields fields = c.tile;
        fields.selectedItem = std::make_shared<const EntryTypeSelectorItem>(c.selected);
        EXPECT_EQ(EntryTypeSelectorItem(std::move(fields)).isSelected(), c.expected) << c.label;
    }

    // Without a selected tile nothing is selected.
    EXPECT_FALSE(creditCard->isSelected());
}

}  // namespace
}  // namespace korvane::helpers
