#pragma once

// MonthPickerHost: hosts the month picker of a form. It pages through years
// (its paging state is made fresh for each picker) and hands the chosen month
// to its callback; Escape hands back nothing. Focus moves only among its own
// controls while it is open.

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;

namespace korvane {

class KitButton;

class MonthPickerHost : public QWidget {
    Q_OBJECT
public:
    // `onResult` gets the first day of the chosen month, or nothing when the
    // picker was dismissed.
    MonthPickerHost(QDate initial, std::function<void(std::optional<QDate>)> onResult, QWidget* parent = nullptr);
    ~MonthPickerHost() override;

    int shownYear() const { return year; }
    void showYear(int year);
    void choose(int month);  // 1..12
    void dismiss();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    std::function<void(std::optional<QDate>)> result;
    QDate selected;
    int year;
    QGridLayout* months;
    bool answered = false;
};

}  // namespace korvane
