#pragma once

#include "shared/core/utils/app_enums.h"

#include <chrono>
#include <optional>
#include <string>

namespace korvane {

// How long a copied secret stays in the clipboard. The preference
// "clipboardTimer" stores the index of the member (0 to 6).
enum class ClipboardTimer { ThirtySeconds, OneMinute, TwoMinutes, ThreeMinutes, FourMinutes, FiveMinutes, Never };

class ClipboardTimerHelper {
public:
    // 30 s to 300 s; none for Never (the clipboard is not cleared).
    static std::optional<std::chrono::seconds> getDurationFromClipboardTimer(ClipboardTimer timer);
};

class RevealTimerHelper {
public:
    // 5, 10, 15, 30 or 60 s; a value outside the enumeration counts as ten seconds.
    static std::chrono::seconds getDurationFromRevealTimer(RevealTimer timer);
    // "lblFiveSeconds" ... "lblOneMinute"; "lblTenSeconds" for a value outside the enumeration.
    static std::string getLabelFromLockTime(RevealTimer timer);
};

}  // namespace korvane
