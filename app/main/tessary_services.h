#pragma once

// The service set made once per provider container and read by start-up code
// and most notifiers. The Pellix, Zarvix and shared services join their groups
// as their subsystems are built.

#include "runtime/provider_container.h"

#include <memory>

namespace korvane {

struct BusinessServices {};
struct ZarvixServices {};
struct SharedServices {};

struct TessaryServices {
    BusinessServices businessServices;
    ZarvixServices zarvixServices;
    SharedServices sharedServices;
    // Set by the space-switching code.
    bool isZarvix = false;
};

// A new service set.
inline std::unique_ptr<TessaryServices> tessaryServices() {
    return std::make_unique<TessaryServices>();
}

inline const Provider<TessaryServices> tessaryServicesProvider("tessaryServicesProvider",
                                                               [](ProviderRef&) { return tessaryServices(); });

}  // namespace korvane
