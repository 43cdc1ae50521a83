/*
 * Creates achievement progress objects and writes them as text. The default form goes through the
 * full one, so a single place sets the fields.
 */
#include "Scripts/EngineApi/SocialPlatforms/SocialAchievement.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialTexts.h"

namespace OrvaneEngine::SocialPlatforms {

namespace Texts = SocialTexts;

SocialAchievement* SocialAchievement::New()
{
    return New(Texts::NewString(Texts::kDefaultAchievementID), 0.0, false, false, Texts::kSmallestDate);
}

SocialAchievement* SocialAchievement::New(ScriptString* id, double percentCompleted, bool completed, bool hidden,
                                          int64_t lastReportedDate)
{
    SocialAchievement* achievement = NewScriptObject<SocialAchievement>();
    // The values are stored as given, without a range check. Completion is not worked out from the
    // percentage: 100.0 passed with false stays not completed.
    achievement->m_ID = id;
    achievement->m_PercentCompleted = percentCompleted;
    achievement->m_Completed = completed;
    achievement->m_Hidden = hidden;
    achievement->m_LastReportedDate = lastReportedDate;
    return achievement;
}

ScriptString* SocialAchievement::ToString()
{
    // std::to_string writes a double with six decimals, so 12.5 percent reads 12.500000. The id
    // goes through Texts::Text instead of being joined directly, since it is a script string
    // pointer and not a std::string.
    return Texts::NewString(Texts::Text(m_ID) + " - " + std::to_string(m_PercentCompleted) + " - " +
                            Texts::BoolText(m_Completed) + " - " + Texts::BoolText(m_Hidden) + " - " +
                            Texts::DateText(m_LastReportedDate));
}

}  // namespace OrvaneEngine::SocialPlatforms

// Fields are listed in the order the class declares them, which differs from the parameter order
// of New.
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::SocialAchievement, System::Object, PRIVATE_FIELD(m_Completed),
                    PRIVATE_FIELD(m_Hidden), PRIVATE_FIELD(m_LastReportedDate), PRIVATE_FIELD(m_ID),
                    PRIVATE_FIELD(m_PercentCompleted), METHOD(get_id), METHOD(set_id), METHOD(get_percentCompleted),
                    METHOD(set_percentCompleted), METHOD(get_completed), METHOD(get_hidden),
                    METHOD(get_lastReportedDate), METHOD(ToString));
