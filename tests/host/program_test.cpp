// Runs the built program itself: it lands next to this test program in
// build/<preset>/bin.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program with no display of any kind, and the given QT_QPA_PLATFORM (none
// when empty).
ProgramRun runProgram(const QStringList& arguments, const QString& platform = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    if (!platform.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korvane-password-manager")),
                  arguments);
    ProgramRun run;
    if (!process.waitForFinished(30000)) {
        ADD_FAILURE() << "the program did not finish: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(HostProgram, WithoutADisplaySaysSoInOneLineAndFails) {
    const ProgramRun run = runProgram({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "korvane-password-manager: no display: set DISPLAY or WAYLAND_DISPLAY (needs an X11 or Wayland "
              "session)\n");
    EXPECT_EQ(run.out, "");
}

TEST(HostProgram, AnXcbPlatformWithoutDisplaySaysSo) {
    const ProgramRun run = runProgram({}, QStringLiteral("xcb"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "korvane-password-manager: no display: QT_QPA_PLATFORM=xcb needs DISPLAY (an X11 session)\n");
}

TEST(HostProgram, VersionAnswersOnTheTerminalWithoutADisplay) {
    const ProgramRun run = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with("korvane-password-manager ")) << run.out;
    EXPECT_TRUE(run.out.ends_with("\n"));
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(HostProgram, HelpAnswersOnTheTerminalWithoutADisplay) {
    const ProgramRun run = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with("Usage: korvane-password-manager")) << run.out;
    EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

}  // namespace
