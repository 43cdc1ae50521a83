#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine::SocialPlatforms {

// One player's score on a leaderboard. Dates are seconds since 1970-01-01
// 00:00:00 UTC.
class SocialScore : public ScriptObject {
public:
    int64_t m_Date;
    ScriptString* m_FormattedValue;
    ScriptString* m_UserID;
    int32_t m_Rank;
    ScriptString* m_LeaderboardID;
    int64_t m_Value;

    // A score to report: the default user id, dated now, no formatted
    // value, rank -1.
    static SocialScore* New(ScriptString* leaderboardID, int64_t value);
    static SocialScore* New(ScriptString* leaderboardID, int64_t value, ScriptString* userID, int64_t date,
                            ScriptString* formattedValue, int32_t rank);

    ScriptString* get_leaderboardID() { return m_LeaderboardID; }
    void set_leaderboardID(ScriptString* id) { m_LeaderboardID = id; }
    int64_t get_value() { return m_Value; }
    void set_value(int64_t value) { m_Value = value; }
    ScriptString* get_userID() { return m_UserID; }
    int64_t get_date() { return m_Date; }
    ScriptString* get_formattedValue() { return m_FormattedValue; }
    int32_t get_rank() { return m_Rank; }

    // "Rank: '<rank>' Value: '<value>' Category: '<id>' PlayerID: '<user>' Date: '<date>'".
    ScriptString* ToString();
};

}  // namespace OrvaneEngine::SocialPlatforms
