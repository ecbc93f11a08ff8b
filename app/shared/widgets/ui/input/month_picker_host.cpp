#include "shared/widgets/ui/input/month_picker_host.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_paint.h"
#include "shared/widgets/ui/buttons/w_button.h"
#include "shared/widgets/ui/buttons/w_icon_button.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace korvane {
namespace {

constexpr std::uint32_t previousGlyph = 0xE904;  // chevron-left
constexpr std::uint32_t nextGlyph = 0xE920;      // chevron-right

}  // namespace

MonthPickerHost::MonthPickerHost(QDate initial, std::function<void(std::optional<QDate>)> onResult, QWidget* parent)
    : QWidget(parent),
      result(std::move(onResult)),
      selected(initial.isValid() ? QDate(initial.year(), initial.month(), 1) : QDate()),
      year(initial.isValid() ? initial.year() : QDate::currentDate().year()),
      months(new QGridLayout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 40, 12, 12);
    months->setSpacing(6);
    column->addLayout(months);
    auto* header = new QWidget(this);
    auto* previous = new WIconButton(
        previousGlyph, [this] { showYear(year - 1); }, 14, std::nullopt, {}, header);
    auto* next = new WIconButton(
        nextGlyph, [this] { showYear(year + 1); }, 14, std::nullopt, {}, header);
    previous->setObjectName(QStringLiteral("previousYear"));
    next->setObjectName(QStringLiteral("nextYear"));
    header->setGeometry(12, 0, 3 * 80 + 2 * 6, 40);
    previous->move(0, 0);
    next->move(header->width() - 40, 0);
    rebuild();
}

MonthPickerHost::~MonthPickerHost() = default;

void MonthPickerHost::showYear(int value) {
    year = value;
    rebuild();
    update();
}

void MonthPickerHost::choose(int month) {
    if (answered || month < 1 || month > 12) {
        return;
    }
    answered = true;
    selected = QDate(year, month, 1);
    if (result) {
        const auto run = result;
        run(selected);
    }
}

void MonthPickerHost::dismiss() {
    if (answered) {
        return;
    }
    answered = true;
    if (result) {
        const auto run = result;
        run(std::nullopt);
    }
}

void MonthPickerHost::rebuild() {
    while (QLayoutItem* item = months->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        const bool isSelected = selected.isValid() && selected.year() == year && selected.month() == month;
        auto* button = new WButton(
            locale.standaloneMonthName(month, QLocale::ShortFormat), [this, month] { choose(month); },
            isSelected ? WButtonStyle::primary : WButtonStyle::tertiary, WButtonSize::standard, std::nullopt, false,
            this);
        button->setFixedWidth(80);
        months->addWidget(button, (month - 1) / 3, (month - 1) % 3);
    }
}

void MonthPickerHost::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MonthPickerHost::focusNextPrevChild(bool next) {
    // Focus goes round inside the picker and never leaves it.
    QList<QWidget*> chain;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isVisibleTo(this) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
            chain.push_back(child);
        }
    }
    if (chain.isEmpty()) {
        return false;
    }
    const auto at = chain.indexOf(focusWidget());
    const auto count = chain.size();
    const auto target = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MonthPickerHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(kitTextFont(14, 600));
    painter.setPen(toQColor(appTheme(this).colors.textStrong));
    painter.drawText(QRect(12, 0, 3 * 80 + 2 * 6, 40), Qt::AlignCenter, QString::number(year));
}

}  // namespace korvane
