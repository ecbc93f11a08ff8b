#pragma once

// Saving downloaded bytes into a folder the user picks, under a name that
// cannot leave that folder and never replaces an existing file, with short
// progress messages.

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvane {

enum class DownloadMessageStyle { caution, success, error };

// What a download needs from the view: the folder picker and the message bar.
class DownloadUi {
public:
    virtual ~DownloadUi() = default;

    // The folder the user chose, or none when cancelled.
    virtual std::optional<QString> pickDownloadFolder() = 0;
    // A message bar with a translation key, its style and duration.
    virtual void showMessageBar(const QString& key, DownloadMessageStyle style, int seconds) = 0;
};

class BackgroundUtils {
public:
    explicit BackgroundUtils(DownloadUi& downloadUi) : ui(downloadUi) {}

    // Writes the bytes into a folder the user picks. True when the file was
    // saved; false (with the error message) otherwise, a cancelled choice
    // included. Never throws.
    bool downloadFile(const QString& name, const QByteArray& bytes);

    void showDownloadStarted();
    void showDownloadSuccess();
    void showDownloadError();

    // folder/name, or "name (n).ext" with the smallest n from 1 whose path is
    // free; "" without a folder. A missing folder is created with its parents.
    // The name is made safe first, so the result always lies in the folder.
    static QString getUniqueFilePath(const QString& folder, const QString& name);

private:
    DownloadUi& ui;
};

}  // namespace korvane
