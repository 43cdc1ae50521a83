#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Texture.h"

namespace OrvaneEngine {

// A volume texture whose pixels scripts set and upload.
class Texture3D : public Texture {
public:
    static Texture3D* New(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap);

    void SetPixels(Array<Color>* colors, int32_t mipLevel);
    // Mip level 0.
    void SetPixels(Array<Color>* colors);
    void Apply(bool updateMipmaps);
    // Apply(true).
    void Apply();

    // ---- The engine call the constructor goes through ----
    static void Internal_Create(Texture3D* self, int32_t width, int32_t height, int32_t depth, TextureFormat format,
                                bool mipmap);
};

}  // namespace OrvaneEngine
