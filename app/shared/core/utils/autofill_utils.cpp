#include "shared/core/utils/autofill_utils.h"

#include "runtime/method_channel.h"

namespace korvane {

QCoro::Task<std::optional<std::string>> AutofillUtils::getSharedDirectoryPath(MessengerEndpoint& appEndpoint) {
    const std::string method = getSharedDirectoryPathMethod;
    MethodChannel channel(appEndpoint, channelName);
    auto call = channel.invokeMethod(method);
    const MethodResponse response = co_await std::move(call);
    if (!response.isSuccess()) {
        throw AutofillChannelError("AutofillUtils.getSharedDirectoryPath - " + response.toDebugString());
    }
    if (response.value().isNull()) {
        co_return std::nullopt;
    }
    const std::string* path = response.value().asString();
    if (path == nullptr) {
        throw AutofillChannelError("AutofillUtils.getSharedDirectoryPath - the answer is not a text");
    }
    if (path->empty() || path->front() != '/') {
        co_return std::nullopt;
    }
    std::string result = *path;
    co_return result;
}

}  // namespace korvane
