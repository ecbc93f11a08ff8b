#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::test {

// A second X11 client in the same process, playing another program: it can take
// the CLIPBOARD selection and ask its owner for data. While it waits for an
// answer it lets Qt handle its events, since the owner may be this process.
class OtherX11Client {
public:
    OtherX11Client();
    ~OtherX11Client();
    OtherX11Client(const OtherX11Client&) = delete;
    OtherX11Client& operator=(const OtherX11Client&) = delete;

    bool isConnected() const;

    void takeClipboard();
    bool ownsClipboard() const;

    // The names of the targets the clipboard's owner offers; none when it refuses.
    std::optional<std::vector<std::string>> clipboardTargets();
    // The bytes the owner gives for a target; none when it refuses.
    std::optional<std::string> clipboardData(const std::string& target);

private:
    struct Connection;
    std::optional<std::string> convert(const std::string& target, bool asAtoms);

    std::unique_ptr<Connection> connection;
};

// Lets Qt handle events until `done` holds or `limit` has passed.
bool processQtEventsUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

}  // namespace korvane::test
