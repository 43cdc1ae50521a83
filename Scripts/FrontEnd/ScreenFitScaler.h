#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Pelk {
class PelkRoot;
}

namespace FrontEnd {

// Scales a user-interface object uniformly so that a design area of
// designWidth x designHeight pixels fills (style 0: the larger factor, the
// design covers the screen), fits the width (1) or fits the height (2) of the
// UI camera's pixel rectangle; other styles give scale 0. The factor is
// turned into units through the root's virtual height. Recomputed at start
// and on every screen resize; with runOnce the component switches itself off
// after its first pass in play.
//
// A design size of 0 or a screen of height 0 leaves the scale as it was. A
// design size or limit that is not a finite number, or a scale that comes
// out as none, raises "System"."ArgumentException" naming the object, the
// scale unchanged;
// without camera or root "System"."NullReferenceException".
class ScreenFitScaler : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kResizeMethod = "UpdateScale";

    Pelk::PelkRoot* root = nullptr;
    OrvaneEngine::Camera* uiCamera = nullptr;
    int32_t style = 0;
    float designWidth = 0.0f;
    float designHeight = 0.0f;
    OrvaneEngine::Vector2 screenSize;
    float minVisibleWidth = 0.0f;
    float minVisibleHeight = 0.0f;
    float maxWidth = 0.0f;
    float maxHeight = 0.0f;
    bool runOnce = false;
    bool started = false;

    void UpdateScale();

    // ---- Engine messages ----
    void Start();
    void Update();
    void OnEnable();
    void OnDisable();

private:
    // The design-to-screen factor of the style for a screen of w x h.
    float StyleFactor(float w, float h) const;
};

}  // namespace FrontEnd
