#pragma once

#include "ScriptRuntime/ScriptObject.h"

namespace Pelk {

// The toolkit's time source: the engine's unscaled clock, so that menus,
// tweens, springs and sprite animations keep running while the game is
// paused with a time scale of 0. Stateless; every read asks the engine
// (no caching, no clamping).
class PelkRealClock : public ScriptObject {
public:
    // Unscaled seconds since start.
    static float get_time();
    // Unscaled duration of the last frame, in seconds.
    static float get_deltaTime();
};

}  // namespace Pelk
