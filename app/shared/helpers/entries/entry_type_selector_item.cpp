#include "shared/helpers/entries/entry_type_selector_item.h"

namespace korvane::helpers {

bool EntryTypeSelectorItem::sameTypeAs(const EntryTypeSelectorItem& other) const {
    const Fields& mine = values;
    const Fields& theirs = other.values;
    return mine.type == theirs.type && mine.subType == theirs.subType &&
           mine.credentialResolverConnectionType == theirs.credentialResolverConnectionType &&
           mine.contactConnectionType == theirs.contactConnectionType;
}

bool EntryTypeSelectorItem::isSelected() const {
    return values.selectedItem && sameTypeAs(*values.selectedItem);
}

}  // namespace korvane::helpers
