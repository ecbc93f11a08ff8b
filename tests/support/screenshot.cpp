#include "support/screenshot.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace korvane::test {
namespace {

bool updating() {
    return qEnvironmentVariable("KORVANE_UPDATE_SCREENSHOTS") == QLatin1String("1");
}

QString referencePath(const QString& name) {
    return QString::fromStdString(fixturePath("screenshots/" + name.toStdString() + ".png"));
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// The reference as committed: opaque, each channel rounded to a multiple of 8.
// That costs at most 4 per channel, well inside the comparison's tolerance, and
// makes the anti-aliased text compress to little more than half.
QImage referenceForm(const QImage& actual) {
    QImage image = actual.convertToFormat(QImage::Format_RGB32);
    auto round = [](int value) { return std::min(255, (value + 4) / 8 * 8); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qRgb(round(qRed(line[x])), round(qGreen(line[x])), round(qBlue(line[x])));
        }
    }
    return image;
}

}  // namespace

ScreenshotComparison compareImages(const QImage& referenceImage, const QImage& actualImage, int channelTolerance) {
    ScreenshotComparison result;
    const QImage reference = referenceImage.convertToFormat(QImage::Format_ARGB32);
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    result.sameSize = reference.size() == actual.size();
    const QSize size = result.sameSize ? actual.size() : actual.size().expandedTo(reference.size());
    result.totalPixels = static_cast<qint64>(size.width()) * size.height();
    result.diff = QImage(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool inReference = reference.valid(x, y);
            const bool inActual = actual.valid(x, y);
            const QRgb want = inReference ? reference.pixel(x, y) : qRgba(0, 0, 0, 0);
            const QRgb got = inActual ? actual.pixel(x, y) : qRgba(0, 0, 0, 0);
            if (!inReference || !inActual || channelDistance(want, got) > channelTolerance) {
                ++result.differingPixels;
                result.diff.setPixel(x, y, qRgb(255, 0, 0));
            } else {
                const int grey = 192 + qGray(want) / 4;
                result.diff.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
    }
    return result;
}

::testing::AssertionResult matchesScreenshot(const QImage& actual, const QString& name,
                                             const ScreenshotTolerance& tolerance) {
    const QString reference = referencePath(name);
    if (actual.isNull()) {
        return ::testing::AssertionFailure() << "the picture of " << name.toStdString() << " is empty";
    }
    if (actual.devicePixelRatio() != 1.0) {
        return ::testing::AssertionFailure()
               << name.toStdString() << " was grabbed at device ratio " << actual.devicePixelRatio() << ", not 1";
    }
    if (updating()) {
        QDir().mkpath(QFileInfo(reference).absolutePath());
        // Opaque, rounded channels and the tightest compression keep the
        // committed pictures small.
        if (!referenceForm(actual).save(reference, "png", 0)) {
            return ::testing::AssertionFailure() << "cannot write " << reference.toStdString();
        }
        return ::testing::AssertionSuccess() << "updated " << reference.toStdString();
    }
    const QImage expected(reference);
    if (expected.isNull()) {
        return ::testing::AssertionFailure()
               << "no reference picture " << reference.toStdString() << " (KORVANE_UPDATE_SCREENSHOTS=1 writes it)";
    }
    const ScreenshotComparison comparison = compareImages(expected, actual, tolerance.channel);
    const double share = static_cast<double>(comparison.differingPixels) / static_cast<double>(comparison.totalPixels);
    if (comparison.sameSize && share <= tolerance.differingShare) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure();
    failure << name.toStdString() << " differs from " << reference.toStdString() << ": ";
    if (!comparison.sameSize) {
        failure << "size " << actual.width() << "x" << actual.height() << " instead of " << expected.width() << "x"
                << expected.height() << "; ";
    }
    failure << comparison.differingPixels << " of " << comparison.totalPixels << " pixels differ";
    if (tolerance.writeArtifacts) {
        const QDir out(QDir::current().filePath(QStringLiteral("screenshot-failures")));
        QDir().mkpath(out.path());
        const QString actualPath = out.filePath(name + QStringLiteral(".actual.png"));
        const QString diffPath = out.filePath(name + QStringLiteral(".diff.png"));
        actual.save(actualPath, "png");
        comparison.diff.save(diffPath, "png");
        failure << "; actual: " << actualPath.toStdString() << ", diff: " << diffPath.toStdString();
    }
    return failure;
}

}  // namespace korvane::test
