#pragma once

// The way into a window's provider container for code outside the view tree.
// One holder per window: reading refHolderProvider binds it to that window's
// container; before that every use fails with "RefHolder not initialized".

#include "runtime/provider_container.h"

#include <stdexcept>

namespace korvane {

class RefHolderNotInitialized : public std::logic_error {
public:
    RefHolderNotInitialized() : std::logic_error("RefHolder not initialized") {}
};

class RefHolder {
public:
    RefHolder() = default;
    explicit RefHolder(ProviderContainer& container) : bound(&container) {}

    bool isInitialized() const { return bound != nullptr; }
    // Raises RefHolderNotInitialized until bound.
    ProviderContainer& ref() const {
        if (!bound) {
            throw RefHolderNotInitialized();
        }
        return *bound;
    }

private:
    ProviderContainer* bound = nullptr;
};

// Creating it binds the holder to the container that reads it.
inline const Provider<RefHolder> refHolderProvider("refHolderProvider", [](ProviderRef& ref) {
    return std::make_unique<RefHolder>(ref.container());
});

}  // namespace korvane
