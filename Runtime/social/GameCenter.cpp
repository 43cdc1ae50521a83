/*
 * Connects script social calls to GameKit and hands the results back to scripts. A request checks
 * that the kit has what it needs, starts the kit call and returns; MainThreadCompletion wraps the
 * completion, so its work touches script objects and shared state on the main thread. Data goes to
 * scripts by direct calls, while many end-of-load notices are queued as signals.
 * DispatchGameCenterCallback must keep being called on the main thread, or signals and work queued
 * from other threads never arrive. The achievement cache, the local player's photo and the screens
 * on show are process-wide.
 */
#include "Runtime/social/GameCenter.h"

#include <atomic>
#include <map>
#include <memory>
#include <utility>

#include "Platform/GameKit/GameKit.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallArgs.h"
#include "Runtime/social/GameCenterCallbackQueue.h"
#include "Runtime/social/GameCenterScriptCalls.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

constexpr int32_t kAllTimeScope = 2;
constexpr const char* kMinimumSystemVersion = "4.1";

// ---- Process-wide state ----

// Made on first use by the local-player and friends functions.
struct GameCenterState {
    bool available = false;
    uint32_t imageHandle = 0;  // strong handle of the local player's photo texture
};

GameCenterState& State()
{
    // The initializer runs once, on the first call, even if threads race to it. The null test must
    // come first, as the other two tests call through kit.
    static GameCenterState state = [] {
        GameCenterState made;
        GameKit* kit = LoadGameKit();
        made.available = kit != nullptr && kit->HasClass("GKLocalPlayer") &&
                         SystemVersionAtLeast(kit->SystemVersion(), kMinimumSystemVersion);
        return made;
    }();
    return state;
}

// Replaces the held photo. The old handle is freed first, since overwriting it would keep its
// texture alive for good; a null image leaves 0, meaning no photo.
void SetStateImage(ScriptObject* image)
{
    GameCenterState& state = State();
    ScriptApi::FreeHandle(state.imageHandle);
    state.imageHandle = image != nullptr ? ScriptApi::NewStrongHandle(image) : 0;
}

using AchievementCache = std::map<std::string, GameKitAchievementRef>;

// Replaced by every successful achievements load; none until the first.
std::unique_ptr<AchievementCache>& Cache()
{
    // Null and empty differ: null means no achievements have been loaded, an empty map that a load
    // found none. ReportProgress tests for null.
    static std::unique_ptr<AchievementCache> cache;
    return cache;
}

// Read only when a new achievement is put into the cache, so a change doesn't reach achievements
// already there.
bool& ShowCompletionBanner()
{
    static bool show = false;
    return show;
}

// The screens on show.
struct Screens {
    GameKitScreenRef achievements;
    GameKitScreenRef leaderboard;
};

Screens& ShownScreens()
{
    static Screens screens;
    return screens;
}

// The kit when it has the class; messages to a missing class do nothing.
GameKit* KitWith(const char* className)
{
    GameKit* kit = LoadGameKit();
    return kit != nullptr && kit->HasClass(className) ? kit : nullptr;
}

// ---- Getting completions to the main thread ----

// Runs `work` now on the main thread, else queues it as a data call.
void OnMainThread(std::function<void()> work)
{
    // On the main thread the work finishes before this returns, so a kit that completes at once
    // runs it inside the request that started it.
    if (CurrentThreadIsMainThread())
        work();
    else
        GetGameCenterCallbackQueue().QueueDataCall(std::move(work));
}

// A kit completion whose work runs on the main thread, with its arguments.
template <class... Args, class Work>
std::function<void(Args...)> MainThreadCompletion(Work work)
{
    // Arguments are taken by value and copied into the inner function, because queued work runs
    // after the kit's call has returned. work is copied rather than moved on each call, so the
    // completion can be called repeatedly, as an authentication handler may be. Captures must be
    // copyable, since std::function requires it.
    return [work = std::move(work)](Args... args) mutable {
        OnMainThread([work, args...]() mutable { work(args...); });
    };
}

// Queues the notice even on the main thread, so the script hears it from
// DispatchGameCenterCallback and not from inside the caller. kNoArgument selects the call without
// an argument.
void Signal(const char* method, int argument = GameCenterCallbackQueue::kNoArgument)
{
    GetGameCenterCallbackQueue().QueueSignal(method, argument);
}

