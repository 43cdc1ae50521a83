/*
 * Sends Game Center requests from scripts to the engine and brings the answers back. A request
 * stores its callback in a static slot, one slot per kind of request, then calls the engine; when
 * the engine answers, a wrapper method empties the slot and invokes the callback. Players and
 * achievement descriptions arrive piece by piece in shared arrays, so the engine's calls must come
 * in the order clear, set, image, trigger. Loading users, achievements and scores and reporting
 * progress or scores first check the sign-in, and without it answer at once with false or an empty
 * array.
 */
#include "Scripts/EngineApi/SocialPlatforms/GameCenter/GameCenterPlatform.h"

#include <string>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialTexts.h"

namespace OrvaneEngine::SocialPlatforms::GameCenter {

namespace Texts = SocialTexts;

// A slot holds the callback waiting for its kind of request, and null means that none waits. There
// is no queue: a second request before the answer takes the slot over.
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_AuthenticateCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_FriendsCallback = nullptr;
GameCenterPlatform::AchievementDescriptionsCallback* GameCenterPlatform::s_AchievementDescriptionsCallback = nullptr;
GameCenterPlatform::AchievementsCallback* GameCenterPlatform::s_AchievementsCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ProgressCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ScoreCallback = nullptr;
GameCenterPlatform::ScoresCallback* GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_LeaderboardCallback = nullptr;
GameCenterPlatform::ProfilesCallback* GameCenterPlatform::s_UsersCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ResetCallback = nullptr;
// The engine fills these three arrays element by element between a clear call and the trigger that
// delivers them. They are null until EnsureState has run.
Array<SocialAchievementDescription*>* GameCenterPlatform::s_AchievementDescriptions = nullptr;
Array<SocialUserProfile*>* GameCenterPlatform::s_Friends = nullptr;
Array<SocialUserProfile*>* GameCenterPlatform::s_Users = nullptr;
SocialLocalUser* GameCenterPlatform::s_LocalUser = nullptr;
GameCenterPlatform::Leaderboards* GameCenterPlatform::s_Leaderboards = nullptr;

namespace {

constexpr const char* kNotAuthenticated = "Game Center: the local user is not authenticated";
constexpr const char* kNoAchievements = "Game Center: no achievements were returned";
constexpr const char* kNoAchievementDescriptions = "Game Center: no achievement descriptions were returned";

void Log(const std::string& message) { Debug::LogMessage(Texts::NewString(message)); }

// ---- Stored callbacks ----

// Gives up the stored callback, then calls it with the value.
template <class Callback, class Value>
void Answer(Callback*& slot, Value value)
{
    Callback* callback = slot;
    // The slot is emptied before the call, so a callback that starts another request of the same
    // kind can store its next callback there. Emptying it afterwards would wipe out that new one.
    slot = nullptr;
    if (callback != nullptr)
        callback->Invoke(value);
}

// Stores the callback; the one it replaces hears its request's failure.
template <class Callback, class Value>
void Replace(Callback*& slot, Callback* callback, Value failure)
{
    Callback* replaced = slot;
    // The new callback is in place before the old one runs. With A stored and B arriving, the slot
    // already holds B when A hears the failure, so a request made from inside A replaces B
    // properly instead of being overwritten by it.
    slot = callback;
    if (replaced != nullptr)
        replaced->Invoke(failure);
}

// For a request refused before it reaches the engine. The slot is left alone, so an earlier
// request of the same kind that still waits keeps its callback.
template <class Callback, class Value>
void AnswerNow(Callback* callback, Value value)
{
    if (callback != nullptr)
        callback->Invoke(value);
}

// Stands for failure where a callback takes an array and has no success flag, so the script gets a
// zero-length array and not null.
template <class T>
Array<T*>* EmptyArray()
{
    return Array<T*>::New(0);
}

// ---- Arrays the engine fills ----

bool OutOfRange(ScriptArray* array, int32_t index)
{
    // The array must not be null once the index is zero or more, as its length is read. With 3
    // elements, indices 0 to 2 are in range, while -1 and 3 are out.
    return index < 0 || static_cast<uintptr_t>(index) >= array->Length();
}

// Readies an array for size elements, replacing the caller's pointer when needed. Going from 5 to
// 3 makes a new array, but one that already has the right count is kept as it is, with its
// elements, for the set calls to overwrite.
template <class T>
void SafeClearArray(Array<T*>*& array, int32_t size)
{
    if (array == nullptr || array->Count() != size)
        array = Array<T*>::New(size);
}

// Converts the engine's record and stores it at the index. A null array raises, whereas an index
// outside the array just logs and drops that player, so the rest of the fill can go on.
void AddToArray(Array<SocialUserProfile*>* array, const GcUserProfileData& data, int32_t index)
{
    if (array == nullptr)
        RaiseScriptException(nullptr);
    if (OutOfRange(array, index))
    {
        Log("Game Center: no room in the player array for index " + std::to_string(index));
        return;
    }
    (*array)[static_cast<uintptr_t>(index)] = data.ToUserProfile();
}

// The player's data must be set before the image: an index outside the array is logged and
// skipped, but an element that is still null raises.
void SafeSetUserImage(Array<SocialUserProfile*>* array, Texture2D* image, int32_t index)
{
    if (array == nullptr)
        RaiseScriptException(nullptr);
    if (OutOfRange(array, index))
    {
        Log("Game Center: no player at index " + std::to_string(index) + " for an image");
        Log("Game Center: the players' images do not match the players loaded");
        return;
    }
    SocialUserProfile* profile = (*array)[static_cast<uintptr_t>(index)];
    if (profile == nullptr)
        RaiseScriptException(nullptr);
    profile->SetImage(image);
}

// ---- Engine calls ----

bool Internal_Authenticated()
{
    static ScriptCallable<int32_t()> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()");
    // The engine is asked on each call, so the result can differ from the flag kept in the local
    // user object until PopulateLocalUser copies it there again.
    return call() != 0;
}

}  // namespace

GameCenterPlatform* GameCenterPlatform::New() { return NewScriptObject<GameCenterPlatform>(); }

// Creates the shared arrays and the request list once. Methods that use them must come through
// here first, either directly or by way of LocalUser. The local user object is not made here.
void GameCenterPlatform::EnsureState()
{
    // The list is assigned last below, so a list that is not null proves that the arrays were
    // created too. Keep that order when adding state.
    if (s_Leaderboards != nullptr)
        return;
    s_AchievementDescriptions = EmptyArray<SocialAchievementDescription>();
    s_Friends = EmptyArray<SocialUserProfile>();
    s_Users = EmptyArray<SocialUserProfile>();
    s_Leaderboards = NewScriptObject<Leaderboards>();
}

// ---- The local player ----

SocialLocalUser* GameCenterPlatform::get_localUser() { return LocalUser(); }

// Creates the user object on first use and hands out that same object from then on.
SocialLocalUser* GameCenterPlatform::LocalUser()
{
    EnsureState();
    if (s_LocalUser == nullptr)
        s_LocalUser = SocialLocalUser::New();
    // The details are fetched while the engine reports a signed-in player and the object still has
    // the default ID. Once another ID is stored, later calls skip the fetch. This also picks up a
    // player who signed in without a callback waiting in Authenticate.
    if (Internal_Authenticated() && Texts::Text(s_LocalUser->get_id()) == Texts::kDefaultID)
        PopulateLocalUser();
    return s_LocalUser;
}

// Copies the engine's current player into the existing object rather than making a new one, so a
// script that already holds the local user sees the new values.
void GameCenterPlatform::PopulateLocalUser()
{
    static ScriptCallable<ScriptString*()> userName(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName()");
    static ScriptCallable<ScriptString*()> userID(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()");
    static ScriptCallable<int32_t()> underage(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage()");
    static ScriptCallable<Texture2D*()> userImage(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage()");
    // Authenticate does not create the user, so its answer can arrive here before anything has
    // asked for the local user.
    if (s_LocalUser == nullptr)
        s_LocalUser = SocialLocalUser::New();
    s_LocalUser->SetAuthenticated(Internal_Authenticated());
    s_LocalUser->SetUserName(userName());
    s_LocalUser->SetUserID(userID());
    s_LocalUser->SetUnderage(underage() != 0);
    s_LocalUser->SetImage(userImage());
}

// Reads the flag stored in the user object, and logs a message when it is false. The call to
// LocalUser also runs EnsureState, which the leaderboard version of LoadScores and GetLoading
// depend on before they use the request list.
bool GameCenterPlatform::VerifyAuthentication()
{
    if (LocalUser()->get_authenticated())
        return true;
    Log(kNotAuthenticated);
    return false;
}

void GameCenterPlatform::Authenticate(SocialLocalUser* /*user*/, BoolCallback* callback)
{
    static ScriptCallable<void()> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()");
    EnsureState();
    // Stored before the engine is called, so an answer given during that call finds its callback.
    Replace(s_AuthenticateCallback, callback, false);
    call();
}

// Makes no sign-in check: the engine is asked in either case, and its answer decides the result.
// The user argument is ignored, because the friends go to the one local user.
void GameCenterPlatform::LoadFriends(SocialLocalUser* /*user*/, BoolCallback* callback)
{
    static ScriptCallable<void()> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends()");
    // The answer hands the friends to the local user, which the engine may
    // give at once (before sign-in): the user must exist by then.
    LocalUser();
    Replace(s_FriendsCallback, callback, false);
    call();
}

// ---- Players, achievements and scores ----

void GameCenterPlatform::LoadUsers(Array<ScriptString*>* userIDs, ProfilesCallback* callback)
{
    static ScriptCallable<void(ScriptArray*)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers(System.String[])");
    if (!VerifyAuthentication())
    {
        // A refused request never reaches the engine, and its callback runs before this method
        // returns.
        AnswerNow(callback, EmptyArray<SocialUserProfile>());
        return;
    }
    // A caller still waiting for an earlier list hears an empty array, which it cannot tell apart
    // from a load that found no users.
    Replace(s_UsersCallback, callback, EmptyArray<SocialUserProfile>());
    call(userIDs);
}

// The answer is built up in s_AchievementDescriptions by the clear and set calls, then delivered
// by TriggerAchievementDescriptionCallback.
void GameCenterPlatform::LoadAchievementDescriptions(AchievementDescriptionsCallback* callback)
{
    static ScriptCallable<void()> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions()");
    if (!VerifyAuthentication())
    {
        AnswerNow(callback, EmptyArray<SocialAchievementDescription>());
        return;
    }
    Replace(s_AchievementDescriptionsCallback, callback, EmptyArray<SocialAchievementDescription>());
    call();
}

// Unlike the descriptions, the achievements come back in one array passed to
// AchievementCallbackWrapper, with no shared array in between.
void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    static ScriptCallable<void()> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements()");
    if (!VerifyAuthentication())
    {
        AnswerNow(callback, EmptyArray<SocialAchievement>());
        return;
    }
    Replace(s_AchievementsCallback, callback, EmptyArray<SocialAchievement>());
    call();
}

// One slot serves all achievement ids. A second report made before the first is answered gives the
// first callback false, which then means that it was replaced and not that the engine refused the
// progress.
void GameCenterPlatform::ReportProgress(ScriptString* id, double progress, BoolCallback* callback)
{
    static ScriptCallable<void(ScriptString*, double)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress(System.String,System.Double)");
    if (!VerifyAuthentication())
    {
        AnswerNow(callback, false);
        return;
    }
    Replace(s_ProgressCallback, callback, false);
    call(id, progress);
}

// False can reach the callback for three reasons: no sign-in, a later report that took the slot,
// or a zero result from the engine.
void GameCenterPlatform::ReportScore(int64_t score, ScriptString* board, BoolCallback* callback)
{
    static ScriptCallable<void(int64_t, ScriptString*)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore(System.Int64,System.String)");
    if (!VerifyAuthentication())
    {
        AnswerNow(callback, false);
        return;
    }
    Replace(s_ScoreCallback, callback, false);
    call(score, board);
}

// Loads by category name and answers with the scores themselves through
// ScoreLoaderCallbackWrapper. The version below takes a leaderboard object and answers with just a
// success flag, from a slot of its own.
void GameCenterPlatform::LoadScores(ScriptString* category, ScoresCallback* callback)
{
    static ScriptCallable<void(ScriptString*)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores(System.String)");
    if (!VerifyAuthentication())
    {
        AnswerNow(callback, EmptyArray<SocialScore>());
        return;
    }
    Replace(s_ScoreLoaderCallback, callback, EmptyArray<SocialScore>());
    call(category);
}

// Wraps the leaderboard in a request object, puts it on the shared list and starts it. The
// engine's answer comes to LeaderboardCallbackWrapper, which takes answered requests off the list.
void GameCenterPlatform::LoadScores(ScriptObject* leaderboard, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        AnswerNow(callback, false);
        return;
    }
    Replace(s_LeaderboardCallback, callback, false);
    SocialLeaderboard* board = ScriptCasts::StrictCast<SocialLeaderboard>(leaderboard);
    // A null leaderboard raises here, before any request is created or listed.
    if (board == nullptr)
        RaiseScriptException(nullptr);
    GcLeaderboard* request = GcLeaderboard::New(board);
    // Listed before it starts, so GetLoading can find it at once. The list's reference also keeps
    // the request from the collector, whose finalizer would free the engine's side of it.
    s_Leaderboards->Add(request);
    Array<ScriptString*>* userIDs = board->GetUserFilter();
    // A filter with at least one user id asks for those users, and the range and user scope are
    // not passed. A null or empty filter asks by range instead: from 1 with count 10 goes to the
    // engine as 1 and 10.
    if (userIDs != nullptr && userIDs->Count() > 0)
        request->Internal_LoadScoresWithUsers(board->get_id(), board->get_timeScope(), userIDs);
    else
        request->Internal_LoadScores(board->get_id(), board->get_range().from, board->get_range().count,
                                     board->get_userScope(), board->get_timeScope());
}

// False covers three cases: no sign-in, no listed request for this leaderboard, and a request that
// is no longer loading.
bool GameCenterPlatform::GetLoading(ScriptObject* leaderboard)
{
    if (!VerifyAuthentication())
        return false;
    SocialLeaderboard* board = ScriptCasts::StrictCast<SocialLeaderboard>(leaderboard);
    // New requests are added at the end and dropping answered ones keeps the order, so when two
    // requests hold the same leaderboard the older one decides.
    for (int32_t i = 0; i < s_Leaderboards->get_Count(); ++i)
        if ((*s_Leaderboards)[i]->Contains(board))
            return (*s_Leaderboards)[i]->Loading();
    return false;
}

// ---- Without the sign-in check ----

void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    static ScriptCallable<void()> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements()");
    EnsureState();
    // With no sign-in check here, the callback hears false just when another reset replaces it or
    // when the engine reports zero to TriggerResetAchievementCallback.
    Replace(s_ResetCallback, callback, false);
    call();
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    static ScriptCallable<void(int32_t)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner(System.Boolean)");
    // The engine call takes the boolean as a 32-bit integer, so it is turned into exactly 1 or 0.
    call(value ? 1 : 0);
}

void GameCenterPlatform::ShowAchievementsUI()
{
    static ScriptCallable<void()> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI()");
    call();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    static ScriptCallable<void()> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI()");
    call();
}

// Uses a different engine method from the version without parameters. The time scope is passed on
// as given, with no range check.
void GameCenterPlatform::ShowLeaderboardUI(ScriptString* leaderboardID, int32_t timeScope)
{
    static ScriptCallable<void(ScriptString*, int32_t)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)");
    call(leaderboardID, timeScope);
}

// Makes a new object on each call and records it nowhere; a leaderboard enters the request list
// when it is given to LoadScores.
SocialLeaderboard* GameCenterPlatform::CreateLeaderboard() { return SocialLeaderboard::New(); }

SocialAchievement* GameCenterPlatform::CreateAchievement() { return SocialAchievement::New(); }

// ---- Called by the engine ----

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    EnsureState();
    // With no callback waiting, the user is not refreshed here. LocalUser still fetches the
    // details later if the stored ID is the default one.
    if (s_AuthenticateCallback == nullptr)
        return;
    // Done before the callback runs, so it can read the new name, ID and sign-in flag. A failed
    // sign-in refreshes the user as well.
    PopulateLocalUser();
    // Success is exactly 1 here and in the two friends wrappers, so a result of 2 counts as
    // failure. The wrappers that take a success argument accept any nonzero value.
    Answer(s_AuthenticateCallback, result == 1);
}

