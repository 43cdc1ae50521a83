#pragma once

#include <string>

namespace Racing::AIPresets {

// The three built-in driving-style presets of the AI brain, as the resource
// texts the data builder writes under AINames::PresetResources: a JSON
// object with the marker member and the eighteen tuned members, numbers as
// strings (read in the C locale).
constexpr int kCount = 3;
const std::string& Text(int index);

// The tuned members in the order the brain reads them.
constexpr int kMemberCount = 18;
extern const char* const kMembers[kMemberCount];
// The one member read as a flag rather than a number.
inline constexpr const char* kFlagMember = "sideCheckEnabled";

}  // namespace Racing::AIPresets
