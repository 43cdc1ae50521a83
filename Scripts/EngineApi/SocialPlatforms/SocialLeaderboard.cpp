/*
 * Creates leaderboards with a complete set of defaults and describes them as text. A new board
 * holds empty arrays and a placeholder score instead of nulls, so its getters give usable objects
 * before any load has run.
 */
#include "Scripts/EngineApi/SocialPlatforms/SocialLeaderboard.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialTexts.h"

namespace OrvaneEngine::SocialPlatforms {

namespace Texts = SocialTexts;

namespace {
constexpr int32_t kAllPlayers = 0;
constexpr int32_t kAllTime = 2;
// The second number is a count, not the last rank: {1, 10} covers ranks 1 to 10, and {11, 10}
// would cover 11 to 20.
constexpr SocialRange kFirstTen{1, 10};

// Takes the base array type so that it serves both scores and user ids. The setters store whatever
// they are given, so a null array can reach this point and counts as 0.
int32_t Count(ScriptArray* array) { return array == nullptr ? 0 : static_cast<int32_t>(array->Length()); }
}  // namespace

SocialLeaderboard* SocialLeaderboard::New()
{
    SocialLeaderboard* board = NewScriptObject<SocialLeaderboard>();
    board->m_Loading = false;
    // The placeholder score has the value 0 and its own copy of the default leaderboard id; a
    // later set_id changes the board's id but not this one.
    board->m_LocalUserScore = SocialScore::New(Texts::NewString(Texts::kDefaultLeaderboardID), 0);
    board->m_MaxRange = 0;
    board->m_Scores = Array<SocialScore*>::New(0);
    board->m_Title = Texts::NewString(Texts::kDefaultID);
    board->m_UserIDs = Array<ScriptString*>::New(0);
    board->m_ID = Texts::NewString(Texts::kDefaultLeaderboardID);
    board->m_UserScope = kAllPlayers;
    board->m_Range = kFirstTen;
    board->m_TimeScope = kAllTime;
    return board;
}

ScriptString* SocialLeaderboard::ToString()
{
    // For a new board the numbers read Range: [1,10], MaxRange 0, Scores 0, UserScope 0, TimeScope
    // 2 and UserFilter 0. The last is the number of user ids, not the ids themselves.
    return Texts::NewString("ID: '" + Texts::Text(m_ID) + "' Title: '" + Texts::Text(m_Title) + "' Loading: '" +
                            Texts::BoolText(m_Loading) + "' Range: [" + std::to_string(m_Range.from) + "," +
                            std::to_string(m_Range.count) + "] MaxRange: '" + std::to_string(m_MaxRange) +
                            "' Scores: '" + std::to_string(Count(m_Scores)) + "' UserScope: '" +
                            std::to_string(m_UserScope) + "' TimeScope: '" + std::to_string(m_TimeScope) +
                            "' UserFilter: '" + std::to_string(Count(m_UserIDs)) + "'");
}

}  // namespace OrvaneEngine::SocialPlatforms

// The setters for results, such as SetScores and SetTitle, are not listed; those for the request,
// such as set_range and SetUserFilter, are.
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::SocialLeaderboard, System::Object, PRIVATE_FIELD(m_Loading),
                    PRIVATE_FIELD(m_LocalUserScore), PRIVATE_FIELD(m_MaxRange), PRIVATE_FIELD(m_Scores),
                    PRIVATE_FIELD(m_Title), PRIVATE_FIELD(m_UserIDs), PRIVATE_FIELD(m_ID), PRIVATE_FIELD(m_UserScope),
                    PRIVATE_FIELD(m_Range), PRIVATE_FIELD(m_TimeScope), METHOD(get_id), METHOD(set_id),
                    METHOD(get_userScope), METHOD(set_userScope), METHOD(get_range), METHOD(set_range),
                    METHOD(get_timeScope), METHOD(set_timeScope), METHOD(GetUserFilter), METHOD(SetUserFilter),
                    METHOD(get_loading), METHOD(get_localUserScore), METHOD(get_maxRange), METHOD(get_scores),
                    METHOD(get_title), METHOD(ToString));