// Sends 1 when failure is empty, 0 when it holds an error.
void SignalSuccess(const char* method, const GameKitFailure& failure) { Signal(method, failure ? 0 : 1); }

const char* ErrorText(const GameKitFailure& failure) { return failure ? failure->localizedDescription.c_str() : ""; }

// ---- Players ----

// Counts the photo completions of one load; the last one signals its end.
struct PhotoCount {
    explicit PhotoCount(size_t expected) : expected(expected) {}
    // fetch_add returns the count before the addition. With 3 expected it returns 0, 1 and 2, so
    // only the third call compares 3 with 3 and gives true. With 0 expected no call would match,
    // which is why callers handle empty lists first.
    bool CountOne() { return completed.fetch_add(1, std::memory_order_acq_rel) + 1 == expected; }

    const size_t expected;
    std::atomic<size_t> completed{0};
};

void TriggerCallback(bool friends)
{
    if (friends)
        Signal("TriggerFriendsCallbackWrapper", 1);
    else
        Signal("TriggerUsersCallbackWrapper");
}

// Sends the players to the script in steps: the clearing call with the new count, each profile by
// index, then each photo as it arrives. The final notice waits for all photo completions.
void ProcessUsers(const std::vector<GameKitPlayer>& players, bool friends, GameKit& kit)
{
    const int32_t count = static_cast<int32_t>(players.size());
    InvokeGameCenterPlatform(friends ? "ClearFriends" : "ClearUsers", count);
    // Without players there are no photo completions, so the notice must be sent here.
    if (count == 0)
    {
        TriggerCallback(friends);
        return;
    }
    // Shared by the completions, which can run after this function has returned. The full number
    // is set up front, so a photo that completes at once cannot end the load before the last
    // profile is sent.
    auto photos = std::make_shared<PhotoCount>(players.size());
    for (int32_t i = 0; i < count; ++i)
    {
        GameCenterUserProfileRecord record = MakeUserProfileRecord(players[i]);
        InvokeGameCenterPlatform(friends ? "SetFriends" : "SetUser", [&record, i](ScriptCallArgs& arguments) {
            arguments.AddValuePointer(&record);
            arguments.AddInt(i);
        });
        kit.LoadPlayerPhoto(players[i], MainThreadCompletion<std::optional<GameKitImage>, GameKitFailure>(
                                            [photos, friends, i](const std::optional<GameKitImage>& image,
                                                                 const GameKitFailure& failure) {
                                                if (ScriptObject* texture = GameCenterPhotoResult(image, failure))
                                                    InvokeGameCenterPlatform(
                                                        friends ? "SetFriendImage" : "SetUserImage",
                                                        [texture, i](ScriptCallArgs& arguments) {
                                                            arguments.AddObject(texture);
                                                            arguments.AddInt(i);
                                                        });
                                                // Counted with or without a picture; skipping a
                                                // failed photo would leave the count short and the
                                                // notice unsent.
                                                if (photos->CountOne())
                                                    TriggerCallback(friends);
                                            }));
    }
}

void LoadPlayers(const std::optional<std::vector<std::string>>& identifiers, bool friends)
{
    GameKit* kit = KitWith("GKPlayer");
    // Comes before the kit test, so a missing or empty list still ends with a notice when the kit
    // lacks the class.
    if (!identifiers || identifiers->empty())
    {
        TriggerCallback(friends);
        return;
    }
    if (kit == nullptr)
        return;
    kit->LoadPlayers(*identifiers,
                     MainThreadCompletion<std::optional<std::vector<GameKitPlayer>>, GameKitFailure>(
                         [friends, kit](const std::optional<std::vector<GameKitPlayer>>& players,
                                        const GameKitFailure& failure) {
                             if (failure || !players || players->empty())
                                 TriggerCallback(friends);
                             else
                                 ProcessUsers(*players, friends, *kit);
                         }));
}

// ---- The local player ----