// Must come before the SetFriends calls of an answer, since they write into the array sized here
// and drop any index beyond it.
void GameCenterPlatform::ClearFriends(int32_t size)
{
    EnsureState();
    SafeClearArray(s_Friends, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index)
{
    EnsureState();
    AddToArray(s_Friends, data, index);
}

void GameCenterPlatform::SetFriendImage(Texture2D* image, int32_t index)
{
    EnsureState();
    SafeSetUserImage(s_Friends, image, index);
}

// Gives the friends to the local user before the callback is answered, because the callback
// receives just a flag and has to read the friends from the user. It does not look at the result,
// so a failed load also hands over whatever the array holds.
void GameCenterPlatform::TakeFriends()
{
    EnsureState();
    if (s_Friends == nullptr)
        return;
    if (s_LocalUser == nullptr)
        RaiseScriptException(nullptr);
    s_LocalUser->SetFriends(s_Friends);
}

void GameCenterPlatform::FriendsCallbackWrapper(int32_t result)
{
    TakeFriends();
    Answer(s_FriendsCallback, result == 1);
}

// Does the same work as FriendsCallbackWrapper on the same slot. If the engine calls both, the
// first one answers the callback and the second just hands the friends over again.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    TakeFriends();
    Answer(s_FriendsCallback, result == 1);
}

