#include "shared/widgets/ui/dropdown/w_dropdown_entry.h"

#include "shared/core/utils/translations/app_localizations.h"

#include <algorithm>

namespace korvane {

namespace {

QString translated(const QString& key) {
    return QString::fromStdString(Translate(key.toStdString()));
}

// Headings and separators are lines, not choices: they never take part in a
// multi-select list.
bool isChoice(const WDropdownMenuEntry& entry) {
    return !entry.isSeparator() && !entry.isTitle();
}

QStringList textValues(const std::vector<WDropdownMenuEntry>& entries) {
    QStringList values;
    for (const auto& entry : entries) {
        if (isChoice(entry) && entry.value.canConvert<QString>()) {
            values.append(entry.value.toString());
        }
    }
    return values;
}

}  // namespace

QString WDropdownMenuEntry::shownLabel() const {
    return translated(isTitle() ? label.toUpper() : label);
}

WDropdownMenuEntry wDropdownSeparator() {
    WDropdownMenuEntry entry;
    entry.value = dropdown::separatorValue;
    entry.indentedDivider = true;
    return entry;
}

WDropdownMenuEntry wDropdownTitle(const QString& label) {
    WDropdownMenuEntry entry;
    entry.value = dropdown::titleValue;
    entry.label = label;
    entry.enabled = false;
    return entry;
}

std::vector<WDropdownMenuEntry> entriesFromItems(const std::vector<DropdownValue>& items) {
    std::vector<WDropdownMenuEntry> entries;
    entries.reserve(items.size());
    for (const auto& item : items) {
        WDropdownMenuEntry entry;
        entry.value = QString::fromStdString(item.value);
        entry.label = QString::fromStdString(item.name.value_or(std::string()));
        entry.enabled = item.enabled;
        entries.push_back(std::move(entry));
    }
    return entries;
}

DropdownSearchIndex buildSearchIndex(const std::vector<WDropdownMenuEntry>& entries) {
    DropdownSearchIndex index;
    index.shown.reserve(entries.size());
    index.lowerRaw.reserve(entries.size());
    index.lowerShown.reserve(entries.size());
    for (const auto& entry : entries) {
        index.shown.push_back(entry.shownLabel());
        index.lowerRaw.push_back(entry.label.toLower());
        index.lowerShown.push_back(index.shown.back().toLower());
    }
    return index;
}

std::vector<int> filterDropdownEntries(const DropdownSearchIndex& index, const QString& query, bool searchEnabled) {
    const int count = static_cast<int>(index.shown.size());
    std::vector<int> kept;
    kept.reserve(index.shown.size());
    const bool all = !searchEnabled || query.isEmpty();
    const QString needle = query.toLower();
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (all || index.lowerRaw[at].contains(needle) || index.lowerShown[at].contains(needle)) {
            kept.push_back(i);
        }
    }
    return kept;
}

std::vector<int> filterDropdownEntries(const std::vector<WDropdownMenuEntry>& entries, const QString& query,
                                       bool searchEnabled) {
    return filterDropdownEntries(buildSearchIndex(entries), query, searchEnabled);
}

bool isTicked(const QStringList& selected, const QString& value) {
    return selected.contains(value) || selected.contains(dropdown::allItemsValue);
}

QStringList toggledSelection(const std::vector<WDropdownMenuEntry>& entries, const QStringList& selected,
                             const QString& value) {
    QStringList next = selected;
    if (isTicked(selected, value)) {
        if (next.contains(dropdown::allItemsValue)) {
            next = textValues(entries);
            next.removeAll(value);
        } else {
            next.removeAll(value);
        }
        return next;
    }
    next.append(value);
    const QStringList all = textValues(entries);
    const bool everything =
        !all.isEmpty() && std::all_of(all.begin(), all.end(), [&](const QString& v) { return next.contains(v); });
    if (everything) {
        next = selectAllSelection(entries);
    }
    return next;
}

QStringList selectAllSelection(const std::vector<WDropdownMenuEntry>& entries) {
    QStringList all{dropdown::allItemsValue};
    all.append(textValues(entries));
    return all;
}

QStringList removedChipSelection(const std::vector<WDropdownMenuEntry>& entries, const QStringList& selected,
                                 const QString& value) {
    if (value == dropdown::allItemsValue) {
        return {};
    }
    if (selected.contains(dropdown::allItemsValue)) {
        QStringList next = textValues(entries);
        next.removeAll(value);
        return next;
    }
    QStringList next = selected;
    next.removeAll(value);
    return next;
}

}  // namespace korvane
