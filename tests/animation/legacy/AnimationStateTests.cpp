/*
 * Checks that a state is disabled and has zero weight right after Init.
 */
#include "Runtime/animation/legacy/AnimationState.h"

#include <gtest/gtest.h>

TEST(AnimationStateTests, FreshStateIsStoppedAtZero)
{
    AnimationState state;
    state.Init(CoreString(), nullptr, AnimationState::kDefault, false, 0.0);
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0f);
}
