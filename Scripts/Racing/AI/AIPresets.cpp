#include "Scripts/Racing/AI/AIPresets.h"

#include <array>

#include "Scripts/Racing/AI/AINames.h"

namespace Racing::AIPresets {

const char* const kMembers[kMemberCount] = {
    "avoidSteerAmount", "steerThrottlePenalty", "spareFactor",    "laneThreshold",  "zoneFactor",
    "overLimitFactor",  "scanRadius",           "scanPeriod",     "viewAngle",      "minTimeToCollision",
    "frontRayLength",   "narrowAngle",          "sideRayLength",  "wideAngle",      "sideProbeLength",
    "sideCheckEnabled", "sideForwardLength",    "laneShiftStep"};

namespace {

// One preset's text from its values in member order (the flag as a bare word).
std::string PresetText(const std::array<const char*, kMemberCount>& values)
{
    std::string text = std::string("{\n\"") + AINames::PresetMarker + "\":\"1\"";
    for (int i = 0; i < kMemberCount; ++i)
    {
        const bool flag = std::string(kMembers[i]) == kFlagMember;
        text += std::string(",\n\"") + kMembers[i] + "\":" + (flag ? "" : "\"") + values[static_cast<size_t>(i)] +
                (flag ? "" : "\"");
    }
    return text + "\n}\n";
}

}  // namespace

const std::string& Text(int index)
{
    // Balanced: the brain's own defaults. Aggressive: looks further, steers
    // harder around traffic and brakes less in zones. Careful: scans more
    // often, keeps wider gaps and brakes harder.
    static const std::string texts[kCount] = {
        PresetText({"0.06", "1", "1", "1", "-0.1", "-0.3", "4", "0.4", "10", "1", "15", "7", "15", "30", "1", "true",
                    "15", "0.2"}),
        PresetText({"0.08", "0.8", "1", "1.5", "-0.05", "-0.2", "4.5", "0.3", "12", "1.2", "20", "6", "18", "25",
                    "1.2", "true", "18", "0.25"}),
        PresetText({"0.05", "1.2", "1", "0.8", "-0.15", "-0.4", "5", "0.25", "9", "1.5", "14", "8", "14", "35",
                    "1.5", "true", "14", "0.15"}),
    };
    static const std::string none;
    return index >= 0 && index < kCount ? texts[index] : none;
}

}  // namespace Racing::AIPresets
