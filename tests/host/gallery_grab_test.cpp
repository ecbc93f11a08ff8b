// The gallery's command line, run through the built program: a grabbed page is
// the picture the screenshot tests compare, and a grab needs no display.
#include "support/screenshot.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string err;
};

ProgramRun runProgram(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korvane-password-manager")),
                  arguments);
    ProgramRun run;
    if (!process.waitForFinished(30000)) {
        ADD_FAILURE() << "the program did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(GalleryGrab, WritesThePageTheScreenshotTestsCompareWithoutADisplay) {
    const QString png = QDir(korvane::test::currentTestHome()).filePath(QStringLiteral("theme.png"));
    const ProgramRun run =
        runProgram({QStringLiteral("--gallery"), QStringLiteral("--page=theme"), QStringLiteral("--grab"), png});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    korvane::test::ScreenshotTolerance tolerance;
    tolerance.writeArtifacts = false;
    EXPECT_TRUE(korvane::test::matchesScreenshot(image, QStringLiteral("gallery_theme"), tolerance));
}

TEST(GalleryGrab, RefusesWhatItCannotDo) {
    const struct {
        QStringList arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--gallery"), QStringLiteral("--page=nope"), QStringLiteral("--grab"),
          QStringLiteral("x.png")},
         1,
         "unknown gallery page 'nope'"},
        {{QStringLiteral("--gallery"), QStringLiteral("--grab"), QStringLiteral("x.png")}, 2, "--grab needs --page"},
        {{QStringLiteral("--gallery"), QStringLiteral("--page=theme"), QStringLiteral("--grab"),
          QStringLiteral("/nonexistent-folder/x.png")},
         1,
         "cannot write /nonexistent-folder/x.png"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
