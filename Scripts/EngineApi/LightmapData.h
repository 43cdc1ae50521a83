#pragma once

#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine {

// One lightmap of the scene as scripts hand it to the engine: the main (far)
// lightmap and the secondary (near) one.
class LightmapData : public ScriptObject {
public:
    Texture2D* get_lightmapFar() { return m_Lightmap; }
    void set_lightmapFar(Texture2D* value) { m_Lightmap = value; }
    Texture2D* get_lightmapNear() { return m_IndirectLightmap; }
    void set_lightmapNear(Texture2D* value) { m_IndirectLightmap = value; }

    Texture2D* m_Lightmap = nullptr;
    Texture2D* m_IndirectLightmap = nullptr;
};

}  // namespace OrvaneEngine
