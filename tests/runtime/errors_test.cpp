#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace korvane {
namespace {

class VaultLocked : public std::logic_error {
public:
    VaultLocked() : std::logic_error("VaultLocked: the vault is locked") {}
};

std::exception_ptr thrownBy(const std::function<void()>& fail) {
    try {
        fail();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(Describe, GivesTheTextALogLineShowsForACaughtException) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        const char* unknown;  // null: the default
        std::string expected;
    };
    const Case cases[] = {
        {"standard exception", thrownBy([] { throw std::runtime_error("server gone"); }), nullptr, "server gone"},
        {"derived exception", thrownBy([] { throw VaultLocked(); }), nullptr, "VaultLocked: the vault is locked"},
        {"empty message", thrownBy([] { throw std::runtime_error(""); }), nullptr, ""},
        {"not an exception", thrownBy([] { throw 42; }), nullptr, "unknown error"},
        {"a text thrown", thrownBy([] { throw "text"; }), nullptr, "unknown error"},
        {"caller's word", thrownBy([] { throw 42; }), "unknown exception", "unknown exception"},
        {"caller's word unused", thrownBy([] { throw std::out_of_range("index 9"); }), "unknown exception", "index 9"},
        {"made, not thrown", std::make_exception_ptr(std::invalid_argument("bad id")), nullptr, "bad id"},
        {"no error at all", nullptr, nullptr, "no error"},
    };
    for (const auto& c : cases) {
        const std::string text = c.unknown ? describe(c.error, c.unknown) : describe(c.error);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace korvane
