#include "secret_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace korvane {
namespace {

TEST(SecretBytes, HoldsCopiesAndMovesWithoutDuplicating) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "plain");
        const std::string secret = "correct horse battery staple";
        SecretBytes bytes = locked ? SecretBytes::lockedCopy(secret.data(), secret.size()) : SecretBytes(secret);
        EXPECT_EQ(bytes.isLocked(), locked);
        EXPECT_EQ(bytes.view(), secret);

        SecretBytes moved = std::move(bytes);
        EXPECT_TRUE(bytes.empty());  // NOLINT(bugprone-use-after-move): moved-from state is specified
        EXPECT_EQ(bytes.data(), nullptr);
        EXPECT_EQ(moved.view(), secret);

        const SecretBytes copy = moved.clone();
        EXPECT_NE(copy.data(), moved.data());
        EXPECT_EQ(copy.isLocked(), locked);
        EXPECT_TRUE(copy.equals(moved.span()));
    }
}

TEST(SecretBytes, ResizeKeepsContentAndZeroesNewBytes) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "plain");
        SecretBytes bytes = locked ? SecretBytes::lockedCopy("abc", 3) : SecretBytes("abc", 3);
        bytes.resize(6);
        ASSERT_EQ(bytes.size(), 6u);
        EXPECT_EQ(std::memcmp(bytes.data(), "abc\0\0\0", 6), 0);
        bytes.resize(2);
        EXPECT_EQ(bytes.view(), "ab");
        // Growing again within the old capacity shows zeros, not the old "c".
        bytes.resize(3);
        EXPECT_EQ(bytes.data()[2], 0);
        bytes.clear();
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(SecretBytes, LockedMemoryStartsZeroed) {
    const SecretBytes key = SecretBytes::locked(32);
    for (const unsigned char byte : key.span()) {
        EXPECT_EQ(byte, 0);
    }
    EXPECT_TRUE(SecretBytes::locked(0).empty());
}

TEST(SecretBytes, EqualsComparesContentAndSize) {
    const SecretBytes a("secret", 6);
    const SecretBytes b("secret", 6);
    const SecretBytes c("secreT", 6);
    const SecretBytes d("secre", 5);
    EXPECT_TRUE(a.equals(b.span()));
    EXPECT_FALSE(a.equals(c.span()));
    EXPECT_FALSE(a.equals(d.span()));
    EXPECT_TRUE(SecretBytes().equals({}));
}

TEST(SecretBytes, WipeStringClearsTheWholeBuffer) {
    std::string text(64, 'x');
    text.resize(3);  // the old characters stay in the capacity
    const char* buffer = text.data();
    const std::size_t capacity = text.capacity();
    wipeString(text);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(text.data(), buffer);  // clearing keeps the buffer, so it can be checked
    for (std::size_t i = 0; i < capacity; ++i) {
        EXPECT_EQ(buffer[i], '\0') << "at " << i;
    }
}

}  // namespace
}  // namespace korvane
