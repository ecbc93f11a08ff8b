#include "mobile/tessary/core/services/native_environment.h"

namespace korvane {

QCoro::Task<bool> NativeEnvironment::showDialog(DialogRequest /*request*/) {
    co_return false;
}

QCoro::Task<std::optional<std::string>> NativeEnvironment::showNumberMatchingDialog(
    std::optional<std::string> /*title*/, std::optional<std::string> /*message*/, std::string /*declineText*/,
    std::string /*approveText*/) {
    co_return std::nullopt;
}

QCoro::Task<bool> NativeEnvironment::promptBiometric() {
    co_return false;
}

QCoro::Task<> NativeEnvironment::showMainWindow() {
    co_return;
}

QCoro::Task<> NativeEnvironment::openZarvixMessage(registry::ZarvixApplication /*space*/, std::string /*messageId*/) {
    co_return;
}

QCoro::Task<> NativeEnvironment::openBusinessEntry(registry::BusinessApplication /*space*/, std::string /*entryId*/,
                                                   std::string /*vaultId*/) {
    co_return;
}

QCoro::Task<> NativeEnvironment::openZarvixEntry(registry::ZarvixApplication /*space*/, std::string /*entryId*/,
                                                 std::string /*vaultId*/) {
    co_return;
}

}  // namespace korvane
