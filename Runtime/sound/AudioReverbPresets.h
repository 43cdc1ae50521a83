#pragma once

#include <cstdint>

#include "Platform/SoundKit/Reverb3D.h"

// The 27 reverb presets (preset 0: no reverb) shared by
// the reverb filter and the reverb zone, as kit reverb descriptions.
constexpr int32_t kReverbPresetCount = 27;

// Whether the value names one of the presets (0 to 26); any other value, 27
// among them, stands for the component's own settings.
bool IsReverbPreset(int32_t preset);
// The preset's description; the value must be a preset.
const SoundKit::ReverbProperties& ReverbPreset(int32_t preset);
