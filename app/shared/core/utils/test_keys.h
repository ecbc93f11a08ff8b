#pragma once

#include <QString>

namespace korvane {

// Stable names of interface elements, set as their QObject::objectName so that
// automation and widget tests can find them.
class TestKeys {
public:
    static QString nav(const QString& id);
    static QString deletedEntriesActionsMenu(const QString& entryId);
    static QString deletedEntriesDeleteButton(const QString& entryId);
    static QString deletedEntriesRestoreButton(const QString& entryId);
    static QString pagerFirstPageButton(const QString& pagerId);
    static QString pagerPreviousPageButton(const QString& pagerId);
    static QString pagerNextPageButton(const QString& pagerId);
    static QString pagerLastPageButton(const QString& pagerId);
    static QString pagerPageSizeDropdown(const QString& pagerId);
};

}  // namespace korvane
