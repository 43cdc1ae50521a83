#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/TextureEnums.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// Base of the texture assets: size, sampling settings and texel size. The
// size getters and setters are overridden by the render texture; on any
// other texture the setters raise, since it cannot be resized.
class Texture : public Object {
public:
    int32_t get_width();
    int32_t get_height();
    void set_width(int32_t value);
    void set_height(int32_t value);
    void set_filterMode(FilterMode value);
    void set_anisoLevel(int32_t value);
    void set_wrapMode(TextureWrapMode value);
    // (1 / width, 1 / height).
    Vector2 get_texelSize();

    // ---- The engine calls the members above go through ----
    static int32_t Internal_GetWidth(Texture* texture);
    static int32_t Internal_GetHeight(Texture* texture);
    static void Internal_GetTexelSize(Texture* texture, Vector2* result);

protected:
    // Whether this object is a render texture (or derives from one).
    bool IsRenderTexture();
};

}  // namespace OrvaneEngine
