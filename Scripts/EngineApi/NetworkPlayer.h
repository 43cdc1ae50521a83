#pragma once

#include <cstdint>

namespace OrvaneEngine {

// A connected peer, by its player id (the server is 0, -1 is none).
struct NetworkPlayer {
    int32_t index = -1;

    bool operator==(const NetworkPlayer& other) const = default;
};

}  // namespace OrvaneEngine
