#pragma once

// What the upload helpers need from the Pellix attachment service and the
// space registry, which are built elsewhere. The records carry only the
// fields the uploads set or read; the attachment model of the Pellix services
// is expected to replace them under the same names.

#include "runtime/clock.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct Audit {
    std::optional<std::string> createdBy;
    std::optional<Clock::TimePoint> createdDate;
    std::optional<int> createdOn;
    std::optional<std::string> modifiedBy;
    std::optional<Clock::TimePoint> modifiedDate;
    std::optional<int> modifiedOn;

    bool operator==(const Audit&) const = default;
};

struct AttachmentItem {
    std::optional<std::string> ConnectionID;
    std::optional<std::string> Filename;
    std::optional<std::string> ID;
    std::optional<bool> IsPrivate;
    std::optional<std::string> PrivateSubType;
    std::optional<std::string> Title;

    bool operator==(const AttachmentItem&) const = default;
};

struct AttachmentMetaData {
    std::optional<std::string> filename;
    std::optional<std::int64_t> fileSize;
    std::optional<std::string> mimeType;
    std::optional<std::string> name;
    std::optional<std::string> dataKey;
    std::optional<int> version;

    bool operator==(const AttachmentMetaData&) const = default;
};

struct DecryptedAttachment {
    std::optional<std::string> id;
    std::optional<bool> trusted;
    Audit audit;
    AttachmentItem item;
    AttachmentMetaData metadata;

    bool operator==(const DecryptedAttachment&) const = default;
};

// The registry's single "SelectedApplicationContext" row.
struct SelectedApplicationContext {
    std::string id;
    std::optional<std::string> serverUrl;
    std::optional<std::string> userID;
    int type = 0;  // 2 = a Pellix space, 3 = a Zarvix space
};

class SelectedApplicationContextSource {
public:
    virtual ~SelectedApplicationContextSource() = default;
    virtual std::optional<SelectedApplicationContext> getSelectedApplicationContext() = 0;
};

// The attachment operations of the Pellix services. Implementations send their
// requests through the Pellix request wrapper (its attachment upload for the
// file parts) and encrypt the item and the file bytes themselves.
class AttachmentsService {
public:
    virtual ~AttachmentsService() = default;

    virtual QCoro::Task<std::vector<DecryptedAttachment>> getAttachments(std::string vaultId, std::string entryId) = 0;
    // The stored attachment, or none when the server refused it.
    virtual QCoro::Task<std::optional<DecryptedAttachment>> putAttachment(std::string vaultId, std::string entryId,
                                                                          DecryptedAttachment attachment, QString file,
                                                                          bool isNew) = 0;
    // The created attachment, or none.
    virtual QCoro::Task<std::optional<DecryptedAttachment>> createAttachment(std::string vaultId, std::string entryId,
                                                                             DecryptedAttachment attachment,
                                                                             QString file, bool isHandbook) = 0;
};

}  // namespace korvane
