#pragma once

#include <cstdint>

namespace OrvaneEngine {

// How a compute buffer is used by shaders (flags that combine).
enum class ComputeBufferType : int32_t {
    Default = 0,
    Raw = 1,
    Append = 2,
    Counter = 4,
    DrawIndirect = 256,
};

}  // namespace OrvaneEngine