// The user methods follow the same steps as those for friends, but on a separate array that goes
// straight to the callback and never to the local user.
void GameCenterPlatform::ClearUsers(int32_t size)
{
    EnsureState();
    SafeClearArray(s_Users, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index)
{
    EnsureState();
    AddToArray(s_Users, data, index);
}

void GameCenterPlatform::SetUserImage(Texture2D* image, int32_t index)
{
    EnsureState();
    SafeSetUserImage(s_Users, image, index);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    EnsureState();
    // The callback gets the shared array itself, not a copy. ClearUsers keeps that array for the
    // next answer when the count is the same.
    Answer(s_UsersCallback, s_Users);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    EnsureState();
    SafeClearArray(s_AchievementDescriptions, size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
{
    EnsureState();
    // Stricter than the player methods, which log a bad index and go on: here it raises. After a
    // clear with size 4, indices 0 to 3 are accepted and 4 raises.
    if (OutOfRange(s_AchievementDescriptions, index))
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "IndexOutOfRangeException",
                      "Index was outside the bounds of the array.");
    }
    (*s_AchievementDescriptions)[static_cast<uintptr_t>(index)] = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* image, int32_t index)
{
    EnsureState();
    // A misplaced image just logs, unlike a misplaced description. Within the range, the
    // description must have been set already, or the null element raises.
    if (OutOfRange(s_AchievementDescriptions, index))
    {
        Log("Game Center: no achievement description at index " + std::to_string(index) + " for an image");
        return;
    }
    SocialAchievementDescription* description = (*s_AchievementDescriptions)[static_cast<uintptr_t>(index)];
    if (description == nullptr)
        RaiseScriptException(nullptr);
    description->SetImage(image);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    EnsureState();
    // Leaves before the empty check, so the message about missing descriptions is logged just when
    // a callback waits for them.
    if (s_AchievementDescriptionsCallback == nullptr)
        return;
    // An empty result is logged but still delivered, so the caller is not left waiting.
    if (s_AchievementDescriptions->Count() == 0)
        Log(kNoAchievementDescriptions);
    Answer(s_AchievementDescriptionsCallback, s_AchievementDescriptions);
}

void GameCenterPlatform::AchievementCallbackWrapper(Array<GcAchievementData>* achievements)
{
    EnsureState();
    if (s_AchievementsCallback == nullptr)
        return;
    // A null array from the engine is treated as empty, so the callback still gets an array of
    // length 0.
    const int32_t count = achievements == nullptr ? 0 : achievements->Count();
    if (count == 0)
        Log(kNoAchievements);
    // The engine's records are converted into a new array for each answer, so nothing written
    // later by the engine methods here changes what the callback received.
    Array<SocialAchievement*>* converted = Array<SocialAchievement*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*converted)[static_cast<uintptr_t>(i)] = (*achievements)[static_cast<uintptr_t>(i)].ToAchievement();
    Answer(s_AchievementsCallback, converted);
}

