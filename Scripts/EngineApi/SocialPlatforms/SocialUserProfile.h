#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine::SocialPlatforms {

// A player as the social platform describes one: name, id, whether the
// local player counts them as a friend, their state and their photo.
class SocialUserProfile : public ScriptObject {
public:
    ScriptString* m_UserName;
    ScriptString* m_ID;
    bool m_IsFriend;
    int32_t m_State;
    Texture2D* m_Image;

    static constexpr int32_t kDefaultState = 3;

    // The placeholder name, the default id, no friend, state 3 and a new
    // 32 x 32 texture.
    static SocialUserProfile* New();
    static SocialUserProfile* New(ScriptString* name, ScriptString* id, bool isFriend, int32_t state,
                                  Texture2D* image);

    ScriptString* get_userName() { return m_UserName; }
    ScriptString* get_id() { return m_ID; }
    bool get_isFriend() { return m_IsFriend; }
    int32_t get_state() { return m_State; }
    Texture2D* get_image() { return m_Image; }

    void SetUserName(ScriptString* name) { m_UserName = name; }
    void SetUserID(ScriptString* id) { m_ID = id; }
    void SetImage(Texture2D* image) { m_Image = image; }

    // "<id> - <name> - <friend> - <state>".
    ScriptString* ToString();

protected:
    // The defaults of New() on a new object of this class or a derived one.
    void InitDefaults();
};

}  // namespace OrvaneEngine::SocialPlatforms
