/*
 * Builds leaderboard score objects and their one-line text. The short New fills in the defaults
 * and hands on to the long one, which stores its arguments in a new script object as given,
 * without checks. ToString goes through the shared text helpers, so a null id prints as an empty
 * text.
 */
#include "Scripts/EngineApi/SocialPlatforms/SocialScore.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialTexts.h"

namespace OrvaneEngine::SocialPlatforms {

namespace Texts = SocialTexts;

SocialScore* SocialScore::New(ScriptString* leaderboardID, int64_t value)
{
    return New(leaderboardID, value, Texts::NewString(Texts::kDefaultID), Texts::Now(), Texts::NewString(""), -1);
}

SocialScore* SocialScore::New(ScriptString* leaderboardID, int64_t value, ScriptString* userID, int64_t date,
                              ScriptString* formattedValue, int32_t rank)
{
    SocialScore* score = NewScriptObject<SocialScore>();
    score->m_LeaderboardID = leaderboardID;
    score->m_Value = value;
    score->m_UserID = userID;
    score->m_Date = date;
    score->m_FormattedValue = formattedValue;
    score->m_Rank = rank;
    return score;
}

ScriptString* SocialScore::ToString()
{
    // The formatted value is left out of the text. With rank -1, value 250 and a null leaderboard
    // id, it starts "Rank: '-1' Value: '250' Category: ''".
    return Texts::NewString("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) +
                            "' Category: '" + Texts::Text(m_LeaderboardID) + "' PlayerID: '" + Texts::Text(m_UserID) +
                            "' Date: '" + Texts::DateText(m_Date) + "'");
}

}  // namespace OrvaneEngine::SocialPlatforms

ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::SocialScore, System::Object, PRIVATE_FIELD(m_Date),
                    PRIVATE_FIELD(m_FormattedValue), PRIVATE_FIELD(m_UserID), PRIVATE_FIELD(m_Rank),
                    PRIVATE_FIELD(m_LeaderboardID), PRIVATE_FIELD(m_Value), METHOD(get_leaderboardID),
                    METHOD(set_leaderboardID), METHOD(get_value), METHOD(set_value), METHOD(get_userID),
                    METHOD(get_date), METHOD(get_formattedValue), METHOD(get_rank), METHOD(ToString));
