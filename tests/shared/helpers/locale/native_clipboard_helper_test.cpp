#include "shared/helpers/locale/native_clipboard_helper.h"

#include "runtime/binary_messenger.h"
#include "runtime/clock.h"
#include "runtime/method_channel.h"
#include "support/async_support.h"
#include "support/log_reader.h"
#include "support/secret_canary.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

const QString hintMime = QString::fromLatin1(NativeClipboardHelper::passwordManagerHintMime);

QClipboard& clipboard() {
    return *QGuiApplication::clipboard();
}

QString clipboardText() {
    const QMimeData* data = clipboard().mimeData();
    return data != nullptr ? data->text() : QString();
}

// The password hint of the clipboard's item, none when it has none.
std::optional<QByteArray> clipboardHint() {
    const QMimeData* data = clipboard().mimeData();
    if (data == nullptr || !data->hasFormat(hintMime)) {
        return std::nullopt;
    }
    return data->data(hintMime);
}

// How the host program answers on the application channel.
enum class Host { Absent, NoHandler, Answers, Fails, Silent };

class NativeClipboardHelperTest : public testing::Test {
protected:
    void SetUp() override { clipboard().clear(); }

    void TearDown() override {
        // Answer what is still pending, then detach the helper from this host.
        for (const auto& pending : unanswered) {
            pending.success();
        }
        NativeClipboardHelper::setHost(nullptr);
        clipboard().clear();
    }

    // A host that does what the Linux host does when it answers.
    void useHost(Host mode) {
        if (mode == Host::Absent) {
            NativeClipboardHelper::setHost(nullptr, clock);
            return;
        }
        NativeClipboardHelper::setHost(&messenger.app(), clock);
        if (mode == Host::NoHandler) {
            return;
        }
        hostChannel.setMethodCallHandler([this, mode](const MethodCall& call, MethodResult result) {
            calls.push_back(call);
            switch (mode) {
                case Host::Answers:
                    if (call.method == NativeClipboardHelper::copySensitiveMethod && call.arguments.asString()) {
                        NativeClipboardHelper::putConcealedText(QString::fromStdString(*call.arguments.asString()));
                    } else if (call.method == NativeClipboardHelper::clearClipboardMethod) {
                        clipboard().clear();
                    }
                    result.success();
                    break;
                case Host::Fails:
                    result.error("UNAVAILABLE", "no clipboard");
                    break;
                case Host::Silent:
                    unanswered.push_back(std::move(result));
                    break;
                case Host::Absent:
                case Host::NoHandler:
                    break;
            }
        });
    }

    void copy(const std::string& text, ClipboardCopyOptions options = {}) {
        test::waitForResult(NativeClipboardHelper::copy(text, options));
    }
    void clear() { test::waitForResult(NativeClipboardHelper::clearClipboard()); }

    FakeClock clock;
    BinaryMessenger messenger;
    MethodChannel hostChannel{messenger.host(), NativeClipboardHelper::channelName};
    std::vector<MethodCall> calls;
    std::vector<MethodResult> unanswered;
    test::LogScope log;
};

TEST_F(NativeClipboardHelperTest, PlainTextGoesStraightToTheClipboardWithoutHint) {
    useHost(Host::Answers);
    copy("https://example.org");
    EXPECT_EQ(clipboardText(), QStringLiteral("https://example.org"));
    EXPECT_EQ(clipboardHint(), std::nullopt);
    EXPECT_TRUE(calls.empty());
}

TEST_F(NativeClipboardHelperTest, SensitiveTextIsHandedToTheHost) {
    useHost(Host::Answers);
    copy("pa55-wörd", {.sensitive = true});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (MethodCall{"copySensitive", ChannelValue("pa55-wörd")}));
    EXPECT_EQ(clipboardText(), QStringLiteral("pa55-wörd"));
    EXPECT_EQ(clipboardHint(), QByteArray("secret"));
}

