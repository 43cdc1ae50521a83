#pragma once

#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Shadow settings that follow the main camera's height above the ground
// (the distance of a downward ray, else this object's own height), smoothed
// over adaptTime: the global shadow distance and the sun's shadow bias run
// from their near values at minHeight to their far values at maxHeight, and
// the sun's shadow strength from its starting value down to 0. Height
// changes of 1 or less leave the smoothed height as it is.
class HeightShadowTuner : public OrvaneEngine::ScriptBehaviour {
public:
    // Every layer but the ray-ignoring one (2).
    static constexpr int32_t kGroundLayers = ~(1 << 2);
    static constexpr float kHeightThreshold = 1.0f;

    OrvaneEngine::Light* sunLight = nullptr;
    float minHeight = 10.0f;
    float minShadowDistance = 80.0f;
    float minShadowBias = 1.0f;
    float maxHeight = 1000.0f;
    float maxShadowDistance = 10000.0f;
    float maxShadowBias = 0.1f;
    float adaptTime = 1.0f;
    float smoothHeight = 0.0f;
    float heightVelocity = 0.0f;
    float baseStrength = 1.0f;

    void Start();
    void Update();

private:
    float MeasureHeight();
};

}  // namespace FrontEnd
