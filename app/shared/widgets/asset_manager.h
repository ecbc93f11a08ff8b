#pragma once

#include <QPixmap>
#include <QString>

#include <memory>

class QSvgWidget;

namespace korvane {

// The application's picture assets, compiled in as Qt resources under
// ":/lib/shared/assets/".
class AssetManager {
public:
    static QString assetsPath();  // ":/lib/shared/assets/"
    static QString imagesPath();  // ":/lib/shared/assets/images/"

    // The resource path of a picture file of the images folder.
    static QString svgPath(const QString& fileName);
    // The vector picture; a height or width that is not greater than 0 (NaN
    // included) leaves that side free, a positive one fixes it.
    static std::unique_ptr<QSvgWidget> svg(const QString& fileName, double height = 0, double width = 0);

    static QString imagePath();  // ":/lib/shared/assets/images/relax.png"
    // The relax picture (null when the resource is missing).
    static QPixmap image();
};

}  // namespace korvane
