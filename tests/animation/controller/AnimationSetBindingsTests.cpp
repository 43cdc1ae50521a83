#include <gtest/gtest.h>

#include "Runtime/animation/controller/AnimationSetBindings.h"

TEST(AnimationSetBindingsBasics, TransformFloatCountByAttribute)
{
    const struct {
        uint32_t attribute;
        uint32_t floats;
    } cases[] = {{1, 3}, {2, 4}, {3, 3}, {0, 1}, {4, 1}, {0xFFFFFFFFu, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TransformBindingFloatCount(c.attribute), c.floats) << c.attribute;
}
