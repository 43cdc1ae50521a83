#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialAchievement.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialAchievementDescription.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialScore.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialUserProfile.h"
#include "Scripts/EngineApi/Texture2D.h"

// The records the engine's Game Center layer hands to GameCenterPlatform and
// GcLeaderboard, in the engine's field order, and their conversion into the
// platform's data classes. Dates are whole seconds since 1970-01-01 00:00:00
// UTC.
namespace OrvaneEngine::SocialPlatforms::GameCenter {

struct GcUserProfileData {
    ScriptString* m_UserName;
    ScriptString* m_UserID;
    int32_t m_IsFriend;  // 1: a friend
    Texture2D* m_Image;

    // A friend only for 1; state 3.
    SocialUserProfile* ToUserProfile() const;
};

struct GcAchievementDescriptionData {
    ScriptString* m_Identifier;
    ScriptString* m_Title;
    Texture2D* m_Image;
    ScriptString* m_AchievedDescription;
    ScriptString* m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;

    SocialAchievementDescription* ToAchievementDescription() const;
};

struct GcAchievementData {
    ScriptString* m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;

    SocialAchievement* ToAchievement() const;
};

struct GcScoreData {
    ScriptString* m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    ScriptString* m_FormattedValue;
    ScriptString* m_PlayerID;
    int32_t m_Rank;

    // The value is the high half times 2^32 plus the low half taken unsigned.
    SocialScore* ToScore() const;
};

}  // namespace OrvaneEngine::SocialPlatforms::GameCenter
