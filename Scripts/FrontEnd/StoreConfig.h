#pragma once

#include <cstdint>

#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The build's store settings, kept across levels. Only the store platform
// number is here yet; the game screens give the numbers their meaning.
class StoreConfig : public PersistentSingleton<StoreConfig> {
public:
    static constexpr const char* kObjectName = "StoreConfig";

    // The store the build is made for. 3, 5 and 8 are the stores that show
    // the alternate objects of a StorePlatformToggle.
    int32_t storePlatform = 0;
};

}  // namespace FrontEnd
