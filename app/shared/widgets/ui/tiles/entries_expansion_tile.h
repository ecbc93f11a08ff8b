#pragma once

// WEntriesExpansionTile: a collapsible box that lists entries (for instance
// the sessions chosen for one action) with their icons and names and a count
// chip in its header. And the pieces of the permission pickers: the row of a
// chosen user or group, the order of the offered list and the default custom
// rights.

#include "shared/core/business/api/entry_permission.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace korvane {

// One listed entry: its name (the resolved name for a resolved entry, its
// variables already replaced) and its icon glyph. The entry icon helper fills
// the glyph until it is built.
struct ExpansionTileEntry {
    QString name;
    std::uint32_t glyph = 0xE9A8;
};

class WEntriesExpansionTile : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint32_t collapsedGlyph = 0xE91F;
    static constexpr std::uint32_t expandedGlyph = 0xEBBC;

    WEntriesExpansionTile(const QString& titleKey, std::vector<ExpansionTileEntry> entries, QWidget* parent = nullptr);
    ~WEntriesExpansionTile() override;

    void setEntries(std::vector<ExpansionTileEntry> entries);
    bool isExpanded() const { return expanded; }
    void setExpanded(bool expanded);
    std::uint32_t chevronGlyph() const { return expanded ? expandedGlyph : collapsedGlyph; }
    // The header chip: the count, a space and "lblSessionSelectedLabel".
    QString chipText() const;
    // The names of the rows, in order.
    QStringList rowNames() const;
    QScrollArea* rowsArea() const { return scroll; }
    QWidget* header() const { return headerRow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    void fitRows();

    QString title;
    std::vector<ExpansionTileEntry> items;
    bool expanded = false;
    QWidget* headerRow;
    QLabel* chevron;
    QLabel* chip;
    QWidget* bodyBox;
    QScrollArea* scroll;
    QVBoxLayout* rows;
};

// A user or a group of a permission picker.
struct PermissionMember {
    std::string id;
    std::string name;
    bool isUser = false;
    bool isAdministrator = false;
};

// The title of a chosen member's row: the name, with " (Administrator)" for
// an administrator user (never for a group).
QString permissionRowTitle(const PermissionMember& member);

// The offered list after `removed` went back to it: sorted by name compared
// lower-cased and without diacritics.
std::vector<PermissionMember> offeredAfterRemoval(std::vector<PermissionMember> offered, PermissionMember removed);

// The custom rights of `id`, made on first use as view-entries only; the
// rights set earlier are kept.
business::EntryPermission& customRightsFor(std::map<std::string, business::EntryPermission>& rights,
                                           const std::string& id);

// The desktop picker's row of a chosen member: avatar, title, the edit button
// for the custom role (a role without id) and the remove button.
class PermissionPickerRow : public QWidget {
    Q_OBJECT
public:
    PermissionPickerRow(PermissionMember member, bool customRole, std::function<void()> editRights,
                        std::function<void()> remove, QWidget* parent = nullptr);
    ~PermissionPickerRow() override;

    QLabel* title() const { return titleLabel; }
    QWidget* editButton() const { return edit; }
    QWidget* removeButton() const { return removeControl; }

private:
    QLabel* titleLabel;
    QWidget* edit = nullptr;
    QWidget* removeControl;
};

}  // namespace korvane
