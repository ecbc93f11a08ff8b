#include "shared/widgets/asset_manager.h"

#include <QSvgWidget>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// NaN fails the comparison and so counts as "no constraint".
bool constrains(double extent) {
    return extent > 0;
}

int pixels(double extent) {
    return static_cast<int>(std::lround(std::min(extent, static_cast<double>(QWIDGETSIZE_MAX))));
}

}  // namespace

QString AssetManager::assetsPath() {
    return QStringLiteral(":/lib/shared/assets/");
}

QString AssetManager::imagesPath() {
    return assetsPath() + QStringLiteral("images/");
}

QString AssetManager::svgPath(const QString& fileName) {
    return imagesPath() + fileName;
}

std::unique_ptr<QSvgWidget> AssetManager::svg(const QString& fileName, double height, double width) {
    auto picture = std::make_unique<QSvgWidget>(svgPath(fileName));
    if (constrains(height)) {
        picture->setFixedHeight(pixels(height));
    }
    if (constrains(width)) {
        picture->setFixedWidth(pixels(width));
    }
    return picture;
}

QString AssetManager::imagePath() {
    return imagesPath() + QStringLiteral("relax.png");
}

QPixmap AssetManager::image() {
    return QPixmap(imagePath());
}

}  // namespace korvane
