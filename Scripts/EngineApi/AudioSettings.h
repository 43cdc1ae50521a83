#pragma once

namespace OrvaneEngine {

// The audio output's settings as scripts see them.
class AudioSettings {
public:
    // The audio clock in seconds; scheduled playback counts on it.
    static double get_dspTime();
};

}  // namespace OrvaneEngine
