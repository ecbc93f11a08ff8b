#pragma once

#include "shared/core/utils/crypto/crypto_utils.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

namespace korvane {

inline Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    return bytes;
}

// Collects what the wrapper writes to the developer console (Qt's message
// handler) and puts the wrapper back on the real library after each test.
class CryptoUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            const std::lock_guard lock(consoleMutex());
            console().clear();
        }
        previousHandler = qInstallMessageHandler(&CryptoUtilsTest::collect);
        useLibrary(CryptoUtils::kDefaultLibraryFileName);
    }

    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        useLibrary(CryptoUtils::kDefaultLibraryFileName);
    }

    static void useLibrary(const std::string& fileName) { CryptoUtils::setLibraryFileName(fileName); }

    static std::string consoleText() {
        const std::lock_guard lock(consoleMutex());
        std::string all;
        for (const auto& line : console()) {
            all += line + "\n";
        }
        return all;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
        const std::lock_guard lock(consoleMutex());
        console().push_back(message.toStdString());
    }
    static std::mutex& consoleMutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& console() {
        static std::vector<std::string> lines;
        return lines;
    }

    QtMessageHandler previousHandler = nullptr;
};

}  // namespace korvane
