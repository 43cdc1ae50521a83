#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkSlider;

// Binds the slider on its game object to the toolkit's sound volume (kept
// in the player preferences by the toolkit). Main thread only.
class PelkSoundVolume : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Sound Volume";

    // Shows the volume on the slider, then follows the slider.
    void Awake();
    // The slider's change callback.
    void SaveVolume();

private:
    ORVANE_SCRIPT_ACCESS;

    PelkSlider* slider = nullptr;
};

}  // namespace Pelk
