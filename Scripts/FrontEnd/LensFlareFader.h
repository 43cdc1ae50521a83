#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/LensFlare.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Dims the lens flares under it with the main camera's distance (clamped to
// 1 to 300) and, with fadeByAngle, unless the camera looks back along the
// object's forward direction: dark up to 120 degrees between the two
// directions, full at 180.
class LensFlareFader : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr float kNearest = 1.0f;
    static constexpr float kFarthest = 300.0f;
    static constexpr float kDarkAngle = 120.0f;
    static constexpr float kFadeAngles = 60.0f;

    bool fadeByAngle = true;
    float strength = 1.0f;
    float clampedDistance = 0.0f;
    float distanceBrightness = 0.0f;
    Array<OrvaneEngine::LensFlare*>* flares = nullptr;

    // Both collect the flares of the subtree.
    void Awake();
    void Start();
    void Update();

private:
    void CollectFlares();
};

}  // namespace FrontEnd
