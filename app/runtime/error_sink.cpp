#include "runtime/error_sink.h"

#include <QDebug>

#include <mutex>

namespace korvane {
namespace {

std::mutex sinkMutex;

ErrorSink& currentSink() {
    static ErrorSink sink;
    return sink;
}

}  // namespace

void setErrorSink(ErrorSink sink) {
    const std::lock_guard lock(sinkMutex);
    currentSink() = std::move(sink);
}

void reportError(std::string_view message) noexcept {
    try {
        ErrorSink sink;
        {
            const std::lock_guard lock(sinkMutex);
            sink = currentSink();
        }
        if (sink) {
            sink(message);
        } else {
            qWarning().noquote() << QString::fromUtf8(message.data(), qsizetype(message.size()));
        }
    } catch (...) {
        // Reporting an error must never raise one.
    }
}

}  // namespace korvane
