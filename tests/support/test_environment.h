#pragma once

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::test {

// Gives every test a fresh HOME and XDG folders, so nothing a test writes leaks
// into the developer's home or into the next test, and puts the process's own
// values back when the test ends. Installed by the test main.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const;

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::vector<std::pair<const char*, std::optional<std::string>>> previous;
};

// Pins time zone, locale, the offscreen platform, a private XDG_RUNTIME_DIR and
// QStandardPaths test mode for the whole process. Runs before anything reads
// them: first thing in the test main.
void pinProcessEnvironment();

// Runs a scope in another time zone (the process runs in UTC otherwise) and
// restores the previous zone afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous;
};

// The folder of the currently running test's HOME.
QString currentTestHome();

// A file under tests/fixtures/. CTest hands the folder over in
// KORVANE_FIXTURES, so no source path is compiled into a test (a clone in
// another folder then still hits the compiler cache).
std::string fixturePath(std::string_view relative);

}  // namespace korvane::test
