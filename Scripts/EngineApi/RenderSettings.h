#pragma once

#include "Scripts/EngineApi/Color.h"

namespace OrvaneEngine {

// The current scene's render settings. All static.
class RenderSettings {
public:
    // Changes the scene's ambient light; nothing happens without a loaded
    // scene.
    static void set_ambientLight(Color value);

private:
    static void INTERNAL_set_ambientLight(Color* value);
};

}  // namespace OrvaneEngine
