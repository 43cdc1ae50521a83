#pragma once

// Comparing the toolkit's rectangles (x0, y0, x1, y1) and regions, within
// a ten-thousandth, with both printed on a mismatch.

#include <cmath>

#include <gtest/gtest.h>

#include "Scripts/EngineApi/Vector4.h"

namespace PelkNearRect {

inline ::testing::AssertionResult NearRect(OrvaneEngine::Vector4 got, OrvaneEngine::Vector4 want)
{
    const float e = 1e-4f;
    if (std::abs(got.x - want.x) < e && std::abs(got.y - want.y) < e && std::abs(got.z - want.z) < e &&
        std::abs(got.w - want.w) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                         << ") instead of (" << want.x << ", " << want.y << ", " << want.z << ", "
                                         << want.w << ")";
}

}  // namespace PelkNearRect
