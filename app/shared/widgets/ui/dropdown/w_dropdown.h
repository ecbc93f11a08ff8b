#pragma once

// WDropdown: the kit's one choice field. A title row (label, required marker)
// above a face that opens a menu in the window's overlay host, as wide as the
// face. Four variants share the frame: single select (a button with the
// current choice or a hint, optionally a search field in the menu), inline
// search (the face is a text field that filters the menu), multi select
// (chips on the face, check boxes and select-all in the menu) and remote
// search (a text field whose text goes, after a pause, to a caller's search).
//
// The menu is one QListView with one delegate for every kind of line
// (headings, separators, disabled lines, check boxes), so thousands of entries
// cost nothing more than the lines on screen. Searches run 250 ms after the
// last keystroke (500 ms for the remote search) on the kit's clock.
//
// Keyboard: Down, Enter or Space on the face opens the menu; arrows move
// between the lines that can be chosen, Enter chooses, Escape closes and gives
// the focus back to the face. In the search field Down moves into the list
// and Enter chooses the current (else the first) line.

#include "shared/theme/schemes/semantic_colors.h"
#include "shared/widgets/ui/dropdown/w_dropdown_entry.h"

#include <QCoro/QCoroTask>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;

namespace korvane {

class ClockTimer;
class ClickOutsideGroup;
class KitAnimation;

enum class WDropdownKind { singleSelect, inlineSearch, multiSelect, remoteSearch };

// One answer of the remote search: a brand logo of the icon cache.
struct WDropdownRemoteResult {
    QString brandName;
    QString domain;
    QByteArray image;
    bool hasBackground = false;
};
using WDropdownRemoteSearch = std::function<QCoro::Task<std::vector<WDropdownRemoteResult>>(QString)>;

enum class RemoteSearchMenuState { hint, loading, results };

class WDropdownMenuModel;
class WDropdownFace;

class WDropdown : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds filterDelay{250};
    static constexpr std::chrono::milliseconds remoteSearchDelay{500};
    static constexpr int menuMaxHeight = 250;
    static constexpr int remoteMenuMaxHeight = 300;
    static constexpr int chipAreaMaxHeight = 120;

    explicit WDropdown(WDropdownKind kind = WDropdownKind::singleSelect, QWidget* parent = nullptr);
    ~WDropdown() override;

    WDropdownKind kind() const { return variant; }

    void setLabel(const QString& labelKey);
    // Whether the field can be used: a disabled field shows the basic cursor
    // and never opens its menu, while the chips' delete buttons still work
    // (so this is not QWidget's enabled flag, which would disable them).
    void setFieldEnabled(bool enabled);
    bool isFieldEnabled() const { return fieldEnabled; }
    void setRequired(bool required);
    // The choices; `items` count only while no entries are set.
    void setEntries(std::vector<WDropdownMenuEntry> entries);
    void setItems(const std::vector<DropdownValue>& items);
    // Multi select: the entries the chips are built from (default: the entries).
    void setAllEntries(std::optional<std::vector<WDropdownMenuEntry>> entries);
    const std::vector<WDropdownMenuEntry>& entries() const { return menuEntries; }

    // Single select.
    void setValue(const QVariant& value);
    QVariant value() const { return current; }
    void setHint(const QString& hintKey);
    void setLoading(bool loading);
    bool isLoading() const { return busy; }
    void setSearchEnabled(bool enabled);
    bool hasSearchField() const;

    // Multi select: the caller owns the list and passes every change back.
    void setSelectedValues(const QStringList& values);
    QStringList selectedValues() const { return selected; }
    void setAllEntriesMessage(const QString& messageKey);
    void setShowAllEntriesChipWhenAllSelected(bool show);

    // Remote search.
    void setRemoteSearch(WDropdownRemoteSearch search);
    void setOnRemoteChosen(std::function<void(const WDropdownRemoteResult&)> chosen);
    RemoteSearchMenuState remoteState() const { return remote; }

    // Views shown in one row at the top of the menu (taken over by the menu).
    void setFilterChips(QList<QWidget*> views);

    void setDense(bool dense);
    void setFillColor(std::optional<WColor> color);
    // A view after the face (12 apart) and a view joined to its right edge;
    // with the split view the single-select face squares its right corners.
    void setTrailingWidget(QWidget* widget);
    void setSplitWidget(QWidget* widget);
    bool hasSplitWidget() const { return split != nullptr; }

