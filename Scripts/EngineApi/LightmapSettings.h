#pragma once

#include "Scripts/EngineApi/LightmapData.h"

namespace OrvaneEngine {

// The loaded scene's lightmaps. All static.
class LightmapSettings {
public:
    // Replaces the scene's lightmaps with copies of the entries; a null
    // entry raises and keeps the previous ones.
    static void set_lightmaps(Array<LightmapData*>* value);
};

}  // namespace OrvaneEngine
