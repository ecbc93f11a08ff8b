#pragma once

// WButton: the kit's text button in three styles and three sizes, with an
// optional glyph before its label. Without an action it is disabled.

#include "shared/theme/extensions/app_theme.h"
#include "shared/widgets/enum_text.h"
#include "shared/widgets/ui/buttons/kit_button.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace korvane {

enum class WButtonStyle { primary, secondary, tertiary };
// In order of increasing size; every view uses `standard`.
enum class WButtonSize { compact, standard, large };

template <>
struct EnumNames<WButtonStyle> {
    static constexpr std::string_view name = "WButtonStyle";
    static constexpr std::array<std::string_view, 3> members{"primary", "secondary", "tertiary"};
};
template <>
struct EnumNames<WButtonSize> {
    static constexpr std::string_view name = "WButtonSize";
    static constexpr std::array<std::string_view, 3> members{"compact", "standard", "large"};
};

struct WButtonMetrics {
    int paddingHorizontal;
    int paddingVertical;
    int minHeight;
    int labelSize;
    int iconSize;
};
WButtonMetrics wButtonMetrics(WButtonSize size);

struct WButtonLook {
    WColor background = 0;
    WColor foreground = 0;
    std::optional<WColor> border;   // 1 px
    std::optional<WColor> overlay;  // over the background
    bool operator==(const WButtonLook&) const = default;
};
// Disabled first, then pressed, then hovered, else resting.
WButtonLook wButtonLook(const AppTheme& theme, WButtonStyle style, bool disabled, Interaction interaction);

class WButton : public KitButton {
    Q_OBJECT
public:
    static constexpr int radius = 8;
    static constexpr int iconGap = 8;

    WButton(const QString& label, std::function<void()> action, WButtonStyle style,
            WButtonSize size = WButtonSize::standard, std::optional<std::uint32_t> icon = std::nullopt,
            bool fill = false, QWidget* parent = nullptr);
    ~WButton() override;

    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(onClick); }
    WButtonStyle buttonStyle() const { return kind; }
    WButtonLook look() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return fill; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onClick;
    WButtonStyle kind;
    WButtonSize size;
    std::optional<std::uint32_t> glyph;
    bool fill;
};

// The focus ring every kit control draws while it has keyboard focus.
void paintFocusRing(QPainter& painter, const QRectF& rect, double radius, const AppTheme& theme);

}  // namespace korvane
