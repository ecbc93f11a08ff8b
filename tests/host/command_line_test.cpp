#include "host/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace korvane::host {
namespace {

// A process environment as a table: the variables that are set and the X
// displays where a server answers.
struct FakeEnvironment {
    std::map<std::string, std::string> variables;
    std::set<std::string> runningX;

    DisplayEnvironment get() const {
        return {
            [this](const char* name) -> std::optional<std::string> {
                const auto found = variables.find(name);
                return found == variables.end() ? std::nullopt : std::optional(found->second);
            },
            [this](const std::string& display) { return runningX.contains(display); },
        };
    }
};

std::optional<std::string> check(const FakeEnvironment& environment, std::vector<const char*> args = {}) {
    args.insert(args.begin(), "korvane-password-manager");
    return missingDisplay(static_cast<int>(args.size()), args.data(), environment.get());
}

const std::string prefix = "korvane-password-manager: no display: ";

struct DisplayCase {
    const char* name;
    FakeEnvironment environment;
    std::vector<const char*> args;
    // Nothing when the application may start.
    std::optional<std::string> line;
};

void PrintTo(const DisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(MissingDisplay, SaysWhatIsMissingInOneLine) {
    const DisplayCase& c = GetParam();
    const auto line = check(c.environment, c.args);
    if (c.line) {
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, prefix + *c.line);
        EXPECT_EQ(line->find('\n'), std::string::npos);
    } else {
        EXPECT_EQ(line, std::nullopt);
    }
}

const FakeEnvironment x0{{{"DISPLAY", ":0"}}, {":0"}};
const FakeEnvironment deadX{{{"DISPLAY", ":99"}}, {}};
const FakeEnvironment wayland{{{"WAYLAND_DISPLAY", "wayland-0"}}, {}};

FakeEnvironment with(FakeEnvironment environment, const std::string& platform) {
    environment.variables["QT_QPA_PLATFORM"] = platform;
    return environment;
}

INSTANTIATE_TEST_SUITE_P(
    HostStart, MissingDisplay,
    testing::Values(
        DisplayCase{"nothingSet", {}, {}, "set DISPLAY or WAYLAND_DISPLAY (needs an X11 or Wayland session)"},
        DisplayCase{"x11", x0, {}, std::nullopt}, DisplayCase{"wayland", wayland, {}, std::nullopt},
        DisplayCase{"x11ThatDoesNotAnswer",
                    deadX,
                    {},
                    "cannot open the X display :99; set DISPLAY or WAYLAND_DISPLAY to a running X11 or Wayland "
                    "session"},
        DisplayCase{"deadX11ButWayland",
                    FakeEnvironment{{{"DISPLAY", ":99"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}},
                    {},
                    std::nullopt},
        DisplayCase{"offscreenNeedsNoDisplay", with({}, "offscreen"), {}, std::nullopt},
        DisplayCase{"offscreenWithArguments", with({}, "offscreen:fontengine=freetype"), {}, std::nullopt},
        DisplayCase{
            "xcbWithoutDisplay", with(wayland, "xcb"), {}, "QT_QPA_PLATFORM=xcb needs DISPLAY (an X11 session)"},
        DisplayCase{"xcbWithDisplay", with(x0, "xcb"), {}, std::nullopt},
        DisplayCase{
            "xcbThatDoesNotAnswer", with(deadX, "xcb"), {}, "cannot open the X display :99 (QT_QPA_PLATFORM=xcb)"},
        DisplayCase{"waylandWithoutWaylandDisplay",
                    with(x0, "wayland"),
                    {},
                    "QT_QPA_PLATFORM=wayland needs WAYLAND_DISPLAY (a Wayland session)"},
        DisplayCase{"waylandEgl", with(wayland, "wayland-egl"), {}, std::nullopt},
        DisplayCase{"fallbackListTakesTheFirstThatWorks", with(x0, "wayland;xcb"), {}, std::nullopt},
        DisplayCase{"fallbackListWithNothingToUse",
                    with({}, "wayland;xcb"),
                    {},
                    "QT_QPA_PLATFORM=wayland;xcb needs WAYLAND_DISPLAY (a Wayland session) or DISPLAY (an X11 "
                    "session)"},
        DisplayCase{"platformOptionWinsOverTheEnvironment", with({}, "xcb"), {"-platform", "offscreen"}, std::nullopt},
        DisplayCase{"platformOptionWithTwoDashes",
                    with(x0, "offscreen"),
                    {"--platform", "wayland"},
                    "-platform wayland needs WAYLAND_DISPLAY (a Wayland session)"},
        DisplayCase{"displayOptionWinsOverDisplay",
                    deadX,
                    {"-display", ":0"},
                    "cannot open the X display :0; set "
                    "DISPLAY or WAYLAND_DISPLAY to a "
                    "running X11 or Wayland session"},
        DisplayCase{
            "displayOptionReachesARunningServer", FakeEnvironment{{}, {":0"}}, {"-display", ":0"}, std::nullopt}),
    [](const testing::TestParamInfo<DisplayCase>& displayCase) { return std::string(displayCase.param.name); });

TEST(HostStart, HelpAndVersionAnswerWhereverTheyStand) {
    const struct {
        std::vector<const char*> args;
        StartRequest request;
    } cases[] = {
        {{}, StartRequest::Run},
        {{"-platform", "xcb"}, StartRequest::Run},
        {{"--help"}, StartRequest::Help},
        {{"-h"}, StartRequest::Help},
        {{"-platform", "xcb", "--help"}, StartRequest::Help},
        {{"--version"}, StartRequest::Version},
        {{"--versions"}, StartRequest::Run},
    };
    for (const auto& c : cases) {
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "korvane-password-manager");
        EXPECT_EQ(startRequest(static_cast<int>(args.size()), args.data()), c.request)
            << (c.args.empty() ? "(no arguments)" : c.args.back());
    }
}

TEST(HostStart, GalleryArgumentsNameThePageAndTheGrab) {
    const struct {
        std::vector<const char*> args;
        bool gallery;
        std::string page;
        std::string grab;
        std::string error;
    } cases[] = {
        {{}, false, "", "", ""},
        {{"--page=theme", "--grab", "x.png"}, false, "", "", ""},
        {{"--gallery"}, true, "", "", ""},
        {{"--gallery", "--page=buttons"}, true, "buttons", "", ""},
        {{"--gallery", "--page", "type", "--grab", "out.png"}, true, "type", "out.png", ""},
        {{"--grab=out.png", "--page=theme", "--gallery"}, true, "theme", "out.png", ""},
        {{"--gallery", "--grab", "out.png"}, true, "", "out.png", "--grab needs --page=<page>"},
        {{"--gallery", "--page=theme", "--grab"}, true, "theme", "", "--grab needs the path of the PNG to write"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "korvane-password-manager");
        const auto request = galleryRequest(static_cast<int>(args.size()), args.data());
        SCOPED_TRACE(c.args.empty() ? "(no arguments)" : c.args.back());
        ASSERT_EQ(request.has_value(), c.gallery);
        if (request) {
            EXPECT_EQ(request->page, c.page);
            EXPECT_EQ(request->grabPath, c.grab);
            EXPECT_EQ(request->error, c.error);
        }
    }
}

}  // namespace
}  // namespace korvane::host
