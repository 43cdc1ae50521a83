#pragma once

// The fixed names the AI drivers find children and presets by. They are
// configuration of the game: the prefab and resource data the data builder
// writes use the same texts.
namespace Racing::AINames {

// The car's child the rear probe starts from (the sensor's and the brain's).
inline constexpr const char* RearSensorChildName = "RearSensor";
// The car's child the brain's forward and side ray fans start from.
inline constexpr const char* FrontSensorChildName = "FrontSensor";

// The resource paths of the three built-in driving-style presets.
inline constexpr const char* PresetResources[3] = {"AIPresets/Balanced", "AIPresets/Aggressive", "AIPresets/Careful"};
// The member every preset must have to be applied.
inline constexpr const char* PresetMarker = "racerPreset";
// Removed from a preset's text before parsing (a UTF-8 byte order mark).
inline constexpr const char* PresetRemovedText = "\xEF\xBB\xBF";

}  // namespace Racing::AINames
