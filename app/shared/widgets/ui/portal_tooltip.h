#pragma once

// PortalTooltip: a plain panel beside a target, in the overlay host, opened by
// hovering (after 250 ms) or by a click, on a preferred side. It slides along
// the target to stay inside the host but never flips to the other side. A tap
// tooltip closes on a second click on its target or a click outside both the
// target and the panel.

#include "runtime/clock.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/enum_text.h"
#include "shared/widgets/kit/overlay_host.h"

#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace korvane {

enum class PortalTooltipTrigger { hover, tap };
enum class PortalDirection { up, right, down, left };

template <>
struct EnumNames<PortalTooltipTrigger> {
    static constexpr std::string_view name = "PortalTooltipTrigger";
    static constexpr std::array<std::string_view, 2> members{"hover", "tap"};
};

// The panel's top-left corner against its target (both in the target's
// coordinates): aligned on the direction's side, `gap` away, then slid inside
// `host`.
QPoint portalTooltipOffset(PortalDirection direction, int gap, QSize body, QSize target, const QRect& host);

// The body: the content on a box with the background (surface when none),
// corners 4, a 1-pixel borderSubtle line and a soft black shadow at 15 %.
class PortalTooltipBody : public ThemeScope {
    Q_OBJECT
public:
    static constexpr int shadowMargin = 8;

    PortalTooltipBody(const AppTheme& theme, QWidget* content, std::optional<WColor> background,
                      QWidget* parent = nullptr);
    ~PortalTooltipBody() override;

    WColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<WColor> fill;
};

class PortalTooltip : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        PortalTooltipTrigger trigger = PortalTooltipTrigger::hover;
        PortalDirection direction = PortalDirection::up;
        int gap = 10;
        std::chrono::milliseconds hoverDelay{250};
        std::optional<WColor> background;
    };

    // Takes `child` (the target) and `content` (the body).
    PortalTooltip(QWidget* child, QWidget* content, Settings settings, QWidget* parent = nullptr);
    ~PortalTooltip() override;

    bool isTooltipVisible() const { return visible; }
    PortalTooltipBody* body() const { return visible ? shown.data() : nullptr; }

    void showTooltip();
    void hideTooltip();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* target;
    QPointer<QWidget> content;
    Settings settings;
    bool visible = false;
    QPointer<PortalTooltipBody> shown;
    std::unique_ptr<ClockTimer> hoverTimer;
    ClickOutsideGroup* tapGroup;
};

}  // namespace korvane
