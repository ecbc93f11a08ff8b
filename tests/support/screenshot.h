#pragma once

// Screenshot checks: a picture of a view (grabbed off screen at device ratio
// 1, with the embedded fonts) against a committed reference PNG under
// tests/fixtures/screenshots/, within a small tolerance.
//
//     EXPECT_TRUE(korvane::test::matchesScreenshot(image, "gallery_theme"));
//
// On a mismatch the actual picture and a diff (differing pixels in red over a
// faded copy of the reference) are written to screenshot-failures/ in the
// test's working folder, and the message names them. With
// KORVANE_UPDATE_SCREENSHOTS=1 the reference is rewritten from the actual
// picture instead (opaque, channels rounded to multiples of 8 to keep the file
// small), and the check passes.

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace korvane::test {

struct ScreenshotTolerance {
    // A pixel differs when one of its channels differs by more than this.
    int channel = 16;
    // The check fails when more than this share of the pixels differ.
    double differingShare = 0.0002;
    // Whether a mismatch writes the actual picture and the diff.
    bool writeArtifacts = true;
};

struct ScreenshotComparison {
    bool sameSize = false;
    qint64 differingPixels = 0;
    qint64 totalPixels = 0;
    QImage diff;
};

// The comparison alone, for tests of the harness.
ScreenshotComparison compareImages(const QImage& reference, const QImage& actual, int channelTolerance);

::testing::AssertionResult matchesScreenshot(const QImage& actual, const QString& name,
                                             const ScreenshotTolerance& tolerance = {});

}  // namespace korvane::test
