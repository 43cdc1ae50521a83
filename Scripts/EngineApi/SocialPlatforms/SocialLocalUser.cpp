/*
 * Creates the local user in its signed-out state, with the inherited profile part set up first.
 */
#include "Scripts/EngineApi/SocialPlatforms/SocialLocalUser.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine::SocialPlatforms {

SocialLocalUser* SocialLocalUser::New()
{
    SocialLocalUser* user = NewScriptObject<SocialLocalUser>();
    user->InitDefaults();
    // An empty array, not null, so the friends can be counted before any have been loaded.
    user->m_Friends = Array<SocialUserProfile*>::New(0);
    user->m_Authenticated = false;
    user->m_Underage = false;
    return user;
}

}  // namespace OrvaneEngine::SocialPlatforms

// Registered with the profile class as its base, so only the added members are listed.
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::SocialLocalUser, OrvaneEngine::SocialPlatforms::SocialUserProfile,
                    PRIVATE_FIELD(m_Friends), PRIVATE_FIELD(m_Authenticated), PRIVATE_FIELD(m_Underage),
                    METHOD(get_friends), METHOD(get_authenticated), METHOD(get_underage));