TEST_F(NativeClipboardHelperTest, SensitiveTextIsStillCopiedAndMarkedWhenTheHostCannot) {
    for (const Host mode : {Host::Absent, Host::NoHandler, Host::Fails, Host::Silent}) {
        SCOPED_TRACE(static_cast<int>(mode));
        clipboard().clear();
        useHost(mode);
        const test::SecretCanary secret;
        auto copying = NativeClipboardHelper::copy(secret.utf8(), {.sensitive = true});
        if (mode == Host::Silent) {
            clock.advance(NativeClipboardHelper::hostTimeLimit - 1ms);
            EXPECT_EQ(clipboardText(), QString()) << "copied before the host's time was up";
            clock.advance(1ms);
        }
        test::waitForResult(copying);
        EXPECT_EQ(clipboardText(), secret.text());
        EXPECT_EQ(clipboardHint(), QByteArray("secret"));
        secret.expectAbsentFrom(QByteArray::fromStdString(test::logText()), "log file");
    }
    EXPECT_THAT(test::logText(),
                testing::HasSubstr("NativeClipboardHelper.copySensitive - the host did not answer in time\n"));
}

TEST_F(NativeClipboardHelperTest, ClearingEmptiesTheClipboardThatStillHoldsOurSecret) {
    for (const Host mode : {Host::Absent, Host::Fails, Host::Answers}) {
        SCOPED_TRACE(static_cast<int>(mode));
        calls.clear();
        useHost(mode);
        copy("s3cret", {.sensitive = true});
        ASSERT_TRUE(NativeClipboardHelper::holdsSensitiveCopy());
        clear();
        EXPECT_EQ(clipboardText(), QString());
        EXPECT_FALSE(NativeClipboardHelper::holdsSensitiveCopy());
        if (mode != Host::Absent) {
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[1], (MethodCall{"clearClipboard", ChannelValue()}));
        }
    }
}

TEST_F(NativeClipboardHelperTest, ClearingLeavesWhatWasCopiedSince) {
    useHost(Host::Answers);
    // The user copied something else in another program.
    copy("s3cret", {.sensitive = true});
    clipboard().setText(QStringLiteral("a note the user copied"));
    clear();
    EXPECT_EQ(clipboardText(), QStringLiteral("a note the user copied"));

    // A plain copy of ours replaced the secret.
    copy("s3cret", {.sensitive = true});
    copy("https://example.org");
    clear();
    EXPECT_EQ(clipboardText(), QStringLiteral("https://example.org"));

    // Nothing sensitive was copied at all.
    clipboard().setText(QStringLiteral("s3cret"));
    clear();
    EXPECT_EQ(clipboardText(), QStringLiteral("s3cret"));

    // None of these asked the host to clear.
    for (const auto& call : calls) {
        EXPECT_NE(call.method, "clearClipboard");
    }
}

TEST_F(NativeClipboardHelperTest, ClearingWaitsForASlowHostWithoutWipingANewerCopy) {
    useHost(Host::Absent);
    copy("s3cret", {.sensitive = true});
    useHost(Host::Silent);
    auto clearing = NativeClipboardHelper::clearClipboard();
    clipboard().setText(QStringLiteral("copied while the host was busy"));
    clock.advance(NativeClipboardHelper::hostTimeLimit);
    test::waitForResult(clearing);
    EXPECT_EQ(clipboardText(), QStringLiteral("copied while the host was busy"));
}

TEST_F(NativeClipboardHelperTest, ClearingTwiceClearsOnce) {
    useHost(Host::Absent);
    copy("s3cret", {.sensitive = true});
    clear();
    // The clipboard happens to hold the same text again, copied by someone else.
    clipboard().setText(QStringLiteral("s3cret"));
    clear();
    EXPECT_EQ(clipboardText(), QStringLiteral("s3cret"));
}

}  // namespace
}  // namespace korvane
