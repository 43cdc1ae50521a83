/*
 * Creates player profiles, from given values or with placeholder defaults, and renders them as
 * text. Both forms of New start from an empty script object; one fills it through InitDefaults,
 * the other by plain assignment. Names, ids and images are stored as passed, and a null name or id
 * shows up as an empty text in ToString.
 */
#include "Scripts/EngineApi/SocialPlatforms/SocialUserProfile.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialTexts.h"

namespace OrvaneEngine::SocialPlatforms {

namespace Texts = SocialTexts;

namespace {
constexpr int32_t kDefaultImageSize = 32;
}

SocialUserProfile* SocialUserProfile::New()
{
    SocialUserProfile* profile = NewScriptObject<SocialUserProfile>();
    profile->InitDefaults();
    return profile;
}

SocialUserProfile* SocialUserProfile::New(ScriptString* name, ScriptString* id, bool isFriend, int32_t state,
                                          Texture2D* image)
{
    // InitDefaults is not run here, so no placeholder texture is made when an image is passed.
    SocialUserProfile* profile = NewScriptObject<SocialUserProfile>();
    profile->m_UserName = name;
    profile->m_ID = id;
    profile->m_IsFriend = isFriend;
    profile->m_State = state;
    profile->m_Image = image;
    return profile;
}

void SocialUserProfile::InitDefaults()
{
    m_UserName = Texts::NewString(Texts::kPlaceholderUserName);
    m_ID = Texts::NewString(Texts::kDefaultID);
    m_IsFriend = false;
    m_State = kDefaultState;
    m_Image = Texture2D::New(kDefaultImageSize, kDefaultImageSize);
}

ScriptString* SocialUserProfile::ToString()
{
    // A profile with the defaults reads "0 - Uninitialized - False - 3".
    return Texts::NewString(Texts::Text(m_ID) + " - " + Texts::Text(m_UserName) + " - " +
                            Texts::BoolText(m_IsFriend) + " - " + std::to_string(m_State));
}

}  // namespace OrvaneEngine::SocialPlatforms

ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::SocialUserProfile, System::Object, PRIVATE_FIELD(m_UserName),
                    PRIVATE_FIELD(m_ID), PRIVATE_FIELD(m_IsFriend), PRIVATE_FIELD(m_State), PRIVATE_FIELD(m_Image),
                    METHOD(get_userName), METHOD(get_id), METHOD(get_isFriend), METHOD(get_state),
                    METHOD(get_image), METHOD(ToString));
