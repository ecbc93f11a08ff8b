#pragma once

// The developer gallery: every control and view of the kit on one page per
// area, the application theme and the navigation theme (always dark) side by
// side. `korvane-password-manager --gallery` shows it; `--page=<p> --grab
// <png>` writes one page; the screenshot tests grab the same pages.

#include "runtime/provider_container.h"
#include "shared/theme/extensions/app_theme.h"
#include "shared/theme/theme_scope.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QStackedWidget;

namespace korvane {

// "theme" (colour roles), "type" (type scale), "buttons" (kinds × sizes × states,
// then the kit's own buttons), "fields" (text fields and input helpers),
// "popups" (menu, tooltip card, callouts), "placeholders", "dropdowns" (the
// four dropdown variants) and "empty-states" (empty states, cards and small
// views).
QStringList galleryPageNames();

// One page: two columns, each its own theme scope. Null for an unknown page.
// The first column follows the instance's theme mode, the second is the
// navigation theme.
QWidget* createGalleryPage(const QString& page, ProviderContainer& instance, QWidget* parent = nullptr);
// The same page with two fixed themes (tests use it to change one role).
QWidget* createGalleryPage(const QString& page, const AppTheme& first, const AppTheme& second,
                           QWidget* parent = nullptr);

// The page as pixels at device ratio 1, without showing it on screen.
QImage grabGalleryWidget(QWidget* page);

// The developer window: the list of pages and the page shown.
class GalleryWindow : public ThemeScope {
    Q_OBJECT
public:
    explicit GalleryWindow(ProviderContainer& instance, QWidget* parent = nullptr);
    ~GalleryWindow() override;

    // Returns false for an unknown page.
    bool showPage(const QString& page);
    QWidget* currentPage() const;

private:
    QListWidget* list;
    QStackedWidget* pages;
};

}  // namespace korvane
