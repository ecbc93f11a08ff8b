#include "shared/helpers/locale/native_clipboard_helper.h"

#include "runtime/async.h"
#include "runtime/binary_messenger.h"
#include "runtime/method_channel.h"
#include "shared/helpers/log/log_helper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageAuthenticationCode>
#include <QMimeData>
#include <QRandomGenerator>

#include <array>
#include <exception>
#include <optional>

namespace korvane {

namespace {

struct ClipboardState {
    MessengerEndpoint* endpoint = nullptr;
    Clock* clock = &Clock::system();
    // A keyed digest of the last sensitive text copied, so that clearing can
    // recognise it without the secret itself being kept in memory.
    std::optional<QByteArray> sensitiveDigest;
};

ClipboardState& state() {
    static ClipboardState instance;
    return instance;
}

const QByteArray& digestKey() {
    static const QByteArray key = [] {
        std::array<quint32, 8> words{};
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words));
    }();
    return key;
}

QByteArray digestOf(const QString& text) {
    return QMessageAuthenticationCode::hash(text.toUtf8(), digestKey(), QCryptographicHash::Sha256);
}

QClipboard* systemClipboard() {
    // Copies finish after awaiting the host; the application may be gone by then.
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

bool clipboardHolds(const QByteArray& digest) {
    QClipboard* clipboard = systemClipboard();
    if (clipboard == nullptr) {
        return false;
    }
    // Under X11 the clipboard belongs to whoever copied last; once another
    // program owns it, what it holds is not ours (and asking would be a round
    // trip to that program).
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard()) {
        return false;
    }
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    return data != nullptr && data->hasText() && digestOf(data->text()) == digest;
}

// Calls a method of the host's application channel; true when the host
// answered with success in time.
QCoro::Task<bool> callHost(std::string method, ChannelValue arguments) {
    MessengerEndpoint* endpoint = state().endpoint;
    if (endpoint == nullptr) {
        co_return false;
    }
    try {
        MethodChannel channel(*endpoint, NativeClipboardHelper::channelName);
        auto call = channel.invokeMethod(method, std::move(arguments));
        auto limited = withTimeLimit(std::move(call), NativeClipboardHelper::hostTimeLimit, *state().clock);
        const MethodResponse response = co_await std::move(limited);
        co_return response.isSuccess();
    } catch (const TimeLimitExceeded&) {
        LogHelper::writeInLog("NativeClipboardHelper." + method + " - the host did not answer in time");
    } catch (const std::exception& error) {
        LogHelper::writeInLog("NativeClipboardHelper." + method + " - " + error.what());
    }
    co_return false;
}

}  // namespace

void NativeClipboardHelper::setHost(MessengerEndpoint* appEndpoint, Clock& clock) {
    state().endpoint = appEndpoint;
    state().clock = &clock;
}

QMimeData* NativeClipboardHelper::createConcealedMimeData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(passwordManagerHintMime), QByteArray(passwordManagerHintSecret));
    return data;
}

void NativeClipboardHelper::putConcealedText(const QString& text) {
    if (QClipboard* clipboard = systemClipboard()) {
        clipboard->setMimeData(createConcealedMimeData(text), QClipboard::Clipboard);
    }
}

bool NativeClipboardHelper::holdsSensitiveCopy() {
    const auto& digest = state().sensitiveDigest;
    return digest && clipboardHolds(*digest);
}

QCoro::Task<> NativeClipboardHelper::copy(std::string text, CopyOptions options) {
    const QString qtext = QString::fromStdString(text);
    if (!options.sensitive) {
        // The secret copied before, if any, is gone from the clipboard now.
        state().sensitiveDigest.reset();
        if (QClipboard* clipboard = systemClipboard()) {
            clipboard->setText(qtext, QClipboard::Clipboard);
        }
        co_return;
    }
    state().sensitiveDigest = digestOf(qtext);
    const bool hostCopied = co_await callHost(copySensitiveMethod, ChannelValue(std::move(text)));
    if (!hostCopied) {
        putConcealedText(qtext);
    }
}

QCoro::Task<> NativeClipboardHelper::clearClipboard() {
    const std::optional<QByteArray> digest = std::exchange(state().sensitiveDigest, std::nullopt);
    if (!digest || !clipboardHolds(*digest)) {
        co_return;
    }
    const bool hostCleared = co_await callHost(clearClipboardMethod, ChannelValue());
    // The host may have taken its time; the user may have copied something since.
    if (!hostCleared && clipboardHolds(*digest)) {
        if (QClipboard* clipboard = systemClipboard()) {
            clipboard->setText(QString(), QClipboard::Clipboard);
        }
    }
}

}  // namespace korvane
