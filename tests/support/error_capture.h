#pragma once

#include "runtime/error_sink.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

// Collects what is reported through the error sink while it lives.
class ErrorCapture {
public:
    ErrorCapture() {
        setErrorSink([this](std::string_view message) { messages.emplace_back(message); });
    }
    ~ErrorCapture() { setErrorSink({}); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    bool contains(std::string_view part) const {
        for (const auto& message : messages) {
            if (message.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> messages;
};

}  // namespace korvane::test
