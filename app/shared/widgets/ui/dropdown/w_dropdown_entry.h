#pragma once

// The entry record of WDropdown and the rules every menu variant shares: the
// reserved values, the line keys, the search filter and the multi-select
// value-list arithmetic. Plain values, no widgets, so the rules are tested on
// their own.

#include "shared/core/utils/dropdown_value.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

namespace dropdown {
// A line drawn as a divider.
inline const QString separatorValue = QStringLiteral("Separator");
// A group heading: label upper-cased, translated and bold.
inline const QString titleValue = QStringLiteral("DropdownTitle");
// The member of a multi-select list that means "every entry".
inline const QString allItemsValue = QStringLiteral("__ALL_ITEMS__");
// Prefix of every line's key (its object name).
inline const QString optionKeyPrefix = QStringLiteral("wdropdown_option_");
}  // namespace dropdown

// One menu line. Views of the source toolkit map onto what a delegate paints:
// a leading glyph of the icon font instead of a leading view, a text shown on
// the single-select button instead of a selected view.
struct WDropdownMenuEntry {
    QVariant value;
    QString label;
    std::optional<std::uint32_t> leadingGlyph;
    bool enabled = true;
    QString tooltipMessage;
    QVariant data;
    // What the single-select button shows when this entry is chosen; the label
    // row when empty.
    QString selectedText;
    // A separator line with indents of 12 at both ends (WDropdownSeparator).
    bool indentedDivider = false;

    bool isSeparator() const { return value.toString() == dropdown::separatorValue; }
    bool isTitle() const { return value.toString() == dropdown::titleValue; }
    // The key of the entry's line: "wdropdown_option_" followed by the value.
    QString key() const { return dropdown::optionKeyPrefix + value.toString(); }
    // The label as shown: translated; a heading's upper-cased first.
    QString shownLabel() const;
};

// The ready-made separator: value "Separator", empty label, indented divider.
WDropdownMenuEntry wDropdownSeparator();
// A heading line (not choosable).
WDropdownMenuEntry wDropdownTitle(const QString& label);

// Choices of the older list type as entries: value text, name (empty when
// absent), enabled flag; the payload is not carried (std::any has no QVariant
// form).
std::vector<WDropdownMenuEntry> entriesFromItems(const std::vector<DropdownValue>& items);

// The search field is offered only from two entries on.
inline bool effectiveSearchFlag(std::size_t entryCount, bool searchEnabled) {
    return entryCount >= 2 && searchEnabled;
}

// The lower-cased raw and translated labels of a list of entries, made once
// per list so that each keystroke only compares.
struct DropdownSearchIndex {
    std::vector<QString> shown;  // as shown (translated, headings upper-cased)
    std::vector<QString> lowerRaw;
    std::vector<QString> lowerShown;
};
DropdownSearchIndex buildSearchIndex(const std::vector<WDropdownMenuEntry>& entries);
std::vector<int> filterDropdownEntries(const DropdownSearchIndex& index, const QString& query,
                                       bool searchEnabled = true);

// Indexes of the entries the search lets through, in entry order: all when
// search is off or the query is empty; else those whose lower-cased
// translated or raw label contains the lower-cased query (no trimming, no
// accent folding; values and data are not searched).
std::vector<int> filterDropdownEntries(const std::vector<WDropdownMenuEntry>& entries, const QString& query,
                                       bool searchEnabled = true);

// Whether a multi-select line shows ticked.
bool isTicked(const QStringList& selected, const QString& value);
// The new selection after the line of `value` was activated.
QStringList toggledSelection(const std::vector<WDropdownMenuEntry>& entries, const QStringList& selected,
                             const QString& value);
// The marker followed by every text value of the entries, in entry order.
QStringList selectAllSelection(const std::vector<WDropdownMenuEntry>& entries);
// The new selection after a chip was removed. Removing the all-entries chip
// clears everything; removing one value while the all-items marker is held
// gives every other value without the marker, as unticking its line does, so
// that the menu and the callers agree.
QStringList removedChipSelection(const std::vector<WDropdownMenuEntry>& entries, const QStringList& selected,
                                 const QString& value);

}  // namespace korvane
