#include "shared/helpers/files/file_helper.h"

#include "runtime/clock.h"
#include "support/async_support.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace std::chrono_literals;

class FakeContext : public SelectedApplicationContextSource {
public:
    std::optional<SelectedApplicationContext> getSelectedApplicationContext() override { return context; }
    std::optional<SelectedApplicationContext> context =
        SelectedApplicationContext{"space-1", "https://127.0.0.1", "user-now", 2};
};

struct PutCall {
    std::string vaultId;
    std::string entryId;
    DecryptedAttachment attachment;
    QString file;
    bool flag = false;
};

class FakeAttachments : public AttachmentsService {
public:
    QCoro::Task<std::vector<DecryptedAttachment>> getAttachments(std::string vaultId, std::string entryId) override {
        listed.emplace_back(vaultId, entryId);
        std::vector<DecryptedAttachment> copy = existing;
        co_return copy;
    }
    QCoro::Task<std::optional<DecryptedAttachment>> putAttachment(std::string vaultId, std::string entryId,
                                                                  DecryptedAttachment attachment, QString file,
                                                                  bool isNew) override {
        puts.push_back({vaultId, entryId, attachment, file, isNew});
        std::optional<DecryptedAttachment> answer;
        if (accept) {
            answer = attachment;
        }
        co_return answer;
    }
    QCoro::Task<std::optional<DecryptedAttachment>> createAttachment(std::string vaultId, std::string entryId,
                                                                     DecryptedAttachment attachment, QString file,
                                                                     bool isHandbook) override {
        creates.push_back({vaultId, entryId, attachment, file, isHandbook});
        std::optional<DecryptedAttachment> answer;
        if (accept) {
            answer = attachment;
        }
        co_return answer;
    }

    std::vector<DecryptedAttachment> existing;
    bool accept = true;
    std::vector<std::pair<std::string, std::string>> listed;
    std::vector<PutCall> puts;
    std::vector<PutCall> creates;
};

class FileUploadTest : public testing::Test {
protected:
    void SetUp() override {
        file = QDir::homePath() + QStringLiteral("/Résumé.pdf");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(1536, 'x'));
        out.close();
        clock.advance(1000h);
    }

    FileUploadServices services() { return {context, attachments, clock}; }

    static DecryptedAttachment existingDocument() {
        DecryptedAttachment attachment;
        attachment.id = "attachment-1";
        attachment.audit = Audit{"first-creator", Clock::TimePoint{} + 5h, 7, "someone", Clock::TimePoint{} + 6h, 4};
        attachment.item = AttachmentItem{"entry-1", "old.pdf", "entry-1", true, "", "kept-title"};
        attachment.metadata = AttachmentMetaData{"old.pdf", 10, "application/pdf", "old.pdf", "wrapped-key", 3};
        return attachment;
    }

    QString file;
    FakeContext context;
    FakeAttachments attachments;
    FakeClock clock;
};

TEST_F(FileUploadTest, MissingFileStoresNothing) {
    const std::vector<std::optional<QString>> files{std::nullopt, QString(), QDir::homePath() + QStringLiteral("/no")};
    for (const auto& missing : files) {
        EXPECT_FALSE(test::waitForResult(FileHelper::formFileUpload(services(), missing, "vault", "entry-1", true)));
        EXPECT_FALSE(test::waitForResult(FileHelper::fileUpload(services(), missing, "vault", "entry-1")));
    }
    EXPECT_TRUE(attachments.puts.empty());
    EXPECT_TRUE(attachments.creates.empty());
}

TEST_F(FileUploadTest, NewDocumentFileIsBuiltFromTheFile) {
    EXPECT_TRUE(test::waitForResult(FileHelper::formFileUpload(services(), file, "vault", "entry-1", true)));
    EXPECT_TRUE(attachments.listed.empty());
    ASSERT_EQ(attachments.puts.size(), 1u);
    const PutCall& call = attachments.puts[0];
    EXPECT_EQ(call.vaultId, "vault");
    EXPECT_EQ(call.entryId, "entry-1");
    EXPECT_EQ(call.file, file);
    EXPECT_TRUE(call.flag);
    const DecryptedAttachment& a = call.attachment;
    EXPECT_EQ(a.audit, (Audit{"user-now", clock.now(), 4, "user-now", clock.now(), 4}));
    EXPECT_EQ(a.item.ConnectionID, "entry-1");
    EXPECT_EQ(a.item.ID, "entry-1");
    EXPECT_EQ(a.item.Filename, "Resume.pdf");
    EXPECT_EQ(a.item.IsPrivate, true);
    EXPECT_EQ(a.item.PrivateSubType, "");
    ASSERT_TRUE(a.item.Title.has_value());
    EXPECT_FALSE(QUuid::fromString(QString::fromStdString(*a.item.Title)).isNull());
    EXPECT_EQ(a.metadata, (AttachmentMetaData{"Resume.pdf", 1536, "application/pdf", "Resume.pdf", std::nullopt, 1}));
}

