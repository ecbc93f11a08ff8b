#include "shared/widgets/ui/hybrid_swap.h"

#include "shared/widgets/kit/kit_animation.h"
#include "shared/widgets/kit/motion_effect.h"

#include <QResizeEvent>

namespace korvane {

HybridSwapView::HybridSwapView(QWidget* parent)
    : QWidget(parent), dim(new KitAnimation(staleFadeTime, this)), crossFade(new KitAnimation(switchTime, this)) {
    crossFade->setValue(1);
    connect(dim, &KitAnimation::valueChanged, this, &HybridSwapView::applyOpacity);
    connect(crossFade, &KitAnimation::valueChanged, this, &HybridSwapView::applyOpacity);
    connect(crossFade, &KitAnimation::finished, this, [this] {
        if (leaving) {
            leaving->deleteLater();
            leaving = nullptr;
        }
    });
}

HybridSwapView::~HybridSwapView() = default;

double HybridSwapView::childOpacity() const {
    // dim runs 0 (normal) .. 1 (stale) through ease-out.
    return 1.0 - (1.0 - staleOpacity) * curves::easeOut(dim->value());
}

double HybridSwapView::switchProgress() const {
    return curves::easeInOut(crossFade->value());
}

QSize HybridSwapView::sizeHint() const {
    return shown ? shown->sizeHint() : QSize(0, 0);
}

void HybridSwapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The children stack, both filling the control.
    for (QWidget* child : {shown.data(), leaving.data()}) {
        if (child != nullptr) {
            child->setGeometry(rect());
        }
    }
}

void HybridSwapView::present(const QString& childKey, const std::function<QWidget*()>& build, bool dimmed) {
    if (childKey != key || !shown) {
        if (leaving) {
            delete leaving;
        }
        leaving = shown;
        key = childKey;
        shown = build();
        shown->setParent(this);
        shown->setGeometry(rect());
        shown->show();
        dim->setValue(0);
        if (kitReducesMotion() || !leaving) {
            crossFade->setValue(1);
            if (leaving) {
                delete leaving;
            }
        } else {
            crossFade->forward(0);
        }
        updateGeometry();
    }
    // Going stale dims in place; data back undims.
    if (dimmed && dim->value() < 1 && !dim->isRunning()) {
        dim->forward();
    } else if (!dimmed && dim->value() > 0) {
        dim->setValue(0);
    }
    applyOpacity();
}

void HybridSwapView::applyOpacity() {
    const double fade = switchProgress();
    if (shown) {
        const double value = childOpacity() * fade;
        if (MotionEffect* effect = motionEffectFor(shown, value < 1.0)) {
            effect->setOpacity(value);
        }
    }
    if (leaving) {
        if (MotionEffect* effect = motionEffectFor(leaving, true)) {
            effect->setOpacity(1.0 - fade);
        }
    }
}

}  // namespace korvane
