#pragma once

// File chores shared by the views: document kinds by extension, the file
// picker with upload, readable sizes, MIME top-level types, the documents
// folder test, the two uploads that turn a local file into a Pellix
// attachment, and the clean-up of file names that come from outside.

#include "shared/helpers/files/attachment_upload_seams.h"

#include "schema/enums/document_connection_type.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

class AppUtils;
class Clock;

// The platform's file picker. None when the user cancels; otherwise the chosen
// paths (possibly none).
class FilePicker {
public:
    virtual ~FilePicker() = default;
    virtual std::optional<QStringList> pickOneFile() = 0;
};

// The desktop's open-file dialog.
class DialogFilePicker final : public FilePicker {
public:
    std::optional<QStringList> pickOneFile() override;
};

// What the file picker hands back when the user chose a file: the file and,
// unless the upload was skipped, the upload callback's answer.
struct FilePickerResult {
    QString file;
    std::optional<bool> uploaded;

    bool operator==(const FilePickerResult&) const = default;
};

// Raised when a document's file is to be replaced but the entry has no private
// document file: nothing is stored.
class MissingDocumentFileError : public std::runtime_error {
public:
    MissingDocumentFileError() : std::runtime_error("The entry has no document file to replace") {}
};

// What the uploads need: the registry's selected context, the attachment
// service and the clock for the audit dates.
struct FileUploadServices {
    SelectedApplicationContextSource& context;
    AttachmentsService& attachments;
    Clock& clock;
};

class FileHelper {
public:
    FileHelper() = delete;

    using FileTypeTable = std::vector<std::pair<schema::DocumentConnectionType, std::vector<std::string_view>>>;
    using UploadCallback = std::function<QCoro::Task<bool>(QString file)>;

    // Document kind to its lower-case extensions, in table order.
    static const FileTypeTable& fileTypes();

    // "512 Bytes", "1.5 KB", "1 MB"; "0 Byte" for 0 or less. Sizes beyond the
    // terabyte stay in TB.
    static QString formatFileSize(std::int64_t bytes);

    // The kind whose extensions hold the text after the last "." (the whole
    // name without one), compared without case; Default otherwise.
    static schema::DocumentConnectionType getFileType(std::string_view fileName);

    // The MIME top-level type from the path's extension ("image",
    // "application"), "" when no type is known.
    static std::string getType(const QString& filePath);

    // Whether a file of that plain name exists directly in the application
    // documents folder (applicationDocumentsFolder()). Names that reach into
    // other folders never match.
    static bool fileExistInDocuments(const QString& fileName);

    // Opens the picker with the lock skipped for its duration (the flag is
    // cleared on every way out). None on cancel; with skipUpload the file
    // alone, else the file with the callback's answer.
    static QCoro::Task<std::optional<FilePickerResult>> showFilePickerSelector(AppUtils& appUtils, FilePicker& picker,
                                                                               UploadCallback upload,
                                                                               bool skipUpload = false);

    // Stores the file as the document entry's private attachment; a replaced
    // file keeps its creator, creation date, title and data key and gets the
    // next version. False when there is no file or the store was refused.
    static QCoro::Task<bool> formFileUpload(FileUploadServices services, std::optional<QString> file,
                                            std::string vaultId, std::string entryId, bool isNew);

    // Creates an ordinary attachment, or an image of a documentation page when
    // a page id is given. False when there is no file or nothing was created.
    static QCoro::Task<bool> fileUpload(FileUploadServices services, std::optional<QString> file, std::string vaultId,
                                        std::string entryId, std::optional<std::string> handbookPageId = std::nullopt);

    // The text with accents and other combining marks removed ("Résumé" ->
    // "Resume").
    static QString removeDiacritics(const QString& text);

    // A name from outside (a server, an attachment, a dropped file) made safe
    // to use as one file name inside a folder we chose: only its last path
    // segment, no control characters, no leading dots, at most 255 bytes with
    // its extension kept; "download" when nothing usable is left.
    static QString sanitizeFileName(const QString& name);
};

}  // namespace korvane
