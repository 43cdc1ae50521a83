#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/SocialPlatforms/GameCenter/GameCenterRecords.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialLeaderboard.h"

namespace OrvaneEngine::SocialPlatforms::GameCenter {

// One load of a leaderboard on Game Center: the engine's request (its handle
// set by the engine when the load starts) and the leaderboard it fills.
class GcLeaderboard : public ScriptObject {
public:
    void* m_InternalLeaderboard;
    SocialLeaderboard* m_GenericLeaderboard;
    // Set when the engine has delivered what the load found.
    bool m_Delivered;
    // Set when the request was seen idle, not loading, at an answer.
    bool m_SeenIdle;

    static GcLeaderboard* New(SocialLeaderboard* leaderboard);

    bool Contains(SocialLeaderboard* leaderboard) { return m_GenericLeaderboard == leaderboard; }
    // Whether the load has answered, asked when a leaderboard answer
    // arrives. A load that is no longer loading may still have its delivery
    // queued for the next frame: one that delivered nothing counts as
    // answered once it has been seen idle at an earlier answer, by when
    // whatever it queued has run.
    bool HasAnswered();

    // ---- Called by the engine with what the load found (nothing without a leaderboard) ----
    void SetScores(Array<GcScoreData>* scores);
    void SetLocalScore(GcScoreData score);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(ScriptString* title);

    // ---- Engine calls ----
    // Starts a load of the ranks `from` to `from + count - 1` in the scopes.
    void Internal_LoadScores(ScriptString* leaderboardID, int32_t from, int32_t count, int32_t userScope,
                             int32_t timeScope);
    // Starts a load of the players' scores (ranks 1 to 10, all players).
    void Internal_LoadScoresWithUsers(ScriptString* leaderboardID, int32_t timeScope, Array<ScriptString*>* userIDs);
    // Whether the engine's request is still loading.
    bool Loading();
    // Frees the engine's request; a second call does nothing.
    void Dispose();

    void Finalize();
};

}  // namespace OrvaneEngine::SocialPlatforms::GameCenter