    // The face that opens the menu; for the inline and remote variants its
    // text field (the caller's search text).
    QWidget* face() const;
    QLineEdit* textField() const { return faceField; }
    QLabel* titleLabel() const { return title; }

    bool isMenuOpen() const;
    // The tap on the face: toggles the menu (resets the search of the single
    // and multi-select menus).
    void toggleMenu();
    // The menu's parts while it exists.
    QWidget* menu() const { return panel; }
    QListView* menuList() const;
    QLineEdit* searchField() const;
    QCheckBox* selectAllBox() const;
    // The keys ("wdropdown_option_" + value) of the lines shown, in order; an
    // inert line (no results, hint, loading) shows as its text key.
    QStringList shownLineKeys() const;
    QModelIndex lineIndex(const QString& key) const;
    // Chooses (single, inline, remote) or toggles (multi) the line at `row`.
    void activateLine(int row);

    // What the single-select face shows: the chosen entry's text, else the
    // translated hint, else nothing.
    QString faceText() const;
    bool faceShowsHint() const;
    double faceOpacity() const;
    double entriesOpacity() const;
    // Multi select: the values with a chip, in entry order ("__ALL_ITEMS__" for
    // the all-entries chip), and the chip area.
    QStringList chipValues() const;
    QWidget* chipArea() const;
    // The gallery's picture of the open menu: the menu with its lines fully
    // faded in and `highlighted` as the current line, handed to the caller to
    // lay out beside the field instead of in the overlay.
    QWidget* menuPreview(int width, const QString& highlighted = {});
    // Removes one chip as its delete button does.
    void removeChip(const QString& value);

Q_SIGNALS:
    // Single select: the chosen value.
    void changed(const QVariant& value);
    // Multi select: the new list of selected values.
    void selectionChanged(const QStringList& values);
    void menuStateChanged(bool open);
    // A filter has run (the search's debounce settled or the menu opened).
    void filtered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class WDropdownFace;

    void buildFace();
    void buildMenu();
    void openMenu();
    void closeMenu(bool notify);
    void runFilter(const QString& query);
    void scheduleFilter(const QString& query);
    void refreshLines();
    void refreshFace();
    void refreshChips();
    void updateCurrentChoice();
    void onRemoteTextChanged(const QString& text);
    void triggerRemoteSearch();
    QCoro::Task<> runRemoteSearch(QString query, quint64 ticket);
    void moveInto(int step);
    const std::vector<WDropdownMenuEntry>& chipEntries() const;
    bool searchFlag() const;
    void resizeMenu();
    void refreshTitle();
    void stylePanel();
    double pulseProgress() const;
    void startPulse();
    void settlePulse();

    WDropdownKind variant;
    QString labelText;
    bool required = false;
    bool fieldEnabled = true;
    bool previewOnly = false;
    QList<QPointer<QWidget>> filterChips;
    QWidget* chipsRow = nullptr;
    std::vector<WDropdownMenuEntry> menuEntries;
    std::optional<std::vector<WDropdownMenuEntry>> allEntries;
    DropdownSearchIndex searchIndex;
    std::vector<int> filteredRows;
    bool entriesSet = false;
    QVariant current;
    std::optional<int> chosenRow;
    QString hintKey;
    bool busy = false;
    bool searchWanted = false;
    QStringList selected;
    QString allEntriesKey;
    bool allEntriesChip = true;
    WDropdownRemoteSearch remoteSearch;
    std::function<void(const WDropdownRemoteResult&)> remoteChosen;
    RemoteSearchMenuState remote = RemoteSearchMenuState::hint;
    std::vector<WDropdownRemoteResult> results;
    quint64 searchTicket = 0;
    bool dense = false;
    std::optional<WColor> fill;

    QLabel* title = nullptr;
    WDropdownFace* faceBox = nullptr;
    QLineEdit* faceField = nullptr;
    QWidget* chips = nullptr;
    QWidget* trailing = nullptr;
    QWidget* split = nullptr;
    QPointer<QWidget> panel;
    // The menu's parts live in the overlay host and go with the window.
    QPointer<QListView> list;
    QPointer<QLineEdit> search;
    QPointer<QCheckBox> selectAll;
    QPointer<WDropdownMenuModel> model;
    ClickOutsideGroup* outside = nullptr;
    KitAnimation* fade = nullptr;
    KitAnimation* pulse = nullptr;
    KitAnimation* settle = nullptr;
    double settleFrom = 0;
    std::unique_ptr<ClockTimer> debounce;
};

}  // namespace korvane
