#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game-services kit as the engine reaches it. The kit is loaded at run
// time: this host has none unless one is installed (a test installs a
// scripted one), and the engine then answers every request as "not
// available". Completions may run on any thread the kit chooses; requests
// are made on the main thread.

struct GameKitError {
    std::string localizedDescription;
};
using GameKitFailure = std::optional<GameKitError>;

// A platform image: its size in points and its PNG representation.
struct GameKitImage {
    float width = 0.0f;
    float height = 0.0f;
    std::vector<uint8_t> png;
};

// A missing text (the platform gave none) is an empty optional.
struct GameKitPlayer {
    std::optional<std::string> alias;
    std::optional<std::string> playerID;
    bool isFriend = false;
};

struct GameKitAchievementDescription {
    std::optional<std::string> identifier;
    std::optional<std::string> title;
    std::optional<std::string> achievedDescription;
    std::optional<std::string> unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
};

// An achievement object: shared between the engine's cache and the kit.
struct GameKitAchievement {
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    double lastReportedDate = 0.0;  // seconds since 1970
    bool showsCompletionBanner = false;
};
using GameKitAchievementRef = std::shared_ptr<GameKitAchievement>;

struct GameKitScore {
    std::optional<std::string> category;
    int64_t value = 0;
    double date = 0.0;  // seconds since 1970
    std::optional<std::string> formattedValue;
    std::optional<std::string> playerID;
    int32_t rank = 0;
};

// A leaderboard request and what its last load found. The engine sets the
// request before it asks the kit to load; the kit sets `loading` while a
// load runs and fills the results before it completes.
struct GameKitLeaderboard {
    std::optional<std::string> category;
    std::optional<std::vector<std::string>> playerIDs;  // set: restricted to these players
    int32_t timeScope = 0;
    int32_t playerScope = 0;
    int32_t rangeStart = 1;
    int32_t rangeLength = 10;

    std::atomic<bool> loading{false};
    uint32_t maxRange = 0;
    std::optional<std::string> title;
    std::optional<GameKitScore> localPlayerScore;
};
using GameKitLeaderboardRef = std::shared_ptr<GameKitLeaderboard>;

// A platform screen (achievements or a leaderboard). The kit calls
// `didFinish` on the main thread when the player closes it.
struct GameKitScreen {
    std::optional<std::string> category;
    int32_t timeScope = 0;
    std::function<void()> didFinish;
};
using GameKitScreenRef = std::shared_ptr<GameKitScreen>;

class GameKit {
public:
    using Completion = std::function<void(GameKitFailure)>;
    using ImageCompletion = std::function<void(std::optional<GameKitImage>, GameKitFailure)>;
    using IdentifiersCompletion = std::function<void(std::optional<std::vector<std::string>>, GameKitFailure)>;
    using PlayersCompletion = std::function<void(std::optional<std::vector<GameKitPlayer>>, GameKitFailure)>;
    using DescriptionsCompletion = std::function<void(std::vector<GameKitAchievementDescription>, GameKitFailure)>;
    using AchievementsCompletion = std::function<void(std::vector<GameKitAchievementRef>, GameKitFailure)>;
    using ScoresCompletion = std::function<void(std::vector<GameKitScore>, GameKitFailure)>;
    // Receives whether the kit hands over a sign-in screen to present.
    using AuthenticateHandler = std::function<void(bool signInScreen)>;

    virtual ~GameKit() = default;

    // Whether the kit has the class of that name ("GKLocalPlayer", ...).
    virtual bool HasClass(const std::string& name) const = 0;
    // The system version the kit runs on, as "major.minor".
    virtual std::string SystemVersion() const = 0;

    // ---- The local player ----
    virtual bool LocalPlayerIsAuthenticated() const = 0;
    virtual std::optional<std::string> LocalPlayerAlias() const = 0;
    virtual std::optional<std::string> LocalPlayerID() const = 0;
    virtual bool LocalPlayerIsUnderage() const = 0;
    virtual bool RespondsToSetAuthenticateHandler() const = 0;
    virtual void SetAuthenticateHandler(AuthenticateHandler handler) = 0;
    virtual void AuthenticateWithCompletionHandler(Completion completion) = 0;
    // Presents the sign-in screen over the root view controller.
    virtual void PresentSignInScreen() = 0;
    virtual void LoadLocalPlayerPhoto(ImageCompletion completion) = 0;
    virtual void LoadFriends(IdentifiersCompletion completion) = 0;

    // ---- Other players ----
    virtual void LoadPlayers(const std::vector<std::string>& identifiers, PlayersCompletion completion) = 0;
    virtual void LoadPlayerPhoto(const GameKitPlayer& player, ImageCompletion completion) = 0;

    // ---- Achievements ----
    virtual void LoadAchievementDescriptions(DescriptionsCompletion completion) = 0;
    virtual void LoadAchievementImage(const GameKitAchievementDescription& description,
                                      ImageCompletion completion) = 0;
    virtual void LoadAchievements(AchievementsCompletion completion) = 0;
    virtual void ReportAchievement(const GameKitAchievementRef& achievement, Completion completion) = 0;
    virtual void ResetAchievements(Completion completion) = 0;

    // ---- Scores ----
    virtual void ReportScore(const GameKitScore& score, Completion completion) = 0;
    virtual void LoadScores(const GameKitLeaderboardRef& leaderboard, ScoresCompletion completion) = 0;

    // ---- Screens (null when the screen cannot be made) ----
    virtual GameKitScreenRef NewAchievementScreen() = 0;
    virtual GameKitScreenRef NewLeaderboardScreen() = 0;
    virtual void PresentScreen(const GameKitScreenRef& screen) = 0;
    virtual void DismissScreen(const GameKitScreenRef& screen) = 0;
};

// The loaded kit, or null when there is none (this host's default).
GameKit* LoadGameKit();
// Makes `kit` the one LoadGameKit answers (null: none). For hosts and tests
// that bring a kit; call before the first use of Game Center, on the main
// thread.
void InstallGameKit(std::shared_ptr<GameKit> kit);

// Whether `version` is numerically not below `minimum`, part by part
// ("4.10" is above "4.9"; missing parts count as 0).
bool SystemVersionAtLeast(const std::string& version, const std::string& minimum);
