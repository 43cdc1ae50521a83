#pragma once

#include <cstdint>
#include <string>

#include "ScriptRuntime/ScriptString.h"

// The fixed texts and the date form the social platform's data classes share.
namespace OrvaneEngine::SocialPlatforms::SocialTexts {

// The id of a profile, score or leaderboard that no platform has filled yet;
// the local user is filled from the platform while it still has this id.
inline constexpr const char* kDefaultID = "0";
inline constexpr const char* kPlaceholderUserName = "Uninitialized";
inline constexpr const char* kDefaultAchievementID = "unknown";
inline constexpr const char* kDefaultLeaderboardID = "unknown";

// Dates are whole seconds since 1970-01-01 00:00:00 UTC; the smallest one is
// 0001-01-01 00:00:00.
inline constexpr int64_t kSmallestDate = -62135596800;
// The current time.
int64_t Now();
// "YYYY-MM-DD hh:mm:ss" (UTC).
std::string DateText(int64_t date);

// A new script string of the text.
ScriptString* NewString(const std::string& text);
// The text of a script string; null gives "".
std::string Text(ScriptString* text);
// "True" or "False".
const char* BoolText(bool value);

}  // namespace OrvaneEngine::SocialPlatforms::SocialTexts
