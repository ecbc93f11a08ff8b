#include "support/test_environment.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace korvane::test {
namespace {

QString activeHome;

void setEnv(const char* name, const QString& value) {
    qputenv(name, value.toUtf8());
}

}  // namespace

TestHome::TestHome() : dir(std::make_unique<QTemporaryDir>()) {
    if (!dir->isValid()) {
        ADD_FAILURE() << "cannot create a temporary HOME";
        return;
    }
    const QString home = dir->path();
    const QDir root(home);
    for (const char* sub : {".config", ".local/share", ".cache", ".local/state", "runtime"}) {
        root.mkpath(QString::fromLatin1(sub));
    }
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setEnv("HOME", home);
    setEnv("XDG_CONFIG_HOME", root.filePath(QStringLiteral(".config")));
    setEnv("XDG_DATA_HOME", root.filePath(QStringLiteral(".local/share")));
    setEnv("XDG_CACHE_HOME", root.filePath(QStringLiteral(".cache")));
    setEnv("XDG_STATE_HOME", root.filePath(QStringLiteral(".local/state")));
    setEnv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")));
    activeHome = home;
}

TestHome::~TestHome() {
    activeHome.clear();
}

QString TestHome::path() const {
    return dir->path();
}

void pinProcessEnvironment() {
    // A test that wants another zone (the date tests' second pass) sets TZ itself.
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", "UTC");
    }
    tzset();
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* current = std::getenv("TZ")) {
        previous = current;
    }
    ::setenv("TZ", zone, 1);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (previous) {
        ::setenv("TZ", previous->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

QString currentTestHome() {
    return activeHome;
}

std::string fixturePath(std::string_view relative) {
    const char* folder = std::getenv("KORVANE_FIXTURES");
    if (folder == nullptr || *folder == '\0') {
        throw std::runtime_error("KORVANE_FIXTURES is not set: run the test through ctest");
    }
    return std::string(folder) + "/" + std::string(relative);
}

}  // namespace korvane::test
