#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace korvane::test {
namespace {

QString activeHome;

// The variables a TestHome points into its folder; each test gets the process's
// own values back when it ends.
constexpr const char* homeVariables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                         "XDG_CACHE_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR"};

void setEnv(const char* name, const QString& value) {
    qputenv(name, value.toUtf8());
}

// A private runtime folder (0700) for the whole process, removed when it exits.
// Qt reads XDG_RUNTIME_DIR as soon as the application object is made, before
// the first test's HOME exists and also when the program only lists its tests
// for CTest; unset, it warns and falls back to a folder shared by every run.
void setProcessRuntimeDir() {
    static QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/korvane-test-runtime-XXXXXX"));
    if (!runtime.isValid()) {
        std::fprintf(stderr, "cannot create a runtime folder for the tests: %s\n", qPrintable(runtime.errorString()));
        std::exit(1);
    }
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setEnv("XDG_RUNTIME_DIR", runtime.path());
}

}  // namespace

TestHome::TestHome() : dir(std::make_unique<QTemporaryDir>()) {
    for (const char* name : homeVariables) {
        if (const char* value = std::getenv(name)) {
            previous.emplace_back(name, value);
        } else {
            previous.emplace_back(name, std::nullopt);
        }
    }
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
    for (const auto& [name, value] : previous) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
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
    setProcessRuntimeDir();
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
