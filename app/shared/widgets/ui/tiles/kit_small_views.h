#pragma once

// Small views of the kit that screens place around their content: the empty
// list message, section titles, change dots and badges, the space rail's add
// tile, the address link, the hover row, the collapsible group, the tip rows
// of the global search, the dialog form header, the sign-in footer, the
// product images and the developer's release-notes reset button.
//
// The source toolkit's list-tile theme wrappers (ListTileExt) have no Qt
// meaning: the kit's rows draw their own density and colours.

#include "shared/theme/schemes/semantic_colors.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace korvane {

class ClockTimer;
class DialogLayer;
class KitAnimation;

// The generic empty-list message: a large faint glyph with the message over
// it, scaled as a whole.
class EmptyData : public QWidget {
    Q_OBJECT
public:
    explicit EmptyData(const QString& message, double scale = 1.0, QWidget* parent = nullptr);
    ~EmptyData() override;
    QString message() const { return text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text;
    double factor;
};

// A title in the given colour, size and weight with 5 of space below.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString& text, WColor color, int fontSize = 14, int fontWeight = 600,
                  QWidget* parent = nullptr);
    ~SectionHeader() override;
    QLabel* label() const { return title; }

private:
    QLabel* title;
};

// A count badge, or a small dot when there is no count to show.
class ChangeBadge : public QWidget {
    Q_OBJECT
public:
    ChangeBadge(std::optional<int> count, WColor textColor, QWidget* parent = nullptr);
    ~ChangeBadge() override;
    // The text of the badge; empty for the dot.
    QString label() const { return text; }
    bool isDot() const { return text.isEmpty(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text;
    WColor foreground;
};

// With a count above 0 a badge with the count (white text); else the dot.
ChangeBadge* changeIndicatorDot(std::optional<int> count, QWidget* parent = nullptr);

// The chevron of a phone form section with its change marker: a count badge
// for "entries/custom-fields", a dot for any other route, nothing below 1.
// The count comes from the form-section change counts of the edit form.
class MobileSectionTrailingIndicator : public QWidget {
    Q_OBJECT
public:
    MobileSectionTrailingIndicator(const QString& route, int changeCount, QWidget* parent = nullptr);
    ~MobileSectionTrailingIndicator() override;
    void setChangeCount(int count);
    // The badge before the chevron, or null.
    ChangeBadge* badge() const { return marker; }

private:
    void rebuild();

    QString route;
    int count;
    ChangeBadge* marker = nullptr;
};

// A 6 × 6 circle in `onboardingAccent` with the tooltip "lblDefaultRepository".
class DefaultVaultDot : public QWidget {
    Q_OBJECT
public:
    explicit DefaultVaultDot(QWidget* parent = nullptr);
    ~DefaultVaultDot() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The space rail's dashed add tile (drawn on the dark rail).
class RailAddTile : public QWidget {
    Q_OBJECT
public:
    RailAddTile(bool enabled, const QString& tooltip, std::function<void()> action, QWidget* parent = nullptr);
    ~RailAddTile() override;

    bool isHovered() const { return hovered; }
    // The outline, box fill and glyph colours in the current state.
    WColor outlineColor() const;
    WColor boxColor() const;
    WColor glyphColor() const;
    QString tooltipText() const { return tip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool active;
    bool hovered = false;
    QString tip;
    std::function<void()> onTap;
};

// An address with a link glyph; brand-coloured and underlined while hovered.
// A tap opens the address when it parses as a URI with a scheme.
class TessaryUrlLink : public QWidget {
    Q_OBJECT
public:
    explicit TessaryUrlLink(const QString& address, QWidget* parent = nullptr);
    ~TessaryUrlLink() override;

    // Opens a URL with the default application; tests replace it.
    void setOpener(std::function<void(const QUrl&)> opener);
    bool isHovered() const { return hovered; }
    WColor textColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString address;
    bool hovered = false;
    std::function<void(const QUrl&)> open;
};

// A rounded row with a hover colour whose content is rebuilt when the hover
// flag changes.
class HoverRow : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(bool hovered, QWidget* parent)>;
    HoverRow(Builder builder, std::function<void()> tap, WColor hoverColor, QMargins outerPadding = {},
             QMargins innerPadding = {}, QWidget* parent = nullptr);
    ~HoverRow() override;

    void setSecondaryTap(std::function<void()> secondary);
    bool isHovered() const { return hovered; }
    int builds() const { return buildCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool value);
    void build();

    Builder builder;
    std::function<void()> onTap;
    std::function<void()> onSecondary;
    WColor hover;
    QMargins outer;
    QVBoxLayout* box;
    QPointer<QWidget> content;
    bool hovered = false;
    int buildCount = 0;
};

// A header row that expands and collapses its children; a change dot shows
// on the collapsed header when asked for.
class CollapsibleGroup : public QWidget {
    Q_OBJECT
public:
    CollapsibleGroup(QWidget* header, bool showChangeDot, bool initiallyExpanded, QWidget* parent = nullptr);
    ~CollapsibleGroup() override;

    void addChild(QWidget* child);
    bool isExpanded() const { return expanded; }
    bool showsChangeDot() const;
    // The chevron's turn, 0 collapsed to 0.5 expanded.
    double chevronTurns() const;
    void toggle();
    QWidget* headerRow() const { return headerBox; }
    QWidget* body() const { return bodyBox; }

Q_SIGNALS:
    void toggled(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollIntoView();

    bool expanded;
    bool changeDot;
    QWidget* headerBox;
    QWidget* dot;
    QWidget* chevron;
    QWidget* bodyBox;
    KitAnimation* turn;
    std::unique_ptr<ClockTimer> reveal;
};

// A tip row of the global search: a search-syntax chip and its description
// (SearchTipTile) or a glyph and a text (HelperTile); the key cap "lblEnter"
// shows while the row is selected or hovered.
class SearchTipTile : public QWidget {
    Q_OBJECT
public:
    // A search-syntax tip.
    SearchTipTile(const QString& keyText, const QString& description, bool selected, std::function<void()> tap,
                  QWidget* parent = nullptr);
    // A helper line with its own glyph.
    SearchTipTile(std::uint32_t glyph, const QString& text, bool selected, std::function<void()> tap,
                  QWidget* parent = nullptr);
    ~SearchTipTile() override;

    void setSelected(bool selected);
    bool showsKeyCap() const { return selectedFlag || hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<std::uint32_t> glyph;
    QString chip;
    QString text;
    bool selectedFlag;
    bool hovered = false;
    std::function<void()> onTap;
};

// The header row of a dialog form: leading view, translated title (at most
// two lines), view after the title, trailing view and a close button. Its
// controls stay out of the Tab order. Close awaits nothing: the close
// callback runs, then the dialog with the header's tag is closed.
class FormHeader : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QString titleKey;
        QWidget* leading = nullptr;
        QWidget* afterTitle = nullptr;
        QWidget* trailing = nullptr;
        bool hideClose = false;
        std::function<void()> onClose;
        QString dialogTag;
        DialogLayer* dialogs = nullptr;
    };
    explicit FormHeader(Settings settings, QWidget* parent = nullptr);
    ~FormHeader() override;

    QLabel* title() const { return titleLabel; }
    QWidget* closeButton() const { return close; }

private:
    QLabel* titleLabel;
    QWidget* close = nullptr;
};

// The text button "HavingTroubleConnecting" under the sign-in form.
QWidget* havingTroubleLoginFooter(std::function<void()> tap, QWidget* parent = nullptr);

// The product icon and logo for a brightness.
struct ProductImagePaths {
    QString icon;
    QString logo;
};
ProductImagePaths productImages(bool dark);

// The developer button that makes the release notes count as unseen again;
// `reset` removes the stored last-run version ("tessaryVersion").
QWidget* releaseNotesResetBtn(std::function<void()> reset, QWidget* parent = nullptr);

}  // namespace korvane
