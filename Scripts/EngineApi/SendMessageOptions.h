#pragma once

#include <cstdint>

namespace OrvaneEngine {

// What a message asks of its receivers. The engine accepts any value and
// ignores it: a game object without a receiver is skipped silently.
enum class SendMessageOptions : int32_t {
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

}  // namespace OrvaneEngine
