// The Linux backends of the host channels.
#include "host/host_channels.h"
#include "host/managed_configuration.h"

#include "shared/helpers/locale/native_clipboard_helper.h"
#include "shared/services/secure_storage/secure_store.h"
#include "shared/theme/color_scheme_source.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace korvane {

namespace {

// The keychain items of the host live apart from App's own secure store,
// under the name of the group the application's programs share.
constexpr char keychainApplication[] = "korvane-password-manager.tessaryGroup";
constexpr char sharedFolderName[] = "group.net.korvane.authenticator";

class LinuxHostPlatform final : public HostPlatform {
public:
    // The colour scheme is followed from the start, so the first question
    // already has the portal's answer.
    explicit LinuxHostPlatform(QWidget* window)
        : mainWindow(window), colorScheme(std::make_unique<SystemColorScheme>()) {}

    void clearClipboard() override { QGuiApplication::clipboard()->clear(); }

    void copyConcealed(const QString& text) override { NativeClipboardHelper::putConcealedText(text); }

    void activateApp() override {
        if (mainWindow.isNull()) {
            return;
        }
        if (mainWindow->isMinimized()) {
            mainWindow->showNormal();
        } else {
            mainWindow->show();
        }
        mainWindow->raise();
        mainWindow->activateWindow();
    }

    std::optional<std::string> sharedDirectory() override {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty() || !QDir().mkpath(base)) {
            return std::nullopt;
        }
        const QString path = QDir(base).filePath(QString::fromLatin1(sharedFolderName));
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            return std::nullopt;
        }
        // Only a real folder of this user, private to it.
        struct stat status {};
        if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
            return std::nullopt;
        }
        if ((status.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
            return std::nullopt;
        }
        return path.toStdString();
    }

    bool prefersDarkAppearance() override { return colorScheme->platformBrightness() == Brightness::Dark; }

    std::optional<std::string> managedConfiguration() override {
        return ManagedConfiguration::read(ManagedConfiguration::defaultSource());
    }

    std::shared_ptr<SecureStore> keychain() override {
        if (!store) {
            store = makeSecretServiceStore(keychainApplication);
        }
        return store;
    }

private:
    QPointer<QWidget> mainWindow;
    std::unique_ptr<SystemColorScheme> colorScheme;
    std::shared_ptr<SecureStore> store;
};

}  // namespace

std::unique_ptr<HostPlatform> makeLinuxHostPlatform(QWidget* mainWindow) {
    return std::make_unique<LinuxHostPlatform>(mainWindow);
}

}  // namespace korvane
