/*
 * Turns the engine's records into new script objects, handing over the record's strings and images
 * as the same pointers and its integer flags as bools. The registrations at the end list the
 * fields of each record for the script runtime.
 */
#include "Scripts/EngineApi/SocialPlatforms/GameCenter/GameCenterRecords.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine::SocialPlatforms::GameCenter {

SocialUserProfile* GcUserProfileData::ToUserProfile() const
{
    // Unlike the flags of the other records, where any nonzero value counts as true, a 2 here
    // gives false.
    return SocialUserProfile::New(m_UserName, m_UserID, m_IsFriend == 1, SocialUserProfile::kDefaultState, m_Image);
}

SocialAchievementDescription* GcAchievementDescriptionData::ToAchievementDescription() const
{
    return SocialAchievementDescription::New(m_Identifier, m_Title, m_Image, m_AchievedDescription,
                                             m_UnachievedDescription, m_Hidden != 0, m_Points);
}

SocialAchievement* GcAchievementData::ToAchievement() const
{
    return SocialAchievement::New(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                                  m_LastReportedDate);
}

SocialScore* GcScoreData::ToScore() const
{
    // Both halves go through uint32_t first, because a negative low half would otherwise be
    // sign-extended over the high one. High 1 and low -1 give 4294967296 + 4294967295 =
    // 8589934591; -1 in both gives -1.
    const int64_t value = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(m_ValueHigh)) << 32 |
                                               static_cast<uint32_t>(m_ValueLow));
    return SocialScore::New(m_Category, value, m_PlayerID, m_Date, m_FormattedValue, m_Rank);
}

}  // namespace OrvaneEngine::SocialPlatforms::GameCenter

// The fields of each record are listed in the order the struct declares them.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::GameCenter::GcUserProfileData, FIELD(m_UserName),
                     FIELD(m_UserID), FIELD(m_IsFriend), FIELD(m_Image));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData, FIELD(m_Identifier),
                     FIELD(m_Title), FIELD(m_Image), FIELD(m_AchievedDescription), FIELD(m_UnachievedDescription),
                     FIELD(m_Hidden), FIELD(m_Points));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::GameCenter::GcAchievementData, FIELD(m_Identifier),
                     FIELD(m_PercentCompleted), FIELD(m_Completed), FIELD(m_Hidden), FIELD(m_LastReportedDate));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::GameCenter::GcScoreData, FIELD(m_Category), FIELD(m_ValueLow),
                     FIELD(m_ValueHigh), FIELD(m_Date), FIELD(m_FormattedValue), FIELD(m_PlayerID), FIELD(m_Rank));
