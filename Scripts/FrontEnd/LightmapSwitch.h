#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace FrontEnd {

// Makes one pair of lightmaps the scene's only lightmap while it is enabled
// and leaves the scene without lightmaps when it is disabled.
class LightmapSwitch : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Texture2D* mainLightmap = nullptr;
    OrvaneEngine::Texture2D* secondLightmap = nullptr;

    // One lightmap record: mainLightmap first, secondLightmap second.
    void Install();
    // No lightmaps.
    void Clear();

    void OnEnable() { Install(); }
    void OnDisable() { Clear(); }
};

}  // namespace FrontEnd
