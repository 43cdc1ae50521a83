#pragma once

#include <cstdint>

#include "Runtime/devices/TextureID.h"

// What the texture uploads of both OpenGL ES devices need of the device:
// binding the texture's GL name (from the native texture map) on unit 0 for
// its dimension, the way the device's SetTexture does (unit 0, sampler unit
// 0, mip bias +infinity), so that its texture-unit cache stays right.
class TextureUploadHostGLES {
public:
    virtual ~TextureUploadHostGLES() = default;
    virtual void BindTextureForUpload(TextureID tex, int32_t dimension) = 0;
};
