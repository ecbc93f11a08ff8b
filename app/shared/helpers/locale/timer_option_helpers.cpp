#include "shared/helpers/locale/timer_option_helpers.h"

namespace korvane {

std::optional<std::chrono::seconds> ClipboardTimerHelper::getDurationFromClipboardTimer(ClipboardTimer timer) {
    using std::chrono::seconds;
    switch (timer) {
        case ClipboardTimer::ThirtySeconds:
            return seconds(30);
        case ClipboardTimer::OneMinute:
            return seconds(60);
        case ClipboardTimer::TwoMinutes:
            return seconds(120);
        case ClipboardTimer::ThreeMinutes:
            return seconds(180);
        case ClipboardTimer::FourMinutes:
            return seconds(240);
        case ClipboardTimer::FiveMinutes:
            return seconds(300);
        case ClipboardTimer::Never:
            break;
    }
    return std::nullopt;
}

std::chrono::seconds RevealTimerHelper::getDurationFromRevealTimer(RevealTimer timer) {
    using std::chrono::seconds;
    switch (timer) {
        case RevealTimer::FiveSeconds:
            return seconds(5);
        case RevealTimer::TenSeconds:
            return seconds(10);
        case RevealTimer::FifteenSeconds:
            return seconds(15);
        case RevealTimer::ThirtySeconds:
            return seconds(30);
        case RevealTimer::OneMinute:
            return seconds(60);
    }
    return seconds(10);
}

std::string RevealTimerHelper::getLabelFromLockTime(RevealTimer timer) {
    switch (timer) {
        case RevealTimer::FiveSeconds:
            return "lblFiveSeconds";
        case RevealTimer::TenSeconds:
            return "lblTenSeconds";
        case RevealTimer::FifteenSeconds:
            return "lblFifteenSeconds";
        case RevealTimer::ThirtySeconds:
            return "lblThirtySeconds";
        case RevealTimer::OneMinute:
            return "lblOneMinute";
    }
    return "lblTenSeconds";
}

}  // namespace korvane
