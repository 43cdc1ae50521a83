#pragma once

#include <cstdint>

namespace OrvaneEngine {

// What a legacy animation that starts playing does to the others; the engine
// takes the number unchanged. Members that take no mode use StopSameLayer.
enum class PlayMode : int32_t {
    StopSameLayer = 0,
    StopAll = 4,
};

}  // namespace OrvaneEngine
