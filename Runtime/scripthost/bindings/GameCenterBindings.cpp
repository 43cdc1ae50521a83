// The script-callable functions behind the script-side Game Center platform
// (all static) and its leaderboards (on the script GcLeaderboard, a pointer
// holder whose first field keeps the native leaderboard holder). Requests
// start here; the answers come back through GameCenterPlatform's callback
// methods (see GameCenter).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/social/GameCenter.h"

namespace {

// The length is passed along, so the text is not cut at an embedded null character, and an empty
// string gives an empty script string, not null.
ScriptString* NewString(const std::string& text)
{
    return ScriptApi::NewStringUtf8Len(text.data(), static_cast<int>(text.size()));
}

// The identifiers of a script string array, in order (null gives none).
std::vector<std::string> Identifiers(ScriptArray* array)
{
    std::vector<std::string> identifiers;
    // The count is read once and bounds the loop, so the elements are visited from 0 to count - 1.
    const int count = ScriptApi::ArrayLength(array);
    identifiers.reserve(static_cast<size_t>(count));
    // Every element adds exactly one entry. An array of three strings gives three identifiers in
    // the same order, and duplicates are kept.
    for (int i = 0; i < count; ++i)
        identifiers.push_back(ScriptStringToUtf8(static_cast<ScriptString*>(ScriptApi::GetArrayElementObject(array, i))));
    return identifiers;
}

// ---- GameCenterPlatform ----

void GameCenterPlatform_Internal_Authenticate() { GameCenter::Authenticate(); }
// Booleans are returned as a 32-bit 1 or 0, here and in the underage and loading queries.
int32_t GameCenterPlatform_Internal_Authenticated() { return GameCenter::IsAuthenticated() ? 1 : 0; }
// Each call creates a new script string from the native text; nothing is cached here.
ScriptString* GameCenterPlatform_Internal_UserName() { return NewString(GameCenter::UserName()); }
ScriptString* GameCenterPlatform_Internal_UserID() { return NewString(GameCenter::UserID()); }
int32_t GameCenterPlatform_Internal_Underage() { return GameCenter::IsUnderage() ? 1 : 0; }
// The image is already a script object when it arrives, so it is returned as it is, without a
// wrapper lookup.
ScriptObject* GameCenterPlatform_Internal_UserImage() { return GameCenter::UserImage(); }
void GameCenterPlatform_Internal_LoadFriends() { GameCenter::LoadFriends(); }
// The IDs are copied into native strings before the request starts. The answer arrives later, so
// the request must not depend on the script array staying unchanged until then.
void GameCenterPlatform_Internal_LoadUsers(ScriptArray* userIDs) { GameCenter::LoadUsers(Identifiers(userIDs)); }
void GameCenterPlatform_Internal_LoadAchievementDescriptions() { GameCenter::LoadAchievementDescriptions(); }
void GameCenterPlatform_Internal_LoadAchievements() { GameCenter::LoadAchievements(); }

void GameCenterPlatform_Internal_ReportProgress(ScriptString* identifier, double progress)
{
    // The progress value is forwarded exactly as the script gave it; no scaling or clamping takes
    // place at this level.
    GameCenter::ReportProgress(ScriptStringToUtf8(identifier), progress);
}

void GameCenterPlatform_Internal_ResetAllAchievements() { GameCenter::ResetAllAchievements(); }

void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(int32_t value)
{
    // Any non-zero value switches the banner on.
    GameCenter::SetShowDefaultAchievementBanner(value != 0);
}

// The score is a 64-bit integer throughout, so large scores are not narrowed on the way to the
// native side.
void GameCenterPlatform_Internal_ReportScore(int64_t score, ScriptString* category)
{
    GameCenter::ReportScore(score, ScriptStringToUtf8(category));
}

// Loads scores for a category without a leaderboard object. GcLeaderboard_Internal_LoadScores is
// the version that also passes the script leaderboard along.
void GameCenterPlatform_Internal_LoadScores(ScriptString* category)
{
    GameCenter::LoadScores(ScriptStringToUtf8(category));
}

void GameCenterPlatform_Internal_ShowAchievementsUI() { GameCenter::ShowAchievementsUI(); }

// An empty optional says that no particular leaderboard was asked for. The 2 fills the time scope
// parameter, for which GameCenterPlatform_Internal_ShowSpecificLeaderboardUI passes the script's
// own value.
void GameCenterPlatform_Internal_ShowLeaderboardUI() { GameCenter::ShowLeaderboardUI(std::nullopt, 2); }

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(ScriptString* leaderboardID, int32_t timeScope)
{
    // The converted string always makes a filled optional. Even an empty identifier is therefore
    // passed as a named leaderboard, which differs from the std::nullopt of the general call.
    GameCenter::ShowLeaderboardUI(ScriptStringToUtf8(leaderboardID), timeScope);
}

// ---- GcLeaderboard ----

void GcLeaderboard_Internal_LoadScores(ScriptObject* self, ScriptString* category, int32_t from, int32_t count,
                                       int32_t playerScope, int32_t timeScope)
{
    // The leaderboard is checked and the category converted before the request function is
    // entered, though C++ does not fix which of the two happens first. The range and the two
    // scopes are passed on unchanged.
    GameCenter::LoadLeaderboardScores(ScriptApi::CheckNotNull(self), ScriptStringToUtf8(category), from, count,
                                      playerScope, timeScope);
}

// Asks for the scores of an explicit list of users. The list takes the place of the range and the
// player scope, so only the time scope remains. Mind the order: here the time scope comes directly
// after the category, while in GcLeaderboard_Internal_LoadScores it comes last.
void GcLeaderboard_Internal_LoadScoresWithUsers(ScriptObject* self, ScriptString* category, int32_t timeScope,
                                                ScriptArray* userIDs)
{
    // The user IDs are copied by Identifiers, as for GameCenterPlatform_Internal_LoadUsers, so the
    // request has its own list.
    GameCenter::LoadLeaderboardScoresWithUsers(ScriptApi::CheckNotNull(self), ScriptStringToUtf8(category), timeScope,
                                               Identifiers(userIDs));
}

// Lets the script ask whether a load it started on this leaderboard is still under way, since the
// load functions return nothing themselves.
int32_t GcLeaderboard_Loading(ScriptObject* self)
{
    return GameCenter::LeaderboardLoading(ScriptApi::CheckNotNull(self)) ? 1 : 0;
}

// Releases what the native side keeps for the leaderboard. The holder goes through CheckNotNull
// first, unlike the style clean-up in CleanupRecord, which lets null pass.
void GcLeaderboard_Dispose(ScriptObject* self) { GameCenter::DisposeLeaderboard(ScriptApi::CheckNotNull(self)); }

}  // namespace

