/*
 * Checks the provider that copies animation states to and from plain network records of enabled
 * flag, weight and time. The provider works through two function pointers, one that counts the
 * states and one that fetches a state by index, so the tests give it a fake component in place of
 * the real Animation. Both functions find the fake through a static pointer, which the fixture has
 * to set before the provider is used. Each test asks for the count first, because counting is what
 * builds the states, and then compares records and states in one direction or the other.
 */
#include "Runtime/animation/legacy/AnimationStateNetworkProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/player/TimeManager.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace animation_state_network_provider_tests {

// A component's states as the module's access functions see them: built
// from its clips on the first count.
struct FakeComponent {
    int32_t clipCount = 0;
    std::vector<std::unique_ptr<AnimationState>> states;
    // Tells a repeated count from a repeated build.
    int32_t builds = 0;
};

// The access functions receive a plain Object, which the fake is not, so they reach the fake
// through this pointer.
FakeComponent*& Current()
{
    static FakeComponent* component = nullptr;
    return component;
}

int32_t BuildAndCount(Object&)
{
    FakeComponent& component = *Current();
    // An empty list means not yet built. With a clipCount of 0 the list stays empty, and each
    // count would raise builds again.
    if (component.states.empty()) {
        ++component.builds;
        for (int32_t i = 0; i < component.clipCount; ++i) {
            component.states.push_back(std::make_unique<AnimationState>());
            component.states.back()->Init(CoreString(), nullptr, AnimationState::kRepeat, false, 0.0);
        }
    }
    return static_cast<int32_t>(component.states.size());
}

// at() throws for an index outside the list, so a provider that asks past the count is noticed.
AnimationState* StateAt(Object&, int32_t index) { return Current()->states.at(index).get(); }

class AnimationStateNetworkProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        animation = MakeGameObject("car", false, true);
        component.clipCount = 2;
        Current() = &component;
    }
    void TearDown() override
    {
        // Release runs while the unique_ptrs still hold the states; the vector frees them later,
        // together with the fixture.
        for (auto& state : component.states)
            state->Release();
        Current() = nullptr;
    }

    FakeComponent component;
    GameObject* animation = nullptr;
    AnimationStateNetworkProvider provider{{&BuildAndCount, &StateAt}};
};

TEST_F(AnimationStateNetworkProviderTest, ANeverBuiltComponentReportsItsClipCount)
{
    EXPECT_EQ(provider.GetNetworkedStateCount(*animation), 2);
    EXPECT_EQ(provider.GetNetworkedStateCount(*animation), 2);
    EXPECT_EQ(component.builds, 1);
}

TEST_F(AnimationStateNetworkProviderTest, RecordsFollowTheListOrder)
{
    provider.GetNetworkedStateCount(*animation);
    component.states[1]->SetEnabled(true, 0.0);
    component.states[1]->SetWeightImmediate(0.5f, false);
    component.states[1]->SetTime(1.25);
    NetworkedAnimationState records[2];
    provider.GetNetworkedStates(*animation, records, 2);
    EXPECT_FALSE(records[0].enabled);
    EXPECT_TRUE(records[1].enabled);
    EXPECT_EQ(records[1].weight, 0.5f);
    EXPECT_EQ(records[1].time, 1.25f);
}

TEST_F(AnimationStateNetworkProviderTest, EnablingAStoppedStateRestartsItsGlobalTimeReference)
{
    provider.GetNetworkedStateCount(*animation);
    TimeManagerInstance().SetTime(7.5);
    // The fields are enabled, weight and time, in that order.
    const NetworkedAnimationState records[2] = {{true, 1.0f, 0.75f}, {false, 0.0f, 0.0f}};
    provider.SetNetworkedStates(*animation, records, 2);
    AnimationState& state = *component.states[0];
    EXPECT_TRUE(state.IsEnabled());
    // With the reference set to the current clock, the next update adds only the time since this
    // write, not the time the state spent stopped.
    EXPECT_EQ(state.GetLastGlobalTime(), TimeManagerInstance().GetCurTime());
    EXPECT_EQ(state.GetTime(), 0.75f);
    EXPECT_EQ(state.GetWeight(), 1.0f);
}

TEST_F(AnimationStateNetworkProviderTest, AWeightWrittenMidFadeKeepsFadingFromIt)
{
    provider.GetNetworkedStateCount(*animation);
    AnimationState& state = *component.states[0];
    state.SetEnabled(true, 0.0);
    state.StartFade(1.0f, 1.0f, false);
    const NetworkedAnimationState records[1] = {{true, 0.5f, 0.0f}};
    provider.SetNetworkedStates(*animation, records, 1);
    EXPECT_TRUE(state.IsFading());
    // The fade raises the weight by 1 per second. The written 0.5 plus 0.25 s gives 0.75, and the
    // second step carries it to the target 1, where the fade ends.
    state.UpdateAnimationState(state.GetLastGlobalTime() + 0.25, *animation->GetComponentAtIndex(0));
    EXPECT_FLOAT_EQ(state.GetWeight(), 0.75f);
    state.UpdateAnimationState(state.GetLastGlobalTime() + 0.5, *animation->GetComponentAtIndex(0));
    EXPECT_EQ(state.GetWeight(), 1.0f);
    EXPECT_FALSE(state.IsFading());
}

TEST_F(AnimationStateNetworkProviderTest, PeerRecordsAreCutToTheStatesAndNonFiniteValuesIgnored)
{
    provider.GetNetworkedStateCount(*animation);
    component.states[0]->SetWeightImmediate(0.25f, false);
    component.states[0]->SetTime(0.5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Four records meet two states: the first has a NaN weight and an infinite time, the last two
    // have no state to go to.
    const NetworkedAnimationState records[4] = {{true, nan, inf}, {true, 0.5f, 1.0f}, {true, 9.0f, 9.0f}, {}};
    provider.SetNetworkedStates(*animation, records, 4);
    EXPECT_EQ(component.states[0]->GetWeight(), 0.25f);
    EXPECT_EQ(component.states[0]->GetTime(), 0.5f);
    // The enabled flag still applies when the weight and time of the same record are refused.
    EXPECT_TRUE(component.states[0]->IsEnabled());
    EXPECT_EQ(component.states[1]->GetWeight(), 0.5f);

    NetworkedAnimationState out[4] = {};
    out[2].weight = -1.0f;
    provider.GetNetworkedStates(*animation, out, 4);
    EXPECT_EQ(out[2].weight, -1.0f) << "records past the states are left alone";
    // A negative count and a null array must both return without touching memory. Nothing is
    // compared afterwards, so a crash is the failure.
    provider.SetNetworkedStates(*animation, records, -3);
    provider.SetNetworkedStates(*animation, nullptr, 2);
}

}  // namespace animation_state_network_provider_tests
