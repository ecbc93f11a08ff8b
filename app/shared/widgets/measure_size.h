#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

namespace korvane {

// Reports the size of a widget after layout: once for its first size and once
// for every change after that (a return to an earlier size counts as a
// change). Reports are posted to the event loop, never made while Qt is
// resizing or laying out. Lives as a child of the watched widget.
class MeasureSize : public QObject {
    Q_OBJECT
public:
    using OnChange = std::function<void(const QSize&)>;

    // Without a widget nothing is ever reported.
    MeasureSize(QWidget* child, OnChange onChange);

    // Replaces the callback; a report already posted uses the new one.
    void setOnChange(OnChange callback);
    // The last size taken for a report, none before the first.
    std::optional<QSize> lastSize() const { return last; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sizeLaidOut(const QSize& size);

    QPointer<QWidget> child;
    OnChange onChange;
    std::optional<QSize> last;
};

}  // namespace korvane
