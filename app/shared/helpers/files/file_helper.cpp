#include "shared/helpers/files/file_helper.h"

#include "runtime/ascii.h"
#include "runtime/clock.h"
#include "shared/core/utils/app_folders.h"
#include "shared/services/app_settings/app_utils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>

namespace korvane {

namespace {

using schema::DocumentConnectionType;

constexpr int kMaxFileNameBytes = 255;
constexpr int kPrivateAttachmentAuditSource = 4;

// Clears the lock-skip flag however the picker is left.
class SkipLockGuard {
public:
    explicit SkipLockGuard(AppUtils& utils) : appUtils(utils) { appUtils.setSkipLocked(true); }
    ~SkipLockGuard() { appUtils.setSkipLocked(false); }
    SkipLockGuard(const SkipLockGuard&) = delete;
    SkipLockGuard& operator=(const SkipLockGuard&) = delete;

private:
    AppUtils& appUtils;
};

std::optional<std::string> mimeTypeOf(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        return std::nullopt;
    }
    return type.name().toStdString();
}

std::optional<std::string> currentUserId(SelectedApplicationContextSource& source) {
    const auto context = source.getSelectedApplicationContext();
    if (!context) {
        return std::nullopt;
    }
    return context->userID;
}

// Cuts the UTF-8 form of the text to at most `limit` bytes on a character
// boundary.
QString truncateUtf8(const QString& text, int limit) {
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString piece = pair ? text.mid(i, 2) : text.mid(i, 1);
        const int bytes = static_cast<int>(piece.toUtf8().size());
        if (used + bytes > limit) {
            break;
        }
        out += piece;
        used += bytes;
        if (pair) {
            ++i;
        }
    }
    return out;
}

}  // namespace

std::optional<QStringList> DialogFilePicker::pickOneFile() {
    const QString chosen = QFileDialog::getOpenFileName(nullptr);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return QStringList{chosen};
}

const FileHelper::FileTypeTable& FileHelper::fileTypes() {
    static const FileTypeTable table{
        {DocumentConnectionType::Certificate, {"pfx", "crt", "cer", "p12"}},
        {DocumentConnectionType::Email, {"msg"}},
        {DocumentConnectionType::Html, {"html", "htm", "shtml", "shtm", "xhtml"}},
        {DocumentConnectionType::Image, {"png", "bmp", "jpg", "gif"}},
        {DocumentConnectionType::Excel, {"xlsx", "xls"}},
        {DocumentConnectionType::OneNote, {"one"}},
        {DocumentConnectionType::PowerPoint, {"pptx", "ppt"}},
        {DocumentConnectionType::Visio, {"vsd", "vsdx", "vsdm"}},
        {DocumentConnectionType::Word, {"doc", "docx"}},
        {DocumentConnectionType::PDF, {"pdf"}},
        {DocumentConnectionType::PhoneBook, {"zqb"}},
        {DocumentConnectionType::Text, {"txt"}},
        {DocumentConnectionType::Video, {"mpeg", "avi", "mp4"}},
        {DocumentConnectionType::DataSourceConfiguration, {"zqd"}},
        {DocumentConnectionType::Default, {}},
    };
    return table;
}

QString FileHelper::formatFileSize(std::int64_t bytes) {
    static const char* const units[] = {"Bytes", "KB", "MB", "GB", "TB"};
    constexpr int lastUnit = 4;
    if (bytes <= 0) {
        return QStringLiteral("0 Byte");
    }
    // Counting whole steps avoids the rounding of ln(bytes) / ln(1024) at
    // exact powers of 1024.
    int index = 0;
    double divisor = 1;
    while (index < lastUnit && bytes / static_cast<std::int64_t>(divisor) >= 1024) {
        divisor *= 1024;
        ++index;
    }
    const double value = static_cast<double>(bytes) / divisor;
    const bool fractional = value != static_cast<double>(static_cast<std::int64_t>(value));
    return QString::number(value, 'f', fractional ? 1 : 0) + QLatin1Char(' ') + QLatin1String(units[index]);
}

schema::DocumentConnectionType FileHelper::getFileType(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    const std::string extension = ascii::toLower(dot == std::string_view::npos ? fileName : fileName.substr(dot + 1));
    if (extension.empty()) {
        return DocumentConnectionType::Default;
    }
    for (const auto& [kind, extensions] : fileTypes()) {
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            return kind;
        }
    }
    return DocumentConnectionType::Default;
}

std::string FileHelper::getType(const QString& filePath) {
    const auto type = mimeTypeOf(filePath);
    if (!type) {
        return {};
    }
    return type->substr(0, type->find('/'));
}

bool FileHelper::fileExistInDocuments(const QString& fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\0'))) {
        return false;
    }
    const QString documents = applicationDocumentsFolder();
    if (documents.isEmpty()) {
        return false;
    }
    return QFileInfo(QDir(documents).filePath(fileName)).isFile();
}

QCoro::Task<std::optional<FilePickerResult>> FileHelper::showFilePickerSelector(AppUtils& appUtils, FilePicker& picker,
                                                                                UploadCallback upload,
                                                                                bool skipUpload) {
    std::optional<QStringList> chosen;
    {
        SkipLockGuard guard(appUtils);
        chosen = picker.pickOneFile();
    }
    if (!chosen) {
        co_return std::nullopt;
    }
    const QString file = chosen->isEmpty() ? QString() : chosen->first();
    if (skipUpload || !upload) {
        co_return FilePickerResult{file, std::nullopt};
    }
    const bool uploaded = co_await upload(file);
    co_return FilePickerResult{file, uploaded};
}

