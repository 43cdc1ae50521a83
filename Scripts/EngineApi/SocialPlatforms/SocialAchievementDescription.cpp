/*
 * Builds the description of an achievement from its texts, image, hidden flag and points, and
 * writes it as one line of text.
 */
#include "Scripts/EngineApi/SocialPlatforms/SocialAchievementDescription.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialTexts.h"

namespace OrvaneEngine::SocialPlatforms {

namespace Texts = SocialTexts;

// The achieved text comes before the unachieved one. Both have the same type, so swapped arguments
// would compile and show the wrong text.
SocialAchievementDescription* SocialAchievementDescription::New(ScriptString* id, ScriptString* title,
                                                                Texture2D* image, ScriptString* achievedDescription,
                                                                ScriptString* unachievedDescription, bool hidden,
                                                                int32_t points)
{
    SocialAchievementDescription* description = NewScriptObject<SocialAchievementDescription>();
    description->m_ID = id;
    description->m_Title = title;
    // The image is not final: SetImage can replace it later on the same object, so an image that
    // arrives after the texts needs no new description.
    description->m_Image = image;
    description->m_AchievedDescription = achievedDescription;
    description->m_UnachievedDescription = unachievedDescription;
    description->m_Hidden = hidden;
    description->m_Points = points;
    return description;
}

ScriptString* SocialAchievementDescription::ToString()
{
    // Points come before the hidden flag here, the reverse of the order New takes them in. The
    // image has no part in the text.
    return Texts::NewString(Texts::Text(m_ID) + " - " + Texts::Text(m_Title) + " - " +
                            Texts::Text(m_AchievedDescription) + " - " + Texts::Text(m_UnachievedDescription) +
                            " - " + std::to_string(m_Points) + " - " + Texts::BoolText(m_Hidden));
}

}  // namespace OrvaneEngine::SocialPlatforms

// SetImage is not among the listed methods, which for the image include only its getter.
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::SocialAchievementDescription, System::Object,
                    PRIVATE_FIELD(m_Title), PRIVATE_FIELD(m_Image), PRIVATE_FIELD(m_AchievedDescription),
                    PRIVATE_FIELD(m_UnachievedDescription), PRIVATE_FIELD(m_Hidden), PRIVATE_FIELD(m_Points),
                    PRIVATE_FIELD(m_ID), METHOD(get_id), METHOD(get_title), METHOD(get_image),
                    METHOD(get_achievedDescription), METHOD(get_unachievedDescription), METHOD(get_hidden),
                    METHOD(get_points), METHOD(ToString));