void GameCenterPlatform::ProgressCallbackWrapper(int32_t success) { Answer(s_ProgressCallback, success != 0); }

void GameCenterPlatform::ScoreCallbackWrapper(int32_t success) { Answer(s_ScoreCallback, success != 0); }

void GameCenterPlatform::ScoreLoaderCallbackWrapper(Array<GcScoreData>* scores)
{
    EnsureState();
    if (s_ScoreLoaderCallback == nullptr)
        return;
    // Null counts as empty here too, but no message is logged for a result without scores.
    const int32_t count = scores == nullptr ? 0 : scores->Count();
    Array<SocialScore*>* converted = Array<SocialScore*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*converted)[static_cast<uintptr_t>(i)] = (*scores)[static_cast<uintptr_t>(i)].ToScore();
    Answer(s_ScoreLoaderCallback, converted);
}

// Takes answered requests off the list in place, moving the waiting ones to the front in their old
// order. With A answered, B waiting, C answered and D waiting, B moves to slot 0 and D to slot 1,
// kept ends at 2, and slots 2 and 3 are cleared.
void GameCenterPlatform::DropAnsweredLeaderboards()
{
    EnsureState();
    Leaderboards& requests = *s_Leaderboards;
    const int32_t count = requests.get_Count();
    // This index never passes i, so a move never overwrites a request that has not been looked at
    // yet.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (GcLeaderboard* request = requests[i]; !request->HasAnswered())
            requests[kept++] = request;
    // With nothing to drop, the list and its version stay untouched, so an enumeration in progress
    // remains valid.
    if (kept == count)
        return;
    // Cleared slots let the collector take the dropped requests, whose
    // finalizers free the engine's requests.
    for (int32_t i = kept; i < count; ++i)
        requests[i] = nullptr;
    // The elements were moved by hand, so the size has to be set by hand too. It must follow the
    // loop above, which reaches slots beyond the new size.
    requests._size = kept;
    // Marks the list as changed, which lets a running enumerator notice it.
    ++requests._version;
}

