#include "shared/widgets/kit/overlay_host.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QRegion>

#include <algorithm>

namespace korvane {
namespace {

// The one application event filter behind every click-outside group.
class ClickOutsideFilter : public QObject {
public:
    static ClickOutsideFilter& instance() {
        static ClickOutsideFilter* const filter = [] {
            auto* made = new ClickOutsideFilter;
            QCoreApplication::instance()->installEventFilter(made);
            return made;
        }();
        return *filter;
    }

    void add(ClickOutsideGroup* group) { groups.emplace_back(group); }
    void remove(ClickOutsideGroup* group) {
        std::erase_if(groups, [group](const QPointer<ClickOutsideGroup>& g) { return g.isNull() || g == group; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) {
            return false;
        }
        const auto* press = static_cast<QMouseEvent*>(event);
        // A press a widget ignores travels on to its parents, passing this
        // filter again; only its first receiver (the widget under the
        // pointer) counts.
        const Press key{press->timestamp(), press->globalPosition().toPoint(), press->button()};
        if (lastPress && *lastPress == key) {
            return false;
        }
        lastPress = key;
        const auto* widget = static_cast<QWidget*>(watched);
        // Emitting may add or remove groups: work on a copy.
        const auto current = groups;
        std::vector<std::pair<QPointer<ClickOutsideGroup>, QPointer<QWidget>>> hits;
        for (const auto& group : current) {
            if (group) {
                hits.emplace_back(group, group->memberContaining(widget));
            }
        }
        for (const auto& [group, member] : hits) {
            if (!group) {
                continue;
            }
            if (member) {
                Q_EMIT group->clickedInside(member);
            } else {
                Q_EMIT group->clickedOutside();
            }
        }
        return false;
    }

private:
    struct Press {
        quint64 timestamp;
        QPoint global;
        Qt::MouseButton button;
        bool operator==(const Press&) const = default;
    };
    std::optional<Press> lastPress;
    std::vector<QPointer<ClickOutsideGroup>> groups;
};

}  // namespace

QRect slideInside(QRect rect, const QRect& bounds, int margin) {
    const QRect room = bounds.adjusted(margin, margin, -margin, -margin);
    const auto slide = [](int start, int length, int low, int high) {
        // Larger than the room: start at its low edge and overflow.
        if (low > high - length) {
            return low;
        }
        return std::clamp(start, low, high - length);
    };
    rect.moveLeft(slide(rect.left(), rect.width(), room.left(), room.left() + room.width()));
    rect.moveTop(slide(rect.top(), rect.height(), room.top(), room.top() + room.height()));
    return rect;
}

OverlayHost* OverlayHost::of(QWidget* widget) {
    if (widget == nullptr) {
        return nullptr;
    }
    if (OverlayHost* found = existing(widget)) {
        return found;
    }
    return new OverlayHost(widget->window());
}

OverlayHost* OverlayHost::existing(const QWidget* widget) {
    if (widget == nullptr) {
        return nullptr;
    }
    return widget->window()->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly);
}

OverlayHost::OverlayHost(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("korvaneOverlayHost"));
    window->installEventFilter(this);
    setGeometry(window->rect());
    hide();
}

OverlayHost::~OverlayHost() {
    // The followers go with the host's children, after this part of it.
    for (const auto& connection : connections) {
        disconnect(connection);
    }
    entries.clear();
}

void OverlayHost::attach(QWidget* follower, QWidget* target, OverlayPlacement placement) {
    if (follower == nullptr || target == nullptr) {
        return;
    }
    auto found =
        std::find_if(entries.begin(), entries.end(), [follower](const Follower& e) { return e.follower == follower; });
    if (found == entries.end()) {
        entries.push_back({follower, target, std::move(placement)});
        found = std::prev(entries.end());
        connections.push_back(connect(follower, &QObject::destroyed, this, [this] {
            std::erase_if(entries, [](const Follower& e) { return e.follower.isNull(); });
            updateMask();
        }));
        connections.push_back(
            connect(target, &QObject::destroyed, this, [this, follower = QPointer<QWidget>(follower)](QObject* gone) {
                // Only while the follower still follows that target.
                const auto entry = std::find_if(entries.begin(), entries.end(),
                                                [&](const Follower& e) { return e.follower == follower; });
                if (follower && entry != entries.end() && (entry->target.isNull() || entry->target.data() == gone)) {
                    detach(follower);
                }
            }));
    } else {
        found->target = target;
        found->placement = std::move(placement);
    }
    if (follower->parentWidget() != this) {
        follower->setParent(this);
    }
    watchChain(target);
    place(*found);
    raise();
    updateMask();
}