// The key holds the full script namespace, the class and the method. The platform's methods are
// static, so the native functions take no self parameter, only the script arguments.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate",
                       &GameCenterPlatform_Internal_Authenticate);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated",
                       &GameCenterPlatform_Internal_Authenticated);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName",
                       &GameCenterPlatform_Internal_UserName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID",
                       &GameCenterPlatform_Internal_UserID);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage",
                       &GameCenterPlatform_Internal_Underage);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage",
                       &GameCenterPlatform_Internal_UserImage);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends",
                       &GameCenterPlatform_Internal_LoadFriends);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions",
                       &GameCenterPlatform_Internal_LoadAchievementDescriptions);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements",
                       &GameCenterPlatform_Internal_LoadAchievements);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress",
                       &GameCenterPlatform_Internal_ReportProgress);
// The native parameters are a 64-bit score followed by the category. The script declaration has to
// use the same order and widths.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore",
                       &GameCenterPlatform_Internal_ReportScore);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores",
                       &GameCenterPlatform_Internal_LoadScores);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI",
                       &GameCenterPlatform_Internal_ShowAchievementsUI);
// The general and the specific leaderboard views are separate script methods, but both end in
// GameCenter::ShowLeaderboardUI.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI",
                       &GameCenterPlatform_Internal_ShowLeaderboardUI);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers",
                       &GameCenterPlatform_Internal_LoadUsers);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements",
                       &GameCenterPlatform_Internal_ResetAllAchievements);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner",
                       &GameCenterPlatform_Internal_ShowDefaultAchievementBanner);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI",
                       &GameCenterPlatform_Internal_ShowSpecificLeaderboardUI);
// These belong to a different script class with instance methods, so each native function receives
// the leaderboard object as its first parameter.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
                       &GcLeaderboard_Internal_LoadScores);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers",
                       &GcLeaderboard_Internal_LoadScoresWithUsers);
// Loading and Dispose are bound under their plain names, without the Internal_ prefix of the load
// methods. The prefix is part of the key and has to match.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading",
                       &GcLeaderboard_Loading);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose",
                       &GcLeaderboard_Dispose);
