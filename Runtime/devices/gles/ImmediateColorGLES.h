#pragma once

#include <cstdint>

// The colour of an immediate-mode vertex on both OpenGL ES devices: each
// channel below 0 gives 0, above 1 gives 255, otherwise x 255 truncated.
inline uint8_t ImmediateColorChannelGLES(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f);
}

inline void StoreImmediateColorGLES(uint8_t color[4], float r, float g, float b, float a)
{
    color[0] = ImmediateColorChannelGLES(r);
    color[1] = ImmediateColorChannelGLES(g);
    color[2] = ImmediateColorChannelGLES(b);
    color[3] = ImmediateColorChannelGLES(a);
}
