#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"

namespace Racing {

// The splat layers of the active terrain under a world point. A point left of
// or below the terrain's origin raises the alphamap query's argument error;
// without an active terrain the look-up raises a null reference.
class TerrainSurface {
public:
    // A new array with one weight per splat layer at (worldX, worldZ).
    static Array<float>* GetTextureMix(float worldX, float worldZ);
    // The layer of the largest weight there (the first of equals; 0 when all are 0).
    static int32_t GetMainTexture(float worldX, float worldZ);
    // The index of the first largest weight, starting from 0.
    static int32_t MainLayerOf(Array<float>* weights);
};

}  // namespace Racing
