#include "shared/widgets/ui/input/custom_pager.h"

#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_paint.h"

#include <QPainter>

#include <algorithm>

namespace korvane {

PaginatorController::~PaginatorController() = default;

void PaginatorController::setPageCount(int count) {
    const int pagesNow = std::max(1, count);
    const int pageNow = std::clamp(page, 0, pagesNow - 1);
    if (pagesNow != pages || pageNow != page) {
        pages = pagesNow;
        page = pageNow;
        Q_EMIT changed();
    }
}

void PaginatorController::goToPage(int index) {
    const int pageNow = std::clamp(index, 0, pages - 1);
    if (pageNow != page) {
        page = pageNow;
        Q_EMIT changed();
    }
}

CustomPager::CustomPager(PaginatorController* paginator, QWidget* parent) : QWidget(parent), controller(paginator) {
    if (controller) {
        connect(controller, &PaginatorController::changed, this, [this] {
            // Only while it is still shown.
            if (isVisible()) {
                ++repaints;
                update();
            }
        });
    }
}

CustomPager::~CustomPager() = default;

void CustomPager::paintEvent(QPaintEvent*) {
    if (!controller) {
        return;
    }
    QPainter painter(this);
    const WSemanticColors& colors = appTheme(this).colors;
    painter.setFont(kitTextFont(12));
    painter.setPen(toQColor(colors.textSecondary));
    painter.drawText(rect(), Qt::AlignCenter,
                     QStringLiteral("%1 / %2").arg(controller->currentPage() + 1).arg(controller->pageCount()));
}

PageNumber::PageNumber(PaginatorController* paginator, QWidget* parent) : QWidget(parent), controller(paginator) {
    if (controller) {
        connect(controller, &PaginatorController::changed, this, [this] {
            ++repaints;
            update();
        });
    }
}

PageNumber::~PageNumber() = default;

QString PageNumber::text() const {
    return controller ? QStringLiteral("%1 / %2").arg(controller->currentPage() + 1).arg(controller->pageCount())
                      : QString();
}

void PageNumber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(kitTextFont(12));
    painter.setPen(toQColor(appTheme(this).colors.textDefault));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace korvane
