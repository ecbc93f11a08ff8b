#pragma once

// RenameField: the inline field of a tree row being renamed. It takes focus
// when shown; Escape cancels the rename (and goes no further, so the view
// around it stays open); Enter submits the text.

#include <QLineEdit>

#include <functional>

namespace korvane {

class RenameField : public QLineEdit {
    Q_OBJECT
public:
    // `fontPixelSize` is the tree's font size.
    RenameField(const QString& name, std::function<void()> onCancel, std::function<void(const QString&)> onSubmit,
                int fontPixelSize = 14, QWidget* parent = nullptr);
    ~RenameField() override;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> cancel;
    std::function<void(const QString&)> submit;
};

}  // namespace korvane
