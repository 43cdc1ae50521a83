#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkSprite;

// Swaps an atlas sprite widget's sprite between normal, hover, pressed and
// disabled names, following hover and press and whether the object's
// collider is enabled (no collider: disabled). A name the atlas does not
// hold leaves the shown sprite. Main thread only.
class PelkImageButton : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/UI/Image Button";

    // ---- Fields, in scene-data order ----
    PelkSprite* target = nullptr;
    ScriptString* normalSprite = nullptr;
    ScriptString* hoverSprite = nullptr;
    ScriptString* pressedSprite = nullptr;
    ScriptString* disabledSprite = nullptr;
    bool pixelSnap = true;

    bool get_isEnabled();
    // Changes the collider's enabled state and refreshes the image.
    void set_isEnabled(bool value);
    void UpdateImage();

    // ---- Engine and event-camera messages ----
    void OnEnable();
    void OnValidate();
    void OnHover(bool isOver);
    void OnPress(bool pressed);

private:
    ORVANE_SCRIPT_ACCESS;

    void SetSprite(ScriptString* name);
};

}  // namespace Pelk
