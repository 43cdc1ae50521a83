#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine::SocialPlatforms {

// What the platform says about one achievement of the game: its texts,
// image, points and whether it is hidden until earned.
class SocialAchievementDescription : public ScriptObject {
public:
    ScriptString* m_Title;
    Texture2D* m_Image;
    ScriptString* m_AchievedDescription;
    ScriptString* m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    ScriptString* m_ID;

    static SocialAchievementDescription* New(ScriptString* id, ScriptString* title, Texture2D* image,
                                             ScriptString* achievedDescription, ScriptString* unachievedDescription,
                                             bool hidden, int32_t points);

    ScriptString* get_id() { return m_ID; }
    ScriptString* get_title() { return m_Title; }
    Texture2D* get_image() { return m_Image; }
    ScriptString* get_achievedDescription() { return m_AchievedDescription; }
    ScriptString* get_unachievedDescription() { return m_UnachievedDescription; }
    bool get_hidden() { return m_Hidden; }
    int32_t get_points() { return m_Points; }

    void SetImage(Texture2D* image) { m_Image = image; }

    // "<id> - <title> - <achieved> - <unachieved> - <points> - <hidden>".
    ScriptString* ToString();
};

}  // namespace OrvaneEngine::SocialPlatforms
