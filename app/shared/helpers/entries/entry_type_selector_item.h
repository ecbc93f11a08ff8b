#pragma once

// One tile of a new-entry type selector (the desktop Pellix list): what the
// tile shows, what it does when tapped or confirmed, and which type it
// creates. A tile is immutable; the list builds new tiles when the selection
// changes.

#include "schema/enums/contact_connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/vpn_application.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvane::helpers {

class EntryTypeSelectorItem {
public:
    struct Fields {
        // A glyph of the app's icon font and its colour.
        std::uint32_t icon = 0;
        QColor iconColor;
        // The tile's type key is one of the user's favourite types.
        bool isFavorite = false;
        // Already translated.
        std::string label;
        std::function<void()> onContinue;
        std::function<void()> onTap;
        // The tile currently selected in the list, if any.
        std::shared_ptr<const EntryTypeSelectorItem> selectedItem;
        // The entry type's integer code (1 RDP, 25 folder, 31 contact,
        // 32 data entry, 45 document) and the values that narrow it.
        int type = 0;
        // The data-entry kind's integer code (2 credit card, 10 secure note).
        std::optional<int> subType;
        std::optional<schema::CredentialResolverConnectionType> credentialResolverConnectionType;
        std::optional<schema::VPNApplication> vpnApplication;
        std::optional<schema::ContactConnectionType> contactConnectionType;
    };

    explicit EntryTypeSelectorItem(Fields fields) : values(std::move(fields)) {}

    const Fields& fields() const { return values; }

    // Whether the selected tile names the same type: the same type code,
    // sub-type, credential kind and contact kind (the VPN application does
    // not count).
    bool isSelected() const;
    bool sameTypeAs(const EntryTypeSelectorItem& other) const;

private:
    Fields values;
};

}  // namespace korvane::helpers
