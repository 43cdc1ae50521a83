#pragma once

#include "Scripts/EngineApi/Behaviour.h"

namespace OrvaneEngine {

// The one listener of the scene, a component on the game object that hears;
// the volume over all sources and the pause of the whole audio output.
class AudioListener : public Behaviour {
public:
    static float get_volume();
    static void set_volume(float value);
    // Paused, every source not set to ignore the listener's pause holds still.
    static void set_pause(bool value);
};

}  // namespace OrvaneEngine
