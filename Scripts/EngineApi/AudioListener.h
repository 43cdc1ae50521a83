#pragma once

namespace OrvaneEngine {

// The one listener of the scene: the volume over all sources and the pause
// of the whole audio output.
class AudioListener {
public:
    static float get_volume();
    static void set_volume(float value);
    // Paused, every source not set to ignore the listener's pause holds still.
    static void set_pause(bool value);
};

}  // namespace OrvaneEngine
