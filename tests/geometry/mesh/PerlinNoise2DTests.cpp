/*
 * Checks PerlinNoise2D through its visible properties: exact zeros at whole coordinates, mirror
 * symmetry, a period of 256, small steps, a bound of 1 and a zero result for NaN or infinity.
 */
#include "Runtime/geometry/mesh/PerlinNoise2D.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

TEST(PerlinNoise2DTest, ZeroAtEveryLatticePoint)
{
    for (float x : {0.0f, 1.0f, 7.0f, 255.0f, 256.0f, 1000.0f})
        for (float y : {0.0f, 3.0f, 128.0f, 511.0f})
            EXPECT_EQ(PerlinNoise2D(x, y), 0.0f) << x << ", " << y;
}

TEST(PerlinNoise2DTest, MirroredAboutTheAxesAndRepeatingEvery256)
{
    for (float x : {0.3f, 1.7f, 42.25f})
        for (float y : {0.6f, 9.1f}) {
            const float value = PerlinNoise2D(x, y);
            EXPECT_EQ(PerlinNoise2D(-x, y), value);
            EXPECT_EQ(PerlinNoise2D(x, -y), value);
            // Adding 256 rounds off low bits of x, as floats just above 256 are about 3e-5 apart,
            // so this needs a tolerance where negation, being exact, does not.
            EXPECT_NEAR(PerlinNoise2D(x + 256.0f, y), value, 1e-4f);
        }
}

TEST(PerlinNoise2DTest, SmoothBoundedAndNotFlat)
{
    float largest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        const float x = 0.37f * float(i);
        const float y = 0.11f * float(i) + 0.5f;
        const float value = PerlinNoise2D(x, y);
        ASSERT_LE(std::fabs(value), 1.0f);
        EXPECT_NEAR(PerlinNoise2D(x + 0.001f, y), value, 0.01f);
        largest = std::max(largest, std::fabs(value));
    }
    // Without this a function that returned zero everywhere would pass the checks above.
    EXPECT_GT(largest, 0.3f);
    EXPECT_EQ(PerlinNoise2D(std::numeric_limits<float>::quiet_NaN(), 1.5f), 0.0f);
    EXPECT_EQ(PerlinNoise2D(std::numeric_limits<float>::infinity(), 1.5f), 0.0f);
}
