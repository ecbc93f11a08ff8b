#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::host {

// What the command line asks for before any window exists.
enum class StartRequest { Run, Help, Version };

// --help / -h and --version answer on the terminal; everything else (Qt's own
// options such as -platform included) is left to the application.
StartRequest startRequest(int argc, const char* const* argv);

// The developer gallery: `--gallery [--page=<p>] [--grab <png>]`. With a grab
// path the page is written as a PNG and no window opens.
struct GalleryRequest {
    std::string page;      // empty: the first page
    std::string grabPath;  // empty: show the gallery window
    std::string error;     // a command line the gallery cannot follow
};
// Nothing when --gallery is not given.
std::optional<GalleryRequest> galleryRequest(int argc, const char* const* argv);

// The texts the program prints for --help and --version, each ending in a newline.
std::string helpText();
std::string versionText();

// What the display check reads from the process: an environment variable
// (nothing when unset or empty) and whether an X server answers on a display
// name.
struct DisplayEnvironment {
    std::function<std::optional<std::string>(const char* name)> variable;
    std::function<bool(const std::string& display)> x11Answers;
};

// The one line to print when no window can be shown here, or nothing when the
// application may start. The Qt platform comes from -platform on the command
// line, else QT_QPA_PLATFORM (a list separated by ';' whose first usable entry
// wins), else Qt's default of an X11 or Wayland session. Platforms without a
// display (offscreen, minimal, vnc, ...) are left to Qt.
std::optional<std::string> missingDisplay(int argc, const char* const* argv, const DisplayEnvironment& environment);

// The real process: getenv and a short-lived X connection.
DisplayEnvironment processDisplayEnvironment();

}  // namespace korvane::host
