#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/SocialPlatforms/GameCenter/GameCenterRecords.h"
#include "Scripts/EngineApi/SocialPlatforms/GameCenter/GcLeaderboard.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialAchievement.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialAchievementDescription.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialLeaderboard.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialLocalUser.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialScore.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialUserProfile.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine::SocialPlatforms::GameCenter {

// The social platform over Game Center: signing the local player in, their
// friends and other players, achievements, scores and leaderboards, and the
// platform's screens.
//
// Every request answers later, through its callback: the request stores the
// callback and starts the engine's work; the engine answers through the
// static methods below, on the main thread (the data a load finds first,
// then, a frame later at most, the result). A request that needs a signed-in
// player answers at once, with its failure value, when there is none. Each
// kind of request keeps one callback: a second request of a kind answers the
// first one's callback with the failure value (false or an empty array)
// before it takes its place, so every caller hears back once. A callback is
// given up once it has answered.
//
// The platform object holds nothing: all state is the class's, for the
// process, on the main thread.
class GameCenterPlatform : public ScriptObject {
public:
    class BoolCallback : public DelegateType<BoolCallback, bool> {};
    class ProfilesCallback : public DelegateType<ProfilesCallback, Array<SocialUserProfile*>*> {};
    class AchievementsCallback : public DelegateType<AchievementsCallback, Array<SocialAchievement*>*> {};
    class AchievementDescriptionsCallback
        : public DelegateType<AchievementDescriptionsCallback, Array<SocialAchievementDescription*>*> {};
    class ScoresCallback : public DelegateType<ScoresCallback, Array<SocialScore*>*> {};

    static GameCenterPlatform* New();

    // ---- The local player ----
    // Made on first use; filled from the platform while authenticated and
    // still holding the default id.
    SocialLocalUser* get_localUser();
    void Authenticate(SocialLocalUser* user, BoolCallback* callback);
    // Reaches the engine without the sign-in check: it answers false itself.
    // Makes the local user first, which the answer hands the friends to.
    void LoadFriends(SocialLocalUser* user, BoolCallback* callback);

    // ---- Players, achievements and scores (the sign-in check first) ----
    void LoadUsers(Array<ScriptString*>* userIDs, ProfilesCallback* callback);
    void LoadAchievementDescriptions(AchievementDescriptionsCallback* callback);
    void LoadAchievements(AchievementsCallback* callback);
    void ReportProgress(ScriptString* id, double progress, BoolCallback* callback);
    void ReportScore(int64_t score, ScriptString* board, BoolCallback* callback);
    // The local player's best score of all time in the category.
    void LoadScores(ScriptString* category, ScoresCallback* callback);
    // Loads the leaderboard (a SocialLeaderboard, else
    // "System"."InvalidCastException"): by its players when it names any,
    // else by its range and scopes. Its scores, local score, maximum range
    // and title are filled before the callback.
    void LoadScores(ScriptObject* leaderboard, BoolCallback* callback);
    // Whether a load of the leaderboard is running; false for one never
    // loaded or whose load has answered.
    bool GetLoading(ScriptObject* leaderboard);

    // ---- Without the sign-in check ----
    void ResetAllAchievements(BoolCallback* callback);
    void ShowDefaultAchievementBanner(bool value);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void ShowLeaderboardUI(ScriptString* leaderboardID, int32_t timeScope);
    SocialLeaderboard* CreateLeaderboard();
    SocialAchievement* CreateAchievement();

    // ---- Called by the engine ----
    // Only 1 counts as success in the int results of sign-in and friends.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t index);
    static void SetFriendImage(Texture2D* image, int32_t index);
    static void FriendsCallbackWrapper(int32_t result);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t index);
    static void SetUserImage(Texture2D* image, int32_t index);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    // An index outside the cache raises "System"."IndexOutOfRangeException".
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
    // An index outside the cache is logged and ignored.
    static void SetAchievementDescriptionImage(Texture2D* image, int32_t index);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(Array<GcAchievementData>* achievements);
    static void ProgressCallbackWrapper(int32_t success);
    static void ScoreCallbackWrapper(int32_t success);
    static void ScoreLoaderCallbackWrapper(Array<GcScoreData>* scores);
    // Also lets go of every leaderboard load that has answered.
    static void LeaderboardCallbackWrapper(int32_t success);
    static void TriggerResetAchievementCallback(int32_t success);

private:
    ORVANE_SCRIPT_ACCESS;

    using Leaderboards = System::Collections::Generic::List<GcLeaderboard*>;

    static SocialLocalUser* LocalUser();
    static bool VerifyAuthentication();
    static void PopulateLocalUser();
    static void EnsureState();
    static void TakeFriends();
    static void DropAnsweredLeaderboards();

    static BoolCallback* s_AuthenticateCallback;
    static BoolCallback* s_FriendsCallback;
    static AchievementDescriptionsCallback* s_AchievementDescriptionsCallback;
    static AchievementsCallback* s_AchievementsCallback;
    static BoolCallback* s_ProgressCallback;
    static BoolCallback* s_ScoreCallback;
    static ScoresCallback* s_ScoreLoaderCallback;
    static BoolCallback* s_LeaderboardCallback;
    static ProfilesCallback* s_UsersCallback;
    static BoolCallback* s_ResetCallback;
    static Array<SocialAchievementDescription*>* s_AchievementDescriptions;
    static Array<SocialUserProfile*>* s_Friends;
    static Array<SocialUserProfile*>* s_Users;
    static SocialLocalUser* s_LocalUser;
    static Leaderboards* s_Leaderboards;
};

}  // namespace OrvaneEngine::SocialPlatforms::GameCenter
