#pragma once

#include <cmath>

// Conversions of one colour component between sRGB (gamma) and linear space.
// Alpha is never converted: callers convert red, green and blue only.

// c <= 0.04045: c / 12.92; c < 1: ((c + 0.055) / 1.055)^2.4; c >= 1: c^2.4.
inline float GammaToLinearSpace(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// c <= 0: 0; c <= 0.0031308: 12.92 c; else p = c^0.41666: 1.055 p - 0.055 up
// to 1, p above 1.
inline float LinearToGammaSpace(float c)
{
    if (c <= 0.0f)
        return 0.0f;
    if (c <= 0.0031308f)
        return 12.92f * c;
    const float p = std::pow(c, 0.41666f);
    return c <= 1.0f ? 1.055f * p - 0.055f : p;
}
