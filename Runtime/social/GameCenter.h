#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ScriptObject;

// The native half of the scripts' Game Center platform: the local player,
// friends and other players, achievements, scores, leaderboards and the
// platform's screens, over the loaded game-services kit (LoadGameKit). With
// no kit, or one without the local player or older than system 4.1, the
// platform is not available and answers so.
//
// Results reach the script class GameCenterPlatform in two ways. An answer
// known in the call itself is invoked at once. A kit completion, on whatever
// thread the kit uses, hands its work to the main thread: the data calls
// (records, images) run at the start of the next DispatchGameCenterCallback,
// in order, and each completion ends with a signal, a static method of
// GameCenterPlatform with one int or no argument, of which one is delivered
// per frame. Every function here runs on the main thread.
namespace GameCenter {

// ---- The local player ----
void Authenticate();
bool IsAuthenticated();
std::string UserName();
std::string UserID();
bool IsUnderage();
// The photo found at sign-in while authenticated; otherwise a new 76 x 76
// placeholder, which is kept in its place.
ScriptObject* UserImage();

// ---- Players ----
void LoadFriends();
void LoadUsers(const std::vector<std::string>& identifiers);

// ---- Achievements ----
void LoadAchievementDescriptions();
void LoadAchievements();
void ReportProgress(const std::string& identifier, double progress);
void ResetAllAchievements();
void SetShowDefaultAchievementBanner(bool show);

// ---- Scores ----
void ReportScore(int64_t score, const std::string& category);
// The best all-time score of the category, to "ScoreLoaderCallbackWrapper".
void LoadScores(const std::string& category);

// ---- Screens ----
void ShowAchievementsUI();
// No category: the platform's default leaderboard.
void ShowLeaderboardUI(const std::optional<std::string>& category, int32_t timeScope);

// ---- Script leaderboards (GcLeaderboard objects) ----
// Each load gives the object a new native holder; the one it held before is
// released first. The loaded scores go to the object's "SetScores",
// "SetLocalScore", "SetMaxRange" and "SetTitle" while it still holds that
// holder, then "LeaderboardCallbackWrapper" is signalled.
void LoadLeaderboardScores(ScriptObject* leaderboard, const std::string& category, int32_t rangeStart,
                           int32_t rangeLength, int32_t playerScope, int32_t timeScope);
void LoadLeaderboardScoresWithUsers(ScriptObject* leaderboard, const std::string& category, int32_t timeScope,
                                    const std::vector<std::string>& identifiers);
// False while the object holds no holder.
bool LeaderboardLoading(ScriptObject* leaderboard);
// Releases the object's holder and clears its pointer; nothing without one.
void DisposeLeaderboard(ScriptObject* leaderboard);

}  // namespace GameCenter

// Once per frame, from the player loop: runs every data call queued when it
// starts (one queued meanwhile waits for the next frame), then delivers the
// oldest signal, if any.
void DispatchGameCenterCallback();
