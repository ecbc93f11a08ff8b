#pragma once

// A file handed to another program (an attachment opened in its viewer) lives
// only as long as this handle: in a folder of its own inside the user's
// private temporary folder (0700, owned by us), written 0600, and removed with
// its folder when the handle goes.

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvane {

class PrivateTempFile {
public:
    // Writes the bytes under the (sanitised) suggested name. None when the
    // private folder cannot be made safe or the file cannot be written; the
    // reason is logged, never the contents.
    static std::optional<PrivateTempFile> create(const QString& suggestedName, const QByteArray& bytes);

    // The user's private temporary folder, created 0700 when missing. Empty
    // when it exists but is not a real folder of ours (a link, another owner).
    static QString privateFolder();

    PrivateTempFile(PrivateTempFile&& other) noexcept;
    PrivateTempFile& operator=(PrivateTempFile&& other) noexcept;
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;
    ~PrivateTempFile();

    const QString& path() const { return filePath; }
    // Removes the file and its folder now.
    void remove();

private:
    PrivateTempFile(QString folder, QString file) : folderPath(std::move(folder)), filePath(std::move(file)) {}

    QString folderPath;
    QString filePath;
};

}  // namespace korvane
