#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialRange.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialScore.h"

namespace OrvaneEngine::SocialPlatforms {

// A leaderboard request and what its last load found. Scripts set the id,
// the players (userIDs; none: everyone in the user scope), the scopes and the
// range, then load it through the platform. User scope 0 is all players, 1
// friends only; time scope 0 today, 1 this week, 2 all time.
class SocialLeaderboard : public ScriptObject {
public:
    bool m_Loading;
    SocialScore* m_LocalUserScore;
    uint32_t m_MaxRange;
    Array<SocialScore*>* m_Scores;
    ScriptString* m_Title;
    Array<ScriptString*>* m_UserIDs;
    ScriptString* m_ID;
    int32_t m_UserScope;
    SocialRange m_Range;
    int32_t m_TimeScope;

    // The default leaderboard id, all players, ranks 1 to 10 of all time, no
    // scores yet.
    static SocialLeaderboard* New();

    ScriptString* get_id() { return m_ID; }
    void set_id(ScriptString* id) { m_ID = id; }
    int32_t get_userScope() { return m_UserScope; }
    void set_userScope(int32_t scope) { m_UserScope = scope; }
    SocialRange get_range() { return m_Range; }
    void set_range(SocialRange range) { m_Range = range; }
    int32_t get_timeScope() { return m_TimeScope; }
    void set_timeScope(int32_t scope) { m_TimeScope = scope; }
    Array<ScriptString*>* GetUserFilter() { return m_UserIDs; }
    void SetUserFilter(Array<ScriptString*>* userIDs) { m_UserIDs = userIDs; }
    bool get_loading() { return m_Loading; }
    SocialScore* get_localUserScore() { return m_LocalUserScore; }
    uint32_t get_maxRange() { return m_MaxRange; }
    Array<SocialScore*>* get_scores() { return m_Scores; }
    ScriptString* get_title() { return m_Title; }

    void SetLocalUserScore(SocialScore* score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(Array<SocialScore*>* scores) { m_Scores = scores; }
    void SetTitle(ScriptString* title) { m_Title = title; }

    // The id, title, loading flag, range, maximum range, number of scores,
    // scopes and number of user ids, each after its label.
    ScriptString* ToString();
};

}  // namespace OrvaneEngine::SocialPlatforms