void AuthenticationHandler(bool signInScreen)
{
    GameKit* kit = KitWith("GKLocalPlayer");
    if (kit == nullptr)
        return;
    // No outcome is signalled while the sign-in screen is being shown, as the player has yet to
    // sign in.
    if (signInScreen)
    {
        kit->PresentSignInScreen();
        return;
    }
    if (!kit->LocalPlayerIsAuthenticated())
    {
        Signal("AuthenticateCallbackWrapper", 0);
        return;
    }
    // The photo is fetched before success is signalled, so UserImage can already return it when
    // the script hears of the sign-in. A failed photo still signals 1, because the player is
    // authenticated.
    kit->LoadLocalPlayerPhoto(MainThreadCompletion<std::optional<GameKitImage>, GameKitFailure>(
        [](const std::optional<GameKitImage>& image, const GameKitFailure& failure) {
            SetStateImage(GameCenterPhotoResult(image, failure));
            Signal("AuthenticateCallbackWrapper", 1);
        }));
}

// ---- Achievements ----

void Report(const GameKitAchievementRef& achievement, GameKit& kit)
{
    kit.ReportAchievement(achievement, MainThreadCompletion<GameKitFailure>([](const GameKitFailure& failure) {
                              SignalSuccess("ProgressCallbackWrapper", failure);
                          }));
}

// Reports progress only when it adds to what the cache knows. Cache() must not be null; both calls
// in ReportProgress make sure of that.
void ReportProgressWithCache(const std::string& identifier, double progress)
{
    GameKit* kit = KitWith("GKAchievement");
    if (kit == nullptr)
        return;
    AchievementCache& cache = *Cache();
    auto cached = cache.find(identifier);
    if (cached == cache.end())
    {
        auto achievement = std::make_shared<GameKitAchievement>();
        achievement->identifier = identifier;
        achievement->percentComplete = progress;
        achievement->showsCompletionBanner = ShowCompletionBanner();
        cache.emplace(identifier, achievement);
        Report(achievement, *kit);
        return;
    }
    GameKitAchievement& achievement = *cached->second;
    // With 40 cached, a report of 60 is stored and sent, while 40 or 25 is not; at 100 nothing
    // more is sent. The refused calls fall through to the signal with 0.
    if (achievement.percentComplete < 100.0 && achievement.percentComplete < progress)
    {
        achievement.percentComplete = progress;
        Report(cached->second, *kit);
        return;
    }
    Signal("ProgressCallbackWrapper", 0);
}

std::unique_ptr<AchievementCache> NewCache(const std::vector<GameKitAchievementRef>& achievements)
{
    auto cache = std::make_unique<AchievementCache>();
    for (const GameKitAchievementRef& achievement : achievements)
        (*cache)[achievement->identifier] = achievement;
    return cache;
}

// ---- Scores ----

void LogScores(const std::vector<GameKitScore>& scores)
{
    for (size_t i = 0; i < scores.size(); ++i)
        ConsolePrint("Nr %d: %s - %s - %.0f\n", static_cast<int>(i), scores[i].playerID.value_or("").c_str(),
                     scores[i].formattedValue.value_or("").c_str(), scores[i].date);
}

// The native part of a script leaderboard. The object's pointer field holds
// the holder's own reference (`self`); each load in flight holds another,
// so a completion never lands in freed memory. Main thread.
struct LeaderboardHolder {
    GameKitLeaderboardRef leaderboard;
    ScriptObject* scriptObject = nullptr;  // cleared when the object lets go
    // Points back at the holder itself, a cycle that keeps it alive until ReleaseHolder breaks it.
    std::shared_ptr<LeaderboardHolder> self;
};

// The pointer is read from the bytes right behind the object header, so the script class must keep
// this field first. It is returned by reference so that callers can replace it.
LeaderboardHolder*& HolderField(ScriptObject* leaderboard)
{
    return *reinterpret_cast<LeaderboardHolder**>(reinterpret_cast<char*>(leaderboard) + kScriptObjectHeaderSize);
}

// Takes the object's holder away: the holder lets go of its leaderboard and
// of the object, and its own reference is dropped.
void ReleaseHolder(ScriptObject* leaderboard)
{
    // The field is cleared before anything else, so releasing the same object twice finds null the
    // second time.
    LeaderboardHolder*& field = HolderField(leaderboard);
    LeaderboardHolder* holder = field;
    field = nullptr;
    if (holder == nullptr)
        return;
    holder->leaderboard.reset();
    holder->scriptObject = nullptr;
    // Moving self to a local delays the destruction of the holder until after its last use here.
    // If a load still holds a reference, the holder lives on with no script object.
    std::shared_ptr<LeaderboardHolder> dropped = std::move(holder->self);
}

