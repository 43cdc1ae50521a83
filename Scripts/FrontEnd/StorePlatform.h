#pragma once

#include <cstdint>

// Set by the build (the CMake cache value ORVANE_STORE_PLATFORM).
#ifndef ORVANE_STORE_PLATFORM
#define ORVANE_STORE_PLATFORM -1
#endif

namespace FrontEnd {

// The app store the build targets; -1: none configured.
inline constexpr int32_t kStorePlatform = ORVANE_STORE_PLATFORM;

}  // namespace FrontEnd
