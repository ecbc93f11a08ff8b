#include "runtime/errors.h"

namespace korvane {

std::string describe(const std::exception_ptr& error, std::string_view unknown) noexcept {
    try {
        if (!error) {
            return "no error";
        }
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            return thrown.what();
        } catch (...) {
            return std::string(unknown);
        }
    } catch (...) {
        // Only copying the text can fail here (out of memory).
        return {};
    }
}

}  // namespace korvane
