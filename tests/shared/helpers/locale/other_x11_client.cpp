#include "other_x11_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

// Xlib last: its macros (None, Bool, Status ...) clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace korvane::test {

struct OtherX11Client::Connection {
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0;
    Atom property = 0;
};

bool processQtEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

OtherX11Client::OtherX11Client() : connection(std::make_unique<Connection>()) {
    connection->display = XOpenDisplay(nullptr);
    if (connection->display == nullptr) {
        return;
    }
    Display* display = connection->display;
    connection->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    connection->clipboard = XInternAtom(display, "CLIPBOARD", False);
    connection->property = XInternAtom(display, "KORVANE_TEST_TRANSFER", False);
    XFlush(display);
}

OtherX11Client::~OtherX11Client() {
    if (connection->display != nullptr) {
        XDestroyWindow(connection->display, connection->window);
        XCloseDisplay(connection->display);
    }
}

bool OtherX11Client::isConnected() const {
    return connection->display != nullptr;
}

void OtherX11Client::takeClipboard() {
    XSetSelectionOwner(connection->display, connection->clipboard, connection->window, CurrentTime);
    XFlush(connection->display);
}

bool OtherX11Client::ownsClipboard() const {
    return XGetSelectionOwner(connection->display, connection->clipboard) == connection->window;
}

std::optional<std::string> OtherX11Client::convert(const std::string& target, bool asAtoms) {
    Display* display = connection->display;
    XConvertSelection(display, connection->clipboard, XInternAtom(display, target.c_str(), False), connection->property,
                      connection->window, CurrentTime);
    XFlush(display);

    std::optional<XSelectionEvent> answer;
    processQtEventsUntil([&] {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionNotify) {
                answer = event.xselection;
            }
        }
        return answer.has_value();
    });
    if (!answer || answer->property == 0) {
        return std::nullopt;
    }

    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* bytes = nullptr;
    XGetWindowProperty(display, connection->window, connection->property, 0, 1 << 16, True, AnyPropertyType, &type,
                       &format, &count, &remaining, &bytes);
    std::string result;
    if (bytes != nullptr) {
        if (asAtoms && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(bytes);
            for (unsigned long i = 0; i < count; ++i) {
                if (char* name = XGetAtomName(display, atoms[i])) {
                    result += name;
                    result += '\n';
                    XFree(name);
                }
            }
        } else {
            result.assign(reinterpret_cast<const char*>(bytes), count * static_cast<unsigned long>(format / 8));
        }
        XFree(bytes);
    }
    return result;
}

std::optional<std::vector<std::string>> OtherX11Client::clipboardTargets() {
    const auto names = convert("TARGETS", true);
    if (!names) {
        return std::nullopt;
    }
    std::vector<std::string> targets;
    std::string::size_type start = 0;
    for (auto end = names->find('\n'); end != std::string::npos; end = names->find('\n', start)) {
        targets.push_back(names->substr(start, end - start));
        start = end + 1;
    }
    return targets;
}

std::optional<std::string> OtherX11Client::clipboardData(const std::string& target) {
    return convert(target, false);
}

}  // namespace korvane::test
