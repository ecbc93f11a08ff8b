#pragma once

// The one list of the channels between the host program and App. Both sides
// name a channel through this list, so they can never drift apart.
namespace korvane::channel {

inline constexpr char application[] = "net.korvane.authenticator/application";
inline constexpr char appLinks[] = "net.korvane.authenticator/app_links";
inline constexpr char autofill[] = "net.korvane.pellix/autofill";
inline constexpr char autoType[] = "net.korvane.authenticator/auto_type";
inline constexpr char configuration[] = "net.korvane.authenticator/configuration";
inline constexpr char credentialsExchange[] = "net.korvane.authenticator/credentials_exchange";
inline constexpr char desktopMultiWindow[] = "net.korvane.authenticator/desktop_multi_window";
inline constexpr char lifecycle[] = "net.korvane.authenticator/lifecycle";
inline constexpr char ombrix[] = "net.korvane.authenticator/ombrix";
inline constexpr char pellixSettings[] = "net.korvane.pellix/settings";
inline constexpr char push[] = "net.korvane.authenticator/push";
inline constexpr char screenLock[] = "net.korvane.authenticator/screen_lock";
inline constexpr char settings[] = "net.korvane.authenticator/settings";
inline constexpr char splash[] = "net.korvane.tessary/splash";
inline constexpr char storage[] = "net.korvane.authenticator/storage";

}  // namespace korvane::channel
