#pragma once

#include <cstdint>

namespace OrvaneEngine {

// A network view's id as scripts hold it: laid out like the engine's view id
// (level prefix, id, type).
struct NetworkViewID {
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;

    bool operator==(const NetworkViewID& other) const = default;
};

}  // namespace OrvaneEngine
