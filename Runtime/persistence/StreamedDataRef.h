#pragma once

#include <cstdint>

#include "Runtime/core/utility/CoreString.h"

// Where the bytes of an array kept in a streamed resource image lie.
struct StreamedDataRef {
    uint32_t offset = 0;
    uint32_t size = 0;
    CoreString path;
};
