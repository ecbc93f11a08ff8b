#include "host/command_line.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#ifndef KORVANE_VERSION
#error "KORVANE_VERSION must be defined by the build"
#endif

namespace korvane::host {
namespace {

constexpr std::string_view programName = "korvane-password-manager";

// Qt reads its own options with one dash or two.
bool isOption(std::string_view arg, std::string_view name) {
    if (arg.starts_with("--")) {
        arg.remove_prefix(1);
    }
    return arg.size() == name.size() + 1 && arg.front() == '-' && arg.substr(1) == name;
}

// The value after a Qt option such as -platform, if it is given.
std::optional<std::string> optionValue(int argc, const char* const* argv, std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (isOption(argv[i], name)) {
            return std::string(argv[i + 1]);
        }
    }
    return std::nullopt;
}

std::vector<std::string> platformNames(const std::string& spec) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= spec.size()) {
        const std::size_t end = std::min(spec.find(';', start), spec.size());
        // Platform arguments follow a colon: "offscreen:fontengine=freetype".
        std::string entry = spec.substr(start, end - start);
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty()) {
            names.push_back(std::move(entry));
        }
        start = end + 1;
    }
    return names;
}

std::string failure(std::string_view reason) {
    return std::string(programName) + ": no display: " + std::string(reason);
}

}  // namespace

StartRequest startRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return StartRequest::Help;
        }
        if (arg == "--version") {
            return StartRequest::Version;
        }
    }
    return StartRequest::Run;
}

std::optional<GalleryRequest> galleryRequest(int argc, const char* const* argv) {
    bool gallery = false;
    GalleryRequest request;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--gallery") {
            gallery = true;
        } else if (arg.starts_with("--page=")) {
            request.page = std::string(arg.substr(7));
        } else if (arg == "--page" && i + 1 < argc) {
            request.page = argv[++i];
        } else if (arg.starts_with("--grab=")) {
            request.grabPath = std::string(arg.substr(7));
        } else if (arg == "--grab") {
            if (i + 1 >= argc) {
                request.error = "--grab needs the path of the PNG to write";
            } else {
                request.grabPath = argv[++i];
            }
        }
    }
    if (!gallery) {
        return std::nullopt;
    }
    if (request.error.empty() && !request.grabPath.empty() && request.page.empty()) {
        request.error = "--grab needs --page=<page>";
    }
    return request;
}

std::string helpText() {
    return std::string("Usage: ") + std::string(programName) +
           " [--help | --version | --gallery [--page=<page>] [--grab <png>]]\n"
           "\n"
           "Korvane Password Manager, the desktop client for Pellix and Zarvix vaults.\n"
           "Opens its main window; it needs a graphical session.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "  --gallery      open the developer gallery of the interface kit (no profile is\n"
           "                 read or written); --page=<page> picks a page (theme, type,\n"
           "                 buttons) and --grab <png> writes that page as a PNG and exits\n"
           "\n"
           "Environment:\n"
           "  DISPLAY           the X11 display (also under Wayland, through XWayland)\n"
           "  WAYLAND_DISPLAY   the Wayland display\n"
           "  QT_QPA_PLATFORM   the Qt platform to use: xcb, wayland or offscreen\n";
}

std::string versionText() {
    return std::string(programName) + " " KORVANE_VERSION "\n";
}

std::optional<std::string> missingDisplay(int argc, const char* const* argv, const DisplayEnvironment& environment) {
    const std::optional<std::string> displayOption = optionValue(argc, argv, "display");
    const std::optional<std::string> x11Display = displayOption ? displayOption : environment.variable("DISPLAY");
    const bool hasWayland = environment.variable("WAYLAND_DISPLAY").has_value();

    std::string source;
    std::optional<std::string> spec;
    if (const auto platformOption = optionValue(argc, argv, "platform")) {
        spec = platformOption;
        source = "-platform " + *platformOption;
    } else if (const auto fromEnvironment = environment.variable("QT_QPA_PLATFORM")) {
        spec = fromEnvironment;
        source = "QT_QPA_PLATFORM=" + *fromEnvironment;
    }

    if (!spec) {
        if (hasWayland || (x11Display && environment.x11Answers(*x11Display))) {
            return std::nullopt;
        }
        if (x11Display) {
            return failure("cannot open the X display " + *x11Display +
                           "; set DISPLAY or WAYLAND_DISPLAY to a running X11 or Wayland session");
        }
        return failure("set DISPLAY or WAYLAND_DISPLAY (needs an X11 or Wayland session)");
    }

    std::vector<std::string> needs;
    std::optional<std::string> unreachable;
    for (const std::string& name : platformNames(*spec)) {
        if (name == "xcb") {
            if (!x11Display) {
                needs.emplace_back("DISPLAY (an X11 session)");
            } else if (environment.x11Answers(*x11Display)) {
                return std::nullopt;
            } else if (!unreachable) {
                unreachable = x11Display;
            }
        } else if (name.starts_with("wayland")) {
            if (hasWayland) {
                return std::nullopt;
            }
            needs.emplace_back("WAYLAND_DISPLAY (a Wayland session)");
        } else {
            // offscreen, minimal, vnc, eglfs and the like: Qt knows best.
            return std::nullopt;
        }
    }
    if (unreachable) {
        return failure("cannot open the X display " + *unreachable + " (" + source + ")");
    }
    if (needs.empty()) {
        return failure(source + " names no platform");
    }
    std::string reason = source + " needs " + needs.front();
    for (std::size_t i = 1; i < needs.size(); ++i) {
        reason += " or " + needs[i];
    }
    return failure(reason);
}

DisplayEnvironment processDisplayEnvironment() {
    return {
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            if (value == nullptr || *value == '\0') {
                return std::nullopt;
            }
            return std::string(value);
        },
        [](const std::string& display) {
            xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
            const bool answers = xcb_connection_has_error(connection) == 0;
            xcb_disconnect(connection);
            return answers;
        },
    };
}

}  // namespace korvane::host
