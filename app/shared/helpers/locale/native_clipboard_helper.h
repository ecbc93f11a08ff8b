#pragma once

#include "runtime/channel_names.h"
#include "runtime/clock.h"
#include "runtime/host_api.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <string>

class QMimeData;

namespace korvane {

class MessengerEndpoint;

// The named arguments of NativeClipboardHelper::copy: copy(text, {.sensitive = true}).
struct ClipboardCopyOptions {
    bool sensitive = false;
};

// Copying to and clearing the system clipboard. A sensitive text is handed to
// the host program, which marks it as a password for clipboard managers; when
// the host cannot, it is put on the clipboard here with the same mark. Clearing
// touches the clipboard only while it still holds the last sensitive text we
// put there, so a text the user copied since is never wiped. UI thread only.
class KORVANE_HOST_API NativeClipboardHelper {
public:
    static constexpr const char* channelName = channel::application;
    static constexpr char copySensitiveMethod[] = "copySensitive";
    static constexpr char clearClipboardMethod[] = "clearClipboard";
    // KDE's convention, honoured by Klipper and other clipboard managers: an
    // item carrying this entry is neither kept in history nor synced.
    static constexpr char passwordManagerHintMime[] = "x-kde-passwordManagerHint";
    static constexpr char passwordManagerHintSecret[] = "secret";
    // How long the host may take to answer before the text is copied here.
    static constexpr std::chrono::milliseconds hostTimeLimit{2000};

    using CopyOptions = ClipboardCopyOptions;

    // Start-up: the App's side of the host channels (null: no host program)
    // and the clock of the host's time limit. The endpoint must stay alive
    // until it is replaced or reset.
    static void setHost(MessengerEndpoint* appEndpoint, Clock& clock = Clock::system());

    static QCoro::Task<> copy(std::string text, CopyOptions options = {});
    static QCoro::Task<> clearClipboard();

    // Whether the clipboard still holds the last sensitive text copied here.
    static bool holdsSensitiveCopy();

    // The concealed clipboard item: the text as text/plain plus the password
    // hint. The host's Linux backend of "copySensitive" uses the same.
    static QMimeData* createConcealedMimeData(const QString& text);
    static void putConcealedText(const QString& text);
};

}  // namespace korvane
