#pragma once

// Hands redirects to the application's own URL scheme
// ("tessary://oauth/callback?code=...&state=...") to the one phone login
// manager that subscribed last. One handler per application instance; the
// app-link dispatcher passes it every incoming link.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace korvane {

class OAuthRedirectHandler {
public:
    using Listener = std::function<void(const std::string& url)>;

    // Cancels itself when destroyed (or cancel() is called); a subscription
    // replaced by a newer one is dead already.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<OAuthRedirectHandler*> owner, std::uint64_t id);
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();
        void cancel();
        bool isActive() const;

    private:
        std::weak_ptr<OAuthRedirectHandler*> owner;
        std::uint64_t id = 0;
    };

    OAuthRedirectHandler();
    ~OAuthRedirectHandler();
    OAuthRedirectHandler(const OAuthRedirectHandler&) = delete;
    OAuthRedirectHandler& operator=(const OAuthRedirectHandler&) = delete;

    // The listener replaces whatever subscription the handler held.
    Subscription subscribe(Listener listener);

    // Passes an OAuth redirect (the scheme's callback address carrying a
    // "code") to the listener, from the event loop after this call returns.
    // False for any other link.
    bool handleUrl(const std::string& url);

    // "code" and "state" of the address' query; two nones (logged) when the
    // text is no address.
    static std::pair<std::optional<std::string>, std::optional<std::string>> extractAuthCodeFromUrl(
        const std::string& url);

    static constexpr const char* redirectUri = "tessary://oauth/callback";

private:
    friend class Subscription;
    void unsubscribe(std::uint64_t id);

    std::shared_ptr<OAuthRedirectHandler*> self;
    std::optional<std::pair<std::uint64_t, Listener>> current;
    std::uint64_t nextId = 1;
};

}  // namespace korvane