void GameCenterPlatform::LeaderboardCallbackWrapper(int32_t success)
{
    // Runs before the callback, so a GetLoading call made from inside it no longer finds the
    // answered requests.
    DropAnsweredLeaderboards();
    Answer(s_LeaderboardCallback, success != 0);
}

// Touches nothing but its slot, so it needs no EnsureState, like the progress and score wrappers.
void GameCenterPlatform::TriggerResetAchievementCallback(int32_t success) { Answer(s_ResetCallback, success != 0); }

}  // namespace OrvaneEngine::SocialPlatforms::GameCenter

using OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

// LoadScores and ShowLeaderboardUI have two versions each, so they are registered with their
// signatures; the name alone would not tell which one is meant. A new overload of any other method
// listed here needs the same treatment.
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform, System::Object,
                    STATIC_FIELD(s_AuthenticateCallback), STATIC_FIELD(s_FriendsCallback),
                    STATIC_FIELD(s_AchievementDescriptionsCallback), STATIC_FIELD(s_AchievementsCallback),
                    STATIC_FIELD(s_ProgressCallback), STATIC_FIELD(s_ScoreCallback),
                    STATIC_FIELD(s_ScoreLoaderCallback), STATIC_FIELD(s_LeaderboardCallback),
                    STATIC_FIELD(s_UsersCallback), STATIC_FIELD(s_ResetCallback),
                    STATIC_FIELD(s_AchievementDescriptions), STATIC_FIELD(s_Friends), STATIC_FIELD(s_Users),
                    STATIC_FIELD(s_LocalUser), STATIC_FIELD(s_Leaderboards), METHOD(get_localUser),
                    METHOD(Authenticate), METHOD(LoadFriends), METHOD(LoadUsers), METHOD(LoadAchievementDescriptions),
                    METHOD(LoadAchievements), METHOD(ReportProgress), METHOD(ReportScore),
                    METHOD_SIG(LoadScores, void(ScriptString*, GameCenterPlatform::ScoresCallback*)),
                    METHOD_SIG(LoadScores, void(ScriptObject*, GameCenterPlatform::BoolCallback*)),
                    METHOD(GetLoading), METHOD(ResetAllAchievements), METHOD(ShowDefaultAchievementBanner),
                    METHOD(ShowAchievementsUI), METHOD_SIG(ShowLeaderboardUI, void()),
                    METHOD_SIG(ShowLeaderboardUI, void(ScriptString*, int32_t)), METHOD(CreateLeaderboard),
                    METHOD(CreateAchievement), METHOD(AuthenticateCallbackWrapper), METHOD(ClearFriends),
                    METHOD(SetFriends), METHOD(SetFriendImage), METHOD(FriendsCallbackWrapper),
                    METHOD(TriggerFriendsCallbackWrapper), METHOD(ClearUsers), METHOD(SetUser), METHOD(SetUserImage),
                    METHOD(TriggerUsersCallbackWrapper), METHOD(ClearAchievementDescriptions),
                    METHOD(SetAchievementDescription), METHOD(SetAchievementDescriptionImage),
                    METHOD(TriggerAchievementDescriptionCallback), METHOD(AchievementCallbackWrapper),
                    METHOD(ProgressCallbackWrapper), METHOD(ScoreCallbackWrapper), METHOD(ScoreLoaderCallbackWrapper),
                    METHOD(LeaderboardCallbackWrapper), METHOD(TriggerResetAchievementCallback));
// The callback types are sealed delegates that expose Invoke, the method through which the slot
// helpers above deliver their answers.
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform::BoolCallback,
                    System::MulticastDelegate, CLASS_FLAGS(kClassSealed), METHOD(Invoke));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ProfilesCallback,
                    System::MulticastDelegate, CLASS_FLAGS(kClassSealed), METHOD(Invoke));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform::AchievementsCallback,
                    System::MulticastDelegate, CLASS_FLAGS(kClassSealed), METHOD(Invoke));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform::AchievementDescriptionsCallback,
                    System::MulticastDelegate, CLASS_FLAGS(kClassSealed), METHOD(Invoke));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ScoresCallback,
                    System::MulticastDelegate, CLASS_FLAGS(kClassSealed), METHOD(Invoke));
