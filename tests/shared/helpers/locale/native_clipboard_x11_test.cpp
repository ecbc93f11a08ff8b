// The clipboard as other X11 programs see it. Runs under Xvfb with the xcb
// platform; elsewhere the tests are skipped.
#include "shared/helpers/locale/native_clipboard_helper.h"

#include "other_x11_client.h"
#include "support/async_support.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane {
namespace {

class NativeClipboardX11Test : public testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !other.isConnected()) {
            GTEST_SKIP() << "needs an X server and the xcb platform";
        }
        NativeClipboardHelper::setHost(nullptr);
    }

    void copySensitive(const std::string& text) {
        test::waitForResult(NativeClipboardHelper::copy(text, {.sensitive = true}));
        ASSERT_TRUE(test::processQtEventsUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); }));
    }

    test::OtherX11Client other;
};

TEST_F(NativeClipboardX11Test, OtherProgramsSeeTheTextAndThePasswordHint) {
    copySensitive("s3cret");
    const auto targets = other.clipboardTargets();
    ASSERT_TRUE(targets);
    EXPECT_THAT(*targets, testing::IsSupersetOf({"x-kde-passwordManagerHint", "UTF8_STRING"}));
    EXPECT_EQ(other.clipboardData("x-kde-passwordManagerHint"), "secret");
    EXPECT_EQ(other.clipboardData("UTF8_STRING"), "s3cret");
}

TEST_F(NativeClipboardX11Test, ClearingEmptiesOurOwnCopyForOtherPrograms) {
    copySensitive("s3cret");
    test::waitForResult(NativeClipboardHelper::clearClipboard());
    EXPECT_EQ(other.clipboardData("UTF8_STRING").value_or(""), "");
}

TEST_F(NativeClipboardX11Test, ClearingLeavesTheClipboardOfAProgramThatCopiedSince) {
    copySensitive("s3cret");
    other.takeClipboard();
    ASSERT_TRUE(test::processQtEventsUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));

    test::waitForResult(NativeClipboardHelper::clearClipboard());
    QCoreApplication::processEvents();
    EXPECT_TRUE(other.ownsClipboard());
    EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
}

}  // namespace
}  // namespace korvane
