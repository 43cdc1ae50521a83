/*
 * Answers game-services requests from values set up in advance and delivers the results later on
 * one worker thread. A request method copies the answers it needs into a closure on the calling
 * thread and passes it to Complete, which queues it and starts the worker on first use; RunWorker
 * then takes closures from the front, one at a time. m_Mutex guards the queue and the held,
 * running and stopping flags, and m_Changed wakes the threads that wait on them. The public answer
 * and record fields have no lock and belong to the requesting thread.
 */
#include "Platform/GameKit/ScriptedGameKit.h"

#include <utility>

// The worker leaves its loop only on an empty queue, so completions still pending here, held ones
// too, run before the join returns. Whatever they refer to must still be alive.
ScriptedGameKit::~ScriptedGameKit()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Held = false;
    }
    m_Changed.notify_all();
    if (m_Worker.joinable())
        m_Worker.join();
}

// ---- The worker ----

void ScriptedGameKit::HoldCompletions()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Held = true;
}

void ScriptedGameKit::ReleaseCompletions()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = false;
    }
    m_Changed.notify_all();
}

void ScriptedGameKit::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A hold ends the wait, because held completions could keep the queue filled for good.
    // m_Running covers the closure already taken off the queue; without it an empty queue would
    // look idle while the last completion still runs.
    m_Changed.wait(lock, [this] { return m_Held || (m_Completions.empty() && !m_Running); });
}

void ScriptedGameKit::Complete(std::function<void()> completion)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Completions.push_back(std::move(completion));
        // The thread stays joinable until the destructor joins it, so at most one is ever started.
        if (!m_Worker.joinable())
            m_Worker = std::thread([this] { RunWorker(); });
    }
    m_Changed.notify_all();
}

void ScriptedGameKit::RunWorker()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        // Stopping also wakes the loop with an empty queue, the one case that reaches the return
        // below.
        m_Changed.wait(lock, [this] { return m_Stopping || (!m_Held && !m_Completions.empty()); });
        if (m_Completions.empty())
            return;
        std::function<void()> completion = std::move(m_Completions.front());
        m_Completions.pop_front();
        m_Running = true;
        // The completion runs unlocked so that it can call Complete or the hold methods, which
        // take the same mutex.
        lock.unlock();
        completion();
        completion = nullptr;  // what it held goes before the kit counts as idle
        lock.lock();
        m_Running = false;
        m_Changed.notify_all();
    }
}

void ScriptedGameKit::CompletePhoto(ScriptedGameKit& kit, const Photo& photo, ImageCompletion completion)
{
    kit.Complete([photo, completion = std::move(completion)] { completion(photo.image, photo.failure); });
}

// ---- The local player ----

void ScriptedGameKit::SetAuthenticateHandler(AuthenticateHandler handler)
{
    // The offer is used up by the first handler set, and the sign-in result counts at once, before
    // the handler has run. With an offer the handler gets true and then false within one
    // completion; without one it gets only false.
    const bool screen = offersSignInScreen;
    offersSignInScreen = false;
    authenticated = signInSucceeds;
    Complete([handler = std::move(handler), screen] {
        if (screen)
            handler(true);
        handler(false);
    });
}

void ScriptedGameKit::AuthenticateWithCompletionHandler(Completion completion)
{
    authenticated = signInSucceeds;
    GameKitFailure failure;
    if (!signInSucceeds)
        failure = GameKitError{"The player did not sign in."};
    Complete([completion = std::move(completion), failure] { completion(failure); });
}

void ScriptedGameKit::LoadLocalPlayerPhoto(ImageCompletion completion)
{
    CompletePhoto(*this, localPhoto, std::move(completion));
}

void ScriptedGameKit::LoadFriends(IdentifiersCompletion completion)
{
    Complete([completion = std::move(completion), ids = friendIDs] { completion(ids, std::nullopt); });
}

// ---- Other players ----

