#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// One layer's cull distance: objects of the layer farther than distance
// (world units) from the camera are not drawn; 0 is no limit.
struct LayerDistance {
    int32_t layer = 0;
    float distance = 0.0f;
};

// Gives the camera of its object spherical cull distances for two layers at
// start; every other layer keeps no limit. When both entries name one layer
// the second wins. A layer outside 0 to 31 raises
// "System"."IndexOutOfRangeException" and a distance that is not a finite
// number "System"."ArgumentException", both leaving the camera as it was.
class LayerCullDistances : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr int32_t kLayerCount = 32;

    LayerDistance entryA;
    LayerDistance entryB;

    void Start();
};

}  // namespace FrontEnd
