/*
 * Checks colours that are fixed, follow a gradient over time, or are a random blend of two such
 * sources, with the arithmetic done on whole bytes. Evaluate takes a time and a random byte, which
 * moves the result from the minimum towards the maximum. PrepareFast bakes the gradients that the
 * current mode needs.
 */
#include <gtest/gtest.h>

#include "Runtime/geometry/particles/MinMaxGradient.h"

namespace {

// Colour rises while alpha falls, so a mix-up between the two sets of channels shows in the
// result.
Gradient BlackToWhite()
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    g.m_Keys[1] = ColorRGBA32(255, 255, 255, 0);
    return g;
}

} // namespace

TEST(MinMaxGradient, ColourModesBlendByTheRandomByte)
{
    MinMaxGradient gradient;
    EXPECT_EQ(gradient.Evaluate(0.3f, 17), ColorRGBA32(255, 255, 255, 255));
    gradient.minMaxState = kMinMaxGradientRandomColors;
    gradient.minColor = ColorRGBA32(0, 0, 0, 255);
    gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    // The blend multiplies the difference by the byte and shifts right by eight: 255 * 255 >> 8 is
    // 254. The maximum colour is therefore not quite reached, while byte 0 gives the minimum
    // exactly.
    EXPECT_EQ(gradient.Evaluate(0.0f, 255), ColorRGBA32(254, 254, 254, 255));
    EXPECT_EQ(gradient.Evaluate(0.0f, 0), gradient.minColor);
    // A falling channel shifts its negative difference down.
    gradient.minColor = ColorRGBA32(10, 200, 0, 0);
    gradient.maxColor = ColorRGBA32(9, 100, 0, 0);
    // Red differs by -1 and green by -100; both products shift down to -1, so 10 becomes 9 and 200
    // becomes 199.
    EXPECT_EQ(gradient.Evaluate(0.0f, 1), ColorRGBA32(9, 199, 0, 0));
}

TEST(MinMaxGradient, GradientModesFollowTheKeysInFixedPoint)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMinMaxGradientGradient;
    gradient.maxGradient = BlackToWhite();
    struct Case {
        float t;
        uint8_t gray;
        uint8_t alpha;
    };
    // Times outside 0 to 1 take the colour of the nearest end.
    for (const Case c : {Case{-1.0f, 0, 255}, Case{0.0f, 0, 255}, Case{0.5f, 127, 127}, Case{1.0f, 255, 0}, Case{2.0f, 255, 0}}) {
        const ColorRGBA32 color = gradient.Evaluate(c.t, 0);
        EXPECT_EQ(color.Red(), c.gray) << c.t;
        EXPECT_EQ(color.Blue(), c.gray) << c.t;
        EXPECT_EQ(color.Alpha(), c.alpha) << c.t;
    }
    // The start colour's alpha rounding lands on the same bytes.
    for (float t : {0.1f, 0.5f, 0.77f})
        EXPECT_EQ(MinMaxGradient::EvaluateGradient(BlackToWhite(), t, true), gradient.Evaluate(t, 0)) << t;

    // Mode 3 blends the two gradients at t.
    gradient.minMaxState = kMinMaxGradientRandomGradients;
    EXPECT_EQ(gradient.Evaluate(1.0f, 0), ColorRGBA32(255, 255, 255, 255));
    // Alpha goes from 255 in the white minimum gradient to 0. The step is -255 * 128 >> 8 = -128,
    // rounded downwards, which leaves 127.
    EXPECT_EQ(gradient.Evaluate(1.0f, 128).Alpha(), 127);

    // Too few colour keys give white; counts past eight read no further.
    Gradient broken = BlackToWhite();
    broken.m_NumColorKeys = 1;
    EXPECT_EQ(MinMaxGradient::EvaluateGradient(broken, 0.5f), ColorRGBA32(255, 255, 255, 255));
    broken.m_NumColorKeys = 200;
    broken.m_NumAlphaKeys = 200;
    (void)MinMaxGradient::EvaluateGradient(broken, 0.5f);
}

TEST(MinMaxGradient, PrepareFastBakesTheMinGradientOnlyForRandomGradients)
{
    MinMaxGradient gradient;
    gradient.minGradient = BlackToWhite();
    OptimizedGradient max, min;
    gradient.PrepareFast(max, min);
    EXPECT_EQ(max.count, 2u);
    // The minimum gradient is filled in, but the default mode does not use it, so its baked form
    // stays empty.
    EXPECT_EQ(min.count, 0u);
    gradient.minMaxState = kMinMaxGradientRandomGradients;
    gradient.PrepareFast(max, min);
    EXPECT_EQ(min.count, 2u);
    EXPECT_EQ(min.colors[0], ColorRGBA32(0, 0, 0, 255).rgba);
}