TEST_F(FileUploadTest, ReplacedDocumentKeepsItsOriginAndGetsTheNextVersion) {
    DecryptedAttachment ordinary = existingDocument();
    ordinary.item.IsPrivate = false;
    ordinary.item.Title = "ordinary";
    DecryptedAttachment handbook = existingDocument();
    handbook.item.PrivateSubType = "Handbook";
    attachments.existing = {ordinary, handbook, existingDocument()};

    EXPECT_TRUE(test::waitForResult(FileHelper::formFileUpload(services(), file, "vault", "entry-1", false)));
    ASSERT_EQ(attachments.puts.size(), 1u);
    EXPECT_FALSE(attachments.puts[0].flag);
    const DecryptedAttachment& a = attachments.puts[0].attachment;
    EXPECT_EQ(a.id, "attachment-1");
    EXPECT_EQ(a.audit, (Audit{"first-creator", Clock::TimePoint{} + 5h, 7, "user-now", clock.now(), 4}));
    EXPECT_EQ(a.item.Title, "kept-title");
    EXPECT_EQ(a.item.Filename, "Resume.pdf");
    EXPECT_EQ(a.metadata.dataKey, "wrapped-key");
    EXPECT_EQ(a.metadata.version, 4);
    EXPECT_EQ(a.metadata.fileSize, 1536);
}

TEST_F(FileUploadTest, ReplacedDocumentWithoutVersionStartsAtOne) {
    DecryptedAttachment document = existingDocument();
    document.metadata.version.reset();
    attachments.existing = {document};
    EXPECT_TRUE(test::waitForResult(FileHelper::formFileUpload(services(), file, "vault", "entry-1", false)));
    ASSERT_EQ(attachments.puts.size(), 1u);
    EXPECT_EQ(attachments.puts[0].attachment.metadata.version, 1);
}

TEST_F(FileUploadTest, ReplacingWithoutADocumentFileFailsAndStoresNothing) {
    DecryptedAttachment ordinary = existingDocument();
    ordinary.item.IsPrivate = false;
    attachments.existing = {ordinary};
    EXPECT_THROW(test::waitForResult(FileHelper::formFileUpload(services(), file, "vault", "entry-1", false)),
                 MissingDocumentFileError);
    EXPECT_TRUE(attachments.puts.empty());
}

TEST_F(FileUploadTest, RefusedStoreGivesFalse) {
    attachments.accept = false;
    EXPECT_FALSE(test::waitForResult(FileHelper::formFileUpload(services(), file, "vault", "entry-1", true)));
    EXPECT_FALSE(test::waitForResult(FileHelper::fileUpload(services(), file, "vault", "entry-1")));
}

TEST_F(FileUploadTest, OrdinaryAndHandbookAttachments) {
    EXPECT_TRUE(test::waitForResult(FileHelper::fileUpload(services(), file, "vault", "entry-1")));
    EXPECT_TRUE(test::waitForResult(FileHelper::fileUpload(services(), file, "vault", "entry-1", "page-9")));
    ASSERT_EQ(attachments.creates.size(), 2u);

    const PutCall& ordinary = attachments.creates[0];
    EXPECT_FALSE(ordinary.flag);
    EXPECT_EQ(ordinary.attachment.id, "entry-1");
    EXPECT_EQ(ordinary.attachment.trusted, false);
    EXPECT_EQ(ordinary.attachment.audit, (Audit{"user-now", clock.now(), 4, "user-now", clock.now(), 4}));
    EXPECT_EQ(ordinary.attachment.item,
              (AttachmentItem{"entry-1", "Resume.pdf", "entry-1", false, std::nullopt, std::nullopt}));
    // The metadata keeps the name as the user gave it.
    EXPECT_EQ(ordinary.attachment.metadata,
              (AttachmentMetaData{"Résumé.pdf", 1536, "application/pdf", "Résumé.pdf", std::nullopt, 1}));

    const PutCall& handbook = attachments.creates[1];
    EXPECT_TRUE(handbook.flag);
    EXPECT_EQ(handbook.attachment.id, "page-9");
    EXPECT_EQ(handbook.attachment.item.ID, "page-9");
    EXPECT_EQ(handbook.attachment.item.ConnectionID, "entry-1");
    EXPECT_EQ(handbook.attachment.item.PrivateSubType, "Handbook");
}

TEST_F(FileUploadTest, WithoutSelectedContextTheUserIsUnknown) {
    context.context.reset();
    EXPECT_TRUE(test::waitForResult(FileHelper::fileUpload(services(), file, "vault", "entry-1")));
    ASSERT_EQ(attachments.creates.size(), 1u);
    EXPECT_EQ(attachments.creates[0].attachment.audit.createdBy, std::nullopt);
}

}  // namespace
}  // namespace korvane