QCoro::Task<bool> FileHelper::formFileUpload(FileUploadServices services, std::optional<QString> file,
                                             std::string vaultId, std::string entryId, bool isNew) {
    if (!file || file->isEmpty() || !QFileInfo(*file).isFile()) {
        co_return false;
    }
    const QFileInfo info(*file);
    const std::optional<std::string> userId = currentUserId(services.context);
    const std::string fileName = removeDiacritics(info.fileName()).toStdString();
    const Clock::TimePoint now = services.clock.now();

    std::optional<DecryptedAttachment> existing;
    if (!isNew) {
        const std::vector<DecryptedAttachment> attachments =
            co_await services.attachments.getAttachments(vaultId, entryId);
        for (const auto& attachment : attachments) {
            if (attachment.item.IsPrivate.value_or(false) && attachment.item.PrivateSubType.value_or("").empty()) {
                existing = attachment;
                break;
            }
        }
        if (!existing) {
            throw MissingDocumentFileError();
        }
    }

    DecryptedAttachment attachment;
    if (existing) {
        attachment = *existing;
    }
    attachment.audit.createdBy = existing ? existing->audit.createdBy : userId;
    attachment.audit.createdDate = existing ? existing->audit.createdDate : std::optional(now);
    attachment.audit.createdOn = existing ? existing->audit.createdOn : std::optional(kPrivateAttachmentAuditSource);
    attachment.audit.modifiedBy = userId;
    attachment.audit.modifiedDate = now;
    attachment.audit.modifiedOn = kPrivateAttachmentAuditSource;
    attachment.item.ConnectionID = entryId;
    attachment.item.Filename = fileName;
    attachment.item.ID = entryId;
    attachment.item.IsPrivate = true;
    attachment.item.PrivateSubType = std::string();
    attachment.item.Title = existing ? existing->item.Title
                                     : std::optional(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    attachment.metadata.filename = fileName;
    attachment.metadata.name = fileName;
    attachment.metadata.fileSize = info.size();
    attachment.metadata.mimeType = mimeTypeOf(*file);
    attachment.metadata.dataKey = existing ? existing->metadata.dataKey : std::nullopt;
    attachment.metadata.version = existing ? existing->metadata.version.value_or(0) + 1 : 1;

    const std::optional<DecryptedAttachment> stored =
        co_await services.attachments.putAttachment(vaultId, entryId, attachment, *file, isNew);
    co_return stored.has_value();
}

QCoro::Task<bool> FileHelper::fileUpload(FileUploadServices services, std::optional<QString> file, std::string vaultId,
                                         std::string entryId, std::optional<std::string> handbookPageId) {
    if (!file || file->isEmpty() || !QFileInfo(*file).isFile()) {
        co_return false;
    }
    const QFileInfo info(*file);
    const std::optional<std::string> userId = currentUserId(services.context);
    const std::string fileName = info.fileName().toStdString();
    const Clock::TimePoint now = services.clock.now();
    const std::string ownerId = handbookPageId.value_or(entryId);

    DecryptedAttachment attachment;
    attachment.id = ownerId;
    attachment.trusted = false;
    attachment.audit = Audit{userId, now, kPrivateAttachmentAuditSource, userId, now, kPrivateAttachmentAuditSource};
    attachment.item.ConnectionID = entryId;
    attachment.item.Filename = removeDiacritics(info.fileName()).toStdString();
    attachment.item.ID = ownerId;
    attachment.item.IsPrivate = false;
    if (handbookPageId) {
        attachment.item.PrivateSubType = std::string("Handbook");
    }
    attachment.metadata.filename = fileName;
    attachment.metadata.name = fileName;
    attachment.metadata.fileSize = info.size();
    attachment.metadata.mimeType = mimeTypeOf(*file);
    attachment.metadata.version = 1;

    const std::optional<DecryptedAttachment> created =
        co_await services.attachments.createAttachment(vaultId, entryId, attachment, *file, handbookPageId.has_value());
    co_return created.has_value();
}

QString FileHelper::removeDiacritics(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing) {
            continue;
        }
        out += c;
    }
    return out.normalized(QString::NormalizationForm_C);
}

QString FileHelper::sanitizeFileName(const QString& name) {
    // Both separators count: names from Windows machines use backslashes.
    QString segment = name;
    const qsizetype cut = std::max(segment.lastIndexOf(QLatin1Char('/')), segment.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) {
        segment = segment.mid(cut + 1);
    }
    QString clean;
    clean.reserve(segment.size());
    for (const QChar c : segment) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar(0xFFFD)) {
            continue;
        }
        clean += c;
    }
    // No hidden files and no "." or "..", however dots and spaces are mixed.
    qsizetype start = 0;
    while (start < clean.size() && (clean.at(start) == QLatin1Char('.') || clean.at(start).isSpace())) {
        ++start;
    }
    clean = clean.mid(start).trimmed();
    if (clean.isEmpty()) {
        return QStringLiteral("download");
    }
    if (clean.toUtf8().size() > kMaxFileNameBytes) {
        const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
        QString extension = dot > 0 ? clean.mid(dot) : QString();
        if (extension.toUtf8().size() > 32) {
            extension.clear();
        }
        const QString stem = dot > 0 && !extension.isEmpty() ? clean.left(dot) : clean;
        clean = truncateUtf8(stem, kMaxFileNameBytes - static_cast<int>(extension.toUtf8().size())) + extension;
    }
    return clean;
}

}  // namespace korvane