// Hands over one finished load: scores, local score if there is one, range and title, each by its
// own call on the script object. Everything but the scores is read from the leaderboard object
// itself.
void DeliverLeaderboardScores(const LeaderboardHolder& holder, const GameKitLeaderboard& leaderboard,
                              ScriptArray* scores)
{
    ScriptObject* object = holder.scriptObject;
    InvokeOnScriptObject(object, "SetScores", [scores](ScriptCallArgs& arguments) { arguments.AddArray(scores); });
    if (leaderboard.localPlayerScore)
    {
        GameCenterScoreRecord local = MakeScoreRecord(*leaderboard.localPlayerScore);
        InvokeOnScriptObject(object, "SetLocalScore",
                             [&local](ScriptCallArgs& arguments) { arguments.AddValuePointer(&local); });
    }
    const auto maxRange = static_cast<int32_t>(leaderboard.maxRange);
    InvokeOnScriptObject(object, "SetMaxRange", [maxRange](ScriptCallArgs& arguments) { arguments.AddInt(maxRange); });
    const std::string title = leaderboard.title.value_or("");
    InvokeOnScriptObject(object, "SetTitle",
                         [&title](ScriptCallArgs& arguments) { arguments.AddString(title.c_str()); });
}

// Loads the leaderboard's scores; with a holder, in leaderboard mode (to
// the script leaderboard), else in platform mode.
void LoadScoresOf(const GameKitLeaderboardRef& leaderboard, std::shared_ptr<LeaderboardHolder> holder)
{
    GameKit* kit = KitWith("GKLeaderboard");
    if (kit == nullptr)
        return;
    // The completion captures leaderboard and holder, so both outlive the request even when the
    // script object is disposed of meanwhile.
    kit->LoadScores(leaderboard,
                    MainThreadCompletion<std::vector<GameKitScore>, GameKitFailure>(
                        [leaderboard, holder = std::move(holder)](const std::vector<GameKitScore>& scores,
                                                                  const GameKitFailure& failure) {
                            ScriptArray* array = NewScoreArray(failure ? std::vector<GameKitScore>() : scores);
                            if (failure)
                            {
                                ConsolePrint("Failed to load scores %s\n", ErrorText(failure));
                                if (holder != nullptr)
                                    Signal("LeaderboardCallbackWrapper", 0);
                            }
                            else
                            {
                                LogScores(scores);
                                if (holder != nullptr)
                                {
                                    // Data goes first, signal second, so the script finds the
                                    // scores in place when the callback runs.
                                    DeliverLeaderboardScores(*holder, *leaderboard, array);
                                    Signal("LeaderboardCallbackWrapper", 1);
                                }
                            }
                            // Platform mode gets its array on success and on failure alike; after
                            // an error the array is empty.
                            if (holder == nullptr)
                                InvokeGameCenterPlatform("ScoreLoaderCallbackWrapper",
                                                         [array](ScriptCallArgs& arguments) {
                                                             arguments.AddArray(array);
                                                         });
                        }));
}

// Gives the script leaderboard a new holder (releasing the old one) and
// loads its scores.
void StartLeaderboardLoad(ScriptObject* object, GameKitLeaderboardRef leaderboard)
{
    // Must come before the field is overwritten: the old holder keeps itself alive through self
    // and would never be freed.
    ReleaseHolder(object);
    auto holder = std::make_shared<LeaderboardHolder>();
    holder->leaderboard = leaderboard;
    holder->scriptObject = object;
    // The object's field is only a raw pointer, so this reference keeps the holder alive once the
    // load has dropped its own.
    holder->self = holder;
    HolderField(object) = holder.get();
    LoadScoresOf(leaderboard, std::move(holder));
}

// ---- Screens ----

