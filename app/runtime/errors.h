#pragma once

#include <exception>
#include <string>
#include <string_view>
#include "runtime/host_api.h"

namespace korvane {

// The text a log line gives for a caught exception: what() of a
// std::exception, `unknown` for anything else thrown, "no error" for a null
// pointer. Never throws.
KORVANE_HOST_API std::string describe(const std::exception_ptr& error,
                                      std::string_view unknown = "unknown error") noexcept;

}  // namespace korvane
