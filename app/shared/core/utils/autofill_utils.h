#pragma once

#include "runtime/channel_names.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>
#include <string>

namespace korvane {

class MessengerEndpoint;

// The host did not give the shared directory: no handler, an error answer, or
// an answer that is no text.
class AutofillChannelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AutofillUtils {
public:
    static constexpr const char* channelName = channel::autofill;
    static constexpr char getSharedDirectoryPathMethod[] = "getSharedDirectoryPath";

    // Asks the host, through the App's endpoint, for the directory shared with
    // the system's password autofill extension. None when the host has none
    // (a null answer, or a path that is empty or not absolute, which names no
    // usable folder). Throws AutofillChannelError when the call fails.
    static QCoro::Task<std::optional<std::string>> getSharedDirectoryPath(MessengerEndpoint& appEndpoint);
};

}  // namespace korvane