void OverlayHost::detach(QWidget* follower) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [follower](const Follower& e) { return e.follower == follower; });
    if (found == entries.end()) {
        return;
    }
    entries.erase(found);
    if (follower != nullptr) {
        follower->hide();
    }
    updateMask();
}

bool OverlayHost::isAttached(const QWidget* follower) const {
    return std::any_of(entries.begin(), entries.end(),
                       [follower](const Follower& e) { return e.follower == follower; });
}

std::vector<QWidget*> OverlayHost::followers() const {
    std::vector<QWidget*> all;
    for (const auto& entry : entries) {
        if (entry.follower) {
            all.push_back(entry.follower);
        }
    }
    return all;
}

void OverlayHost::reposition() {
    for (auto& entry : entries) {
        place(entry);
    }
    updateMask();
}

void OverlayHost::watchChain(QWidget* target) {
    // Anything between the target and the window moving moves the target too.
    for (QWidget* widget = target; widget != nullptr && widget != parentWidget(); widget = widget->parentWidget()) {
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
    }
}

void OverlayHost::place(Follower& entry) {
    if (!entry.follower || !entry.target) {
        return;
    }
    QWidget* window = parentWidget();
    const bool targetShown = entry.target->isVisibleTo(window) && entry.target->window() == window;
    if (!targetShown) {
        entry.follower->hide();
        return;
    }
    const QPoint targetAt = entry.target->mapTo(window, QPoint(0, 0));
    QSize size =
        entry.follower->sizeHint().boundedTo(entry.follower->maximumSize()).expandedTo(entry.follower->minimumSize());
    size = size.boundedTo(this->size().expandedTo(QSize(1, 1)));
    if (entry.follower->hasHeightForWidth()) {
        size.setHeight(entry.follower->heightForWidth(size.width()));
    }
    const OverlayGeometry geometry{size, entry.target->size(), rect().translated(-targetAt)};
    const QPoint offset = entry.placement ? entry.placement(geometry) : QPoint();
    entry.follower->setGeometry(QRect(targetAt + offset, size));
    entry.follower->show();
    entry.follower->raise();
}

void OverlayHost::updateMask() {
    QRegion region;
    for (const auto& entry : entries) {
        if (entry.follower && !entry.follower->isHidden()) {
            region += entry.follower->geometry();
        }
    }
    if (region.isEmpty()) {
        clearMask();
        hide();
        return;
    }
    setMask(region);
    show();
    raise();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
            if (watched == parentWidget()) {
                setGeometry(parentWidget()->rect());
            }
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            if (!entries.empty()) {
                reposition();
            }
            break;
        case QEvent::ChildAdded:
            // Content added later must not cover the layer.
            if (watched == parentWidget() && isVisible()) {
                QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool OverlayHost::event(QEvent* event) {
    // A follower whose size hint changed asks its parent for a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        reposition();
        return true;
    }
    return QWidget::event(event);
}

ClickOutsideGroup::ClickOutsideGroup(QObject* parent) : QObject(parent) {
    ClickOutsideFilter::instance().add(this);
}

ClickOutsideGroup::~ClickOutsideGroup() {
    ClickOutsideFilter::instance().remove(this);
}

void ClickOutsideGroup::add(QWidget* member) {
    if (member != nullptr && !contains(member)) {
        members.emplace_back(member);
    }
}

void ClickOutsideGroup::remove(QWidget* member) {
    std::erase_if(members, [member](const QPointer<QWidget>& m) { return m.isNull() || m == member; });
}

QWidget* ClickOutsideGroup::memberContaining(const QWidget* widget) const {
    if (widget == nullptr) {
        return nullptr;
    }
    for (const auto& member : members) {
        if (member && (member == widget || member->isAncestorOf(widget))) {
            return member;
        }
    }
    return nullptr;
}

}  // namespace korvane
