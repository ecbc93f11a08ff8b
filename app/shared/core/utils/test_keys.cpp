#include "shared/core/utils/test_keys.h"

namespace korvane {

QString TestKeys::nav(const QString& id) {
    return QStringLiteral("nav_") + id;
}

QString TestKeys::deletedEntriesActionsMenu(const QString& entryId) {
    return QStringLiteral("deleted_entries_actions_menu_") + entryId;
}

QString TestKeys::deletedEntriesDeleteButton(const QString& entryId) {
    return QStringLiteral("deleted_entries_delete_button_") + entryId;
}

QString TestKeys::deletedEntriesRestoreButton(const QString& entryId) {
    return QStringLiteral("deleted_entries_restore_button_") + entryId;
}

QString TestKeys::pagerFirstPageButton(const QString& pagerId) {
    return pagerId + QStringLiteral("_first_page_button");
}

QString TestKeys::pagerPreviousPageButton(const QString& pagerId) {
    return pagerId + QStringLiteral("_previous_page_button");
}

QString TestKeys::pagerNextPageButton(const QString& pagerId) {
    return pagerId + QStringLiteral("_next_page_button");
}

QString TestKeys::pagerLastPageButton(const QString& pagerId) {
    return pagerId + QStringLiteral("_last_page_button");
}

QString TestKeys::pagerPageSizeDropdown(const QString& pagerId) {
    return pagerId + QStringLiteral("_page_size_dropdown");
}

}  // namespace korvane
