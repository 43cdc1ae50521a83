#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/SocialPlatforms/SocialUserProfile.h"

namespace OrvaneEngine::SocialPlatforms {

// The player signed in on this device: a profile with their friends and
// whether they are authenticated and under age.
class SocialLocalUser : public SocialUserProfile {
public:
    Array<SocialUserProfile*>* m_Friends;
    bool m_Authenticated;
    bool m_Underage;

    // The profile defaults, no friends, neither authenticated nor under age.
    static SocialLocalUser* New();

    Array<SocialUserProfile*>* get_friends() { return m_Friends; }
    bool get_authenticated() { return m_Authenticated; }
    bool get_underage() { return m_Underage; }

    void SetFriends(Array<SocialUserProfile*>* friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }
};

}  // namespace OrvaneEngine::SocialPlatforms
