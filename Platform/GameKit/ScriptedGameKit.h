#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/GameKit/GameKit.h"

// A kit whose answers are set up beforehand: the local player, friends and
// other players with their photos, achievements and their descriptions,
// scores and a leaderboard. Requests (main thread) take what is set up at
// that moment and record what they were asked; every completion then runs
// on the kit's one worker thread, in request order. Set up the answers
// before the requests that should see them.
class ScriptedGameKit : public GameKit {
public:
    struct Photo {
        std::optional<GameKitImage> image;
        GameKitFailure failure;
    };
    struct Player {
        GameKitPlayer record;
        Photo photo;
    };

    ScriptedGameKit() = default;
    ~ScriptedGameKit() override;

    // ---- Answers ----
    std::string systemVersion = "7.0";
    std::set<std::string> missingClasses;

    bool respondsToSetAuthenticateHandler = true;
    bool offersSignInScreen = false;  // the handler's first call hands over a sign-in screen
    bool signInSucceeds = true;
    std::optional<std::string> alias;
    std::optional<std::string> playerID;
    bool underage = false;
    Photo localPhoto;

    std::optional<std::vector<std::string>> friendIDs;  // none: the platform gave no list
    std::map<std::string, Player> players;              // by identifier
    GameKitFailure playersFailure;

    std::vector<GameKitAchievementDescription> descriptions;
    std::map<std::string, Photo> descriptionImages;  // by identifier; missing: failure
    GameKitFailure descriptionsFailure;
    std::vector<GameKitAchievement> achievements;
    GameKitFailure achievementsFailure;
    GameKitFailure reportFailure;  // achievement, score and reset reports

    std::vector<GameKitScore> scores;
    GameKitFailure scoresFailure;
    std::optional<std::string> leaderboardTitle;
    uint32_t leaderboardMaxRange = 0;
    std::optional<GameKitScore> localPlayerScore;

    bool screensAvailable = true;

    // ---- What was asked (main thread) ----
    bool authenticated = false;
    int presentedSignInScreens = 0;
    std::vector<std::vector<std::string>> playerLoads;
    std::vector<GameKitAchievement> reportedAchievements;  // as they were when reported
    int achievementLoads = 0;
    int achievementResets = 0;
    std::vector<GameKitScore> reportedScores;
    std::vector<std::weak_ptr<GameKitLeaderboard>> leaderboardLoads;
    std::vector<GameKitScreenRef> presentedScreens;
    std::vector<GameKitScreenRef> dismissedScreens;

    // ---- The worker ----
    // Completions wait while held; release lets them run.
    void HoldCompletions();
    void ReleaseCompletions();
    // Waits until every completion asked for so far has run (not while held).
    void WaitUntilIdle();

    // ---- GameKit ----
    bool HasClass(const std::string& name) const override { return missingClasses.count(name) == 0; }
    std::string SystemVersion() const override { return systemVersion; }
    bool LocalPlayerIsAuthenticated() const override { return authenticated; }
    std::optional<std::string> LocalPlayerAlias() const override { return alias; }
    std::optional<std::string> LocalPlayerID() const override { return playerID; }
    bool LocalPlayerIsUnderage() const override { return underage; }
    bool RespondsToSetAuthenticateHandler() const override { return respondsToSetAuthenticateHandler; }
    void SetAuthenticateHandler(AuthenticateHandler handler) override;
    void AuthenticateWithCompletionHandler(Completion completion) override;
    void PresentSignInScreen() override { ++presentedSignInScreens; }
    void LoadLocalPlayerPhoto(ImageCompletion completion) override;
    void LoadFriends(IdentifiersCompletion completion) override;
    void LoadPlayers(const std::vector<std::string>& identifiers, PlayersCompletion completion) override;
    void LoadPlayerPhoto(const GameKitPlayer& player, ImageCompletion completion) override;
    void LoadAchievementDescriptions(DescriptionsCompletion completion) override;
    void LoadAchievementImage(const GameKitAchievementDescription& description, ImageCompletion completion) override;
    void LoadAchievements(AchievementsCompletion completion) override;
    void ReportAchievement(const GameKitAchievementRef& achievement, Completion completion) override;
    void ResetAchievements(Completion completion) override;
    void ReportScore(const GameKitScore& score, Completion completion) override;
    void LoadScores(const GameKitLeaderboardRef& leaderboard, ScoresCompletion completion) override;
    GameKitScreenRef NewAchievementScreen() override;
    GameKitScreenRef NewLeaderboardScreen() override;
    void PresentScreen(const GameKitScreenRef& screen) override { presentedScreens.push_back(screen); }
    void DismissScreen(const GameKitScreenRef& screen) override { dismissedScreens.push_back(screen); }

private:
    void Complete(std::function<void()> completion);
    void RunWorker();
    static void CompletePhoto(ScriptedGameKit& kit, const Photo& photo, ImageCompletion completion);

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Completions;
    bool m_Held = false;
    bool m_Running = false;  // a completion is running
    bool m_Stopping = false;
    std::thread m_Worker;
};