void ScriptedGameKit::LoadPlayers(const std::vector<std::string>& identifiers, PlayersCompletion completion)
{
    playerLoads.push_back(identifiers);
    std::optional<std::vector<GameKitPlayer>> found;
    // Unknown identifiers are skipped without a failure: asking for "a", "x", "b" when only "a"
    // and "b" are set up gives two records, in request order. With a failure set, the list stays
    // absent rather than empty.
    if (!playersFailure)
    {
        found.emplace();
        for (const std::string& identifier : identifiers)
            if (auto player = players.find(identifier); player != players.end())
                found->push_back(player->second.record);
    }
    Complete([completion = std::move(completion), found = std::move(found), failure = playersFailure] {
        completion(found, failure);
    });
}

void ScriptedGameKit::LoadPlayerPhoto(const GameKitPlayer& player, ImageCompletion completion)
{
    // This failure stands unless the player has an identifier that is set up.
    Photo photo{std::nullopt, GameKitError{"No photo."}};
    if (player.playerID)
        if (auto known = players.find(*player.playerID); known != players.end())
            photo = known->second.photo;
    CompletePhoto(*this, photo, std::move(completion));
}

// ---- Achievements ----

void ScriptedGameKit::LoadAchievementDescriptions(DescriptionsCompletion completion)
{
    std::vector<GameKitAchievementDescription> found;
    if (!descriptionsFailure)
        found = descriptions;
    Complete([completion = std::move(completion), found = std::move(found), failure = descriptionsFailure] {
        completion(found, failure);
    });
}

void ScriptedGameKit::LoadAchievementImage(const GameKitAchievementDescription& description, ImageCompletion completion)
{
    Photo photo{std::nullopt, GameKitError{"No image."}};
    if (description.identifier)
        if (auto known = descriptionImages.find(*description.identifier); known != descriptionImages.end())
            photo = known->second;
    CompletePhoto(*this, photo, std::move(completion));
}

void ScriptedGameKit::LoadAchievements(AchievementsCompletion completion)
{
    ++achievementLoads;
    std::vector<GameKitAchievementRef> found;
    // Every load makes new objects, so changes the receiver makes to them do not reach the
    // prepared achievements.
    if (!achievementsFailure)
        for (const GameKitAchievement& achievement : achievements)
            found.push_back(std::make_shared<GameKitAchievement>(achievement));
    Complete([completion = std::move(completion), found = std::move(found), failure = achievementsFailure] {
        completion(found, failure);
    });
}

void ScriptedGameKit::ReportAchievement(const GameKitAchievementRef& achievement, Completion completion)
{
    // A copy is recorded, even when the report is set to fail, so later changes to the shared
    // object do not show here.
    reportedAchievements.push_back(*achievement);
    Complete([completion = std::move(completion), failure = reportFailure] { completion(failure); });
}

void ScriptedGameKit::ResetAchievements(Completion completion)
{
    ++achievementResets;
    Complete([completion = std::move(completion), failure = reportFailure] { completion(failure); });
}

// ---- Scores ----

void ScriptedGameKit::ReportScore(const GameKitScore& score, Completion completion)
{
    reportedScores.push_back(score);
    Complete([completion = std::move(completion), failure = reportFailure] { completion(failure); });
}

void ScriptedGameKit::LoadScores(const GameKitLeaderboardRef& leaderboard, ScoresCompletion completion)
{
    leaderboardLoads.push_back(leaderboard);
    // Set on the requesting thread, so the leaderboard already reads as loading when this call
    // returns, even while completions are held.
    leaderboard->loading = true;
    std::vector<GameKitScore> found;
    if (!scoresFailure)
        found = scores;
    // The leaderboard is filled on the worker, before its completion runs.
    Complete([leaderboard, completion = std::move(completion), found = std::move(found), failure = scoresFailure,
              title = leaderboardTitle, maxRange = leaderboardMaxRange, local = localPlayerScore] {
        // On failure the results of an earlier load stay in place.
        if (!failure)
        {
            leaderboard->title = title;
            leaderboard->maxRange = maxRange;
            leaderboard->localPlayerScore = local;
        }
        // Cleared before the completion runs, so the completion sees a finished load.
        leaderboard->loading = false;
        completion(found, failure);
    });
}

// ---- Screens ----

GameKitScreenRef ScriptedGameKit::NewAchievementScreen()
{
    return screensAvailable ? std::make_shared<GameKitScreen>() : nullptr;
}

GameKitScreenRef ScriptedGameKit::NewLeaderboardScreen()
{
    return screensAvailable ? std::make_shared<GameKitScreen>() : nullptr;
}
