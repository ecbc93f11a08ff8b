#pragma once

// The paged data table's pager hooks: the pager and the page number redraw
// whenever their paginator controller changes (the pager only while shown).
// What they lay out belongs to the table.

#include <QPointer>
#include <QWidget>

namespace korvane {

// The paginator of a paged data table: the page shown and how many there are.
class PaginatorController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PaginatorController() override;

    int currentPage() const { return page; }
    int pageCount() const { return pages; }
    // Pages are 0-based and kept within the count.
    void setPageCount(int count);
    void goToPage(int index);
    void next() { goToPage(page + 1); }
    void previous() { goToPage(page - 1); }

Q_SIGNALS:
    void changed();

private:
    int page = 0;
    int pages = 1;
};

class CustomPager : public QWidget {
    Q_OBJECT
public:
    explicit CustomPager(PaginatorController* controller, QWidget* parent = nullptr);
    ~CustomPager() override;

    int redraws() const { return repaints; }
    QSize sizeHint() const override { return {160, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PaginatorController> controller;
    int repaints = 0;
};

class PageNumber : public QWidget {
    Q_OBJECT
public:
    explicit PageNumber(PaginatorController* controller, QWidget* parent = nullptr);
    ~PageNumber() override;

    // "3 / 7"
    QString text() const;
    int redraws() const { return repaints; }
    QSize sizeHint() const override { return {60, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PaginatorController> controller;
    int repaints = 0;
};

}  // namespace korvane