void AchievementScreenDidFinish()
{
    // Moving empties the slot at once, while the local reference keeps the screen for the
    // dismissal.
    GameKitScreenRef screen = std::move(ShownScreens().achievements);
    if (GameKit* kit = LoadGameKit(); kit != nullptr && screen != nullptr)
        kit->DismissScreen(screen);
}

void LeaderboardScreenDidFinish()
{
    GameKitScreenRef& shown = ShownScreens().leaderboard;
    if (GameKit* kit = LoadGameKit(); kit != nullptr && shown != nullptr)
        kit->DismissScreen(shown);
    shown.reset();
}

}  // namespace

namespace GameCenter {

// ---- The local player ----

void Authenticate()
{
    // This answer and the next are direct calls, so the script gets them before Authenticate
    // returns.
    if (!State().available)
    {
        InvokeGameCenterPlatform("AuthenticateCallbackWrapper", 0);
        return;
    }
    GameKit& kit = *LoadGameKit();
    if (kit.LocalPlayerIsAuthenticated())
    {
        InvokeGameCenterPlatform("AuthenticateCallbackWrapper", 1);
        return;
    }
    // A kit that supports it gets a handler that is told whether to show a sign-in screen;
    // otherwise a plain completion passes false. Its error isn't looked at, because
    // AuthenticationHandler asks the kit for the actual state.
    if (kit.RespondsToSetAuthenticateHandler())
        kit.SetAuthenticateHandler(MainThreadCompletion<bool>(&AuthenticationHandler));
    else
        kit.AuthenticateWithCompletionHandler(
            MainThreadCompletion<GameKitFailure>([](const GameKitFailure&) { AuthenticationHandler(false); }));
}

// The test of available stops the evaluation before a missing kit is dereferenced.
bool IsAuthenticated() { return State().available && LoadGameKit()->LocalPlayerIsAuthenticated(); }

std::string UserName() { return State().available ? LoadGameKit()->LocalPlayerAlias().value_or("") : ""; }

std::string UserID() { return State().available ? LoadGameKit()->LocalPlayerID().value_or("") : ""; }

bool IsUnderage() { return State().available && LoadGameKit()->LocalPlayerIsUnderage(); }

ScriptObject* UserImage()
{
    // The stored photo is returned only for an authenticated player; otherwise the placeholder
    // takes its place in the state, where the strong handle keeps it from being collected.
    const GameCenterState& state = State();
    if (IsAuthenticated())
        if (ScriptObject* image = ScriptApi::HandleTarget(state.imageHandle))
            return image;
    ScriptObject* placeholder = GameCenterPlaceholderImage();
    SetStateImage(placeholder);
    return placeholder;
}

// ---- Players ----

void LoadFriends()
{
    if (!IsAuthenticated())
    {
        InvokeGameCenterPlatform("FriendsCallbackWrapper", 0);
        return;
    }
    // The error is not read: LoadPlayers decides by the list, and a missing one leads straight to
    // the notice.
    LoadGameKit()->LoadFriends(MainThreadCompletion<std::optional<std::vector<std::string>>, GameKitFailure>(
        [](const std::optional<std::vector<std::string>>& identifiers, const GameKitFailure&) {
            LoadPlayers(identifiers, true);
        }));
}

void LoadUsers(const std::vector<std::string>& identifiers) { LoadPlayers(identifiers, false); }

// ---- Achievements ----

void LoadAchievementDescriptions()
{
    GameKit* kit = KitWith("GKAchievementDescription");
    if (kit == nullptr)
        return;
    kit->LoadAchievementDescriptions(
        MainThreadCompletion<std::vector<GameKitAchievementDescription>, GameKitFailure>(
            [kit](const std::vector<GameKitAchievementDescription>& descriptions, const GameKitFailure& failure) {
                if (failure)
                {
                    ConsolePrint("Failed to load achievement descriptions %s\n", ErrorText(failure));
                    Signal("ClearAchievementDescriptions", 0);
                    Signal("TriggerAchievementDescriptionCallback");
                    return;
                }
                const int32_t count = static_cast<int32_t>(descriptions.size());
                InvokeGameCenterPlatform("ClearAchievementDescriptions", count);
                if (count == 0)
                {
                    Signal("TriggerAchievementDescriptionCallback");
                    return;
                }
                // Counts images as ProcessUsers counts photos: the notice follows the last
                // completion, whatever its result.
                auto images = std::make_shared<PhotoCount>(descriptions.size());
                for (int32_t i = 0; i < count; ++i)
                {
                    GameCenterAchievementDescriptionRecord record = MakeAchievementDescriptionRecord(descriptions[i]);
                    InvokeGameCenterPlatform("SetAchievementDescription", [&record, i](ScriptCallArgs& arguments) {
                        arguments.AddValuePointer(&record);
                        arguments.AddInt(i);
                    });
                    kit->LoadAchievementImage(
                        descriptions[i],
                        MainThreadCompletion<std::optional<GameKitImage>, GameKitFailure>(
                            [images, i](const std::optional<GameKitImage>& image, const GameKitFailure& imageFailure) {
                                // An image that is missing or can't become a texture is passed
                                // over, yet still counted below.
                                if (!imageFailure && image)
                                    if (ScriptObject* texture = GameCenterImageTexture(*image))
                                        InvokeGameCenterPlatform("SetAchievementDescriptionImage",
                                                                 [texture, i](ScriptCallArgs& arguments) {
                                                                     arguments.AddObject(texture);
                                                                     arguments.AddInt(i);
                                                                 });
                                if (images->CountOne())
                                    Signal("TriggerAchievementDescriptionCallback");
                            }));
                }
            }));
}

void LoadAchievements()
{
    GameKit* kit = KitWith("GKAchievement");
    if (kit == nullptr)
        return;
    kit->LoadAchievements(MainThreadCompletion<std::vector<GameKitAchievementRef>, GameKitFailure>(
        [](const std::vector<GameKitAchievementRef>& achievements, const GameKitFailure& failure) {
            if (failure)
            {
                ConsolePrint("Failed to load achievements %s\n", ErrorText(failure));
            }
            else
            {
                // Replaces the whole cache, so later reports are compared with the freshly loaded
                // values; a failed load keeps the old cache.
                Cache() = NewCache(achievements);
                for (size_t i = 0; i < achievements.size(); ++i)
                    ConsolePrint("Nr %d: %s - %d - %.0f\n", static_cast<int>(i), achievements[i]->identifier.c_str(),
                                 achievements[i]->completed ? 1 : 0, achievements[i]->lastReportedDate);
            }
            ScriptArray* array = NewAchievementArray(failure ? std::vector<GameKitAchievementRef>() : achievements);
            InvokeGameCenterPlatform("AchievementCallbackWrapper",
                                     [array](ScriptCallArgs& arguments) { arguments.AddArray(array); });
        }));
}

void ReportProgress(const std::string& identifier, double progress)
{
    if (Cache() != nullptr)
    {
        ReportProgressWithCache(identifier, progress);
        return;
    }
    GameKit* kit = KitWith("GKAchievement");
    if (kit == nullptr)
        return;
    // Without a cache there is nothing to compare with, so the achievements are loaded first.
    // identifier is captured by value, since the caller's string may be gone when the load ends.
    kit->LoadAchievements(MainThreadCompletion<std::vector<GameKitAchievementRef>, GameKitFailure>(
        [identifier, progress](const std::vector<GameKitAchievementRef>& achievements, const GameKitFailure& failure) {
            if (failure)
                return;
            // Two reports made before the first load ends start two loads. The second completion
            // must keep the cache, or the progress recorded by the first would be lost.
            if (Cache() == nullptr)
                Cache() = NewCache(achievements);
            ReportProgressWithCache(identifier, progress);
        }));
}

void ResetAllAchievements()
{
    if (GameKit* kit = KitWith("GKAchievement"))
        kit->ResetAchievements(MainThreadCompletion<GameKitFailure>([](const GameKitFailure& failure) {
            SignalSuccess("TriggerResetAchievementCallback", failure);
        }));
}

void SetShowDefaultAchievementBanner(bool show) { ShowCompletionBanner() = show; }

// ---- Scores ----

void ReportScore(int64_t score, const std::string& category)
{
    GameKit* kit = KitWith("GKScore");
    if (kit == nullptr)
        return;
    GameKitScore report;
    report.category = category;
    report.value = score;
    kit->ReportScore(report, MainThreadCompletion<GameKitFailure>([](const GameKitFailure& failure) {
                         SignalSuccess("ScoreCallbackWrapper", failure);
                     }));
}

void LoadScores(const std::string& category)
{
    // Asks for a range of one score from position 1. The null holder selects platform mode, so the
    // result goes to the platform's score loader callback.
    auto leaderboard = std::make_shared<GameKitLeaderboard>();
    leaderboard->category = category;
    leaderboard->timeScope = kAllTimeScope;
    leaderboard->rangeStart = 1;
    leaderboard->rangeLength = 1;
    LoadScoresOf(leaderboard, nullptr);
}

// ---- Screens ----

void ShowAchievementsUI()
{
    GameKit* kit = KitWith("GKAchievementViewController");
    GameKitScreenRef screen = kit != nullptr ? kit->NewAchievementScreen() : nullptr;
    if (screen == nullptr)
        return;
    // Stored before it is presented, so that the didFinish handler finds it.
    ShownScreens().achievements = screen;
    screen->didFinish = &AchievementScreenDidFinish;
    kit->PresentScreen(screen);
}

void ShowLeaderboardUI(const std::optional<std::string>& category, int32_t timeScope)
{
    GameKit* kit = KitWith("GKLeaderboardViewController");
    GameKitScreenRef screen = kit != nullptr ? kit->NewLeaderboardScreen() : nullptr;
    if (screen == nullptr)
        return;
    ShownScreens().leaderboard = screen;
    screen->didFinish = &LeaderboardScreenDidFinish;
    // Without a category the screen keeps its own settings and timeScope is ignored.
    if (category)
    {
        screen->category = category;
        screen->timeScope = timeScope;
    }
    kit->PresentScreen(screen);
}

// ---- Script leaderboards ----

void LoadLeaderboardScores(ScriptObject* object, const std::string& category, int32_t rangeStart, int32_t rangeLength,
                           int32_t playerScope, int32_t timeScope)
{
    auto leaderboard = std::make_shared<GameKitLeaderboard>();
    leaderboard->category = category;
    leaderboard->timeScope = timeScope;
    leaderboard->playerScope = playerScope;
    leaderboard->rangeStart = rangeStart;
    leaderboard->rangeLength = rangeLength;
    StartLeaderboardLoad(object, std::move(leaderboard));
}

void LoadLeaderboardScoresWithUsers(ScriptObject* object, const std::string& category, int32_t timeScope,
                                    const std::vector<std::string>& identifiers)
{
    auto leaderboard = std::make_shared<GameKitLeaderboard>();
    // An explicit player list is used here together with playerScope 0, and the range is fixed at
    // positions 1 to 10.
    leaderboard->playerIDs = identifiers;
    leaderboard->category = category;
    leaderboard->timeScope = timeScope;
    leaderboard->playerScope = 0;
    leaderboard->rangeStart = 1;
    leaderboard->rangeLength = 10;
    StartLeaderboardLoad(object, std::move(leaderboard));
}

bool LeaderboardLoading(ScriptObject* object)
{
    // The result is false before the first load and after disposal, when there is no holder.
    // loading is read atomically, which allows for a change on another thread.
    const LeaderboardHolder* holder = HolderField(object);
    return holder != nullptr && holder->leaderboard != nullptr && holder->leaderboard->loading.load();
}

void DisposeLeaderboard(ScriptObject* object) { ReleaseHolder(object); }

}  // namespace GameCenter

// Delivers what the completions queued, and has to run on the main thread because it calls into
// scripts.
void DispatchGameCenterCallback()
{
    GameCenterCallbackQueue& queue = GetGameCenterCallbackQueue();
    // A completion that lands while these run waits for the next frame, so
    // what a frame delivers does not depend on the worker's timing.
    for (std::function<void()>& call : queue.TakeDataCalls())
        call();
    // Taken after the data calls, so scripts have that data before they are notified. At most one
    // signal is delivered per call.
    if (std::optional<GameCenterCallbackQueue::Signal> signal = queue.TakeSignal(); signal && signal->method != nullptr)
    {
        if (signal->argument == GameCenterCallbackQueue::kNoArgument)
            InvokeGameCenterPlatform(signal->method);
        else
            InvokeGameCenterPlatform(signal->method, signal->argument);
    }
}
