#include "Runtime/animation/legacy/AnimationStateNetworkProvider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/animation/legacy/AnimationState.h"

int32_t AnimationStateNetworkProvider::GetNetworkedStateCount(Object& animation)
{
    return m_Access.buildAndCountStates != nullptr ? m_Access.buildAndCountStates(animation) : 0;
}

int32_t AnimationStateNetworkProvider::ClampedCount(Object& animation, int32_t count) const
{
    if (count <= 0 || m_Access.buildAndCountStates == nullptr || m_Access.stateAtIndex == nullptr)
        return 0;
    return std::min(count, m_Access.buildAndCountStates(animation));
}

void AnimationStateNetworkProvider::GetNetworkedStates(Object& animation, NetworkedAnimationState* records,
                                                       int32_t count)
{
    if (records == nullptr)
        return;
    const int32_t available = ClampedCount(animation, count);
    for (int32_t i = 0; i < available; ++i)
        if (AnimationState* state = m_Access.stateAtIndex(animation, i))
            records[i] = ReadState(*state);
}

void AnimationStateNetworkProvider::SetNetworkedStates(Object& animation, const NetworkedAnimationState* records,
                                                       int32_t count)
{
    if (records == nullptr)
        return;
    const int32_t available = ClampedCount(animation, count);
    for (int32_t i = 0; i < available; ++i)
        if (AnimationState* state = m_Access.stateAtIndex(animation, i))
            ApplyState(*state, records[i]);
}

NetworkedAnimationState AnimationStateNetworkProvider::ReadState(const AnimationState& state)
{
    NetworkedAnimationState record;
    record.enabled = state.IsEnabled();
    record.weight = state.GetWeight();
    record.time = state.GetTime();
    return record;
}

void AnimationStateNetworkProvider::ApplyState(AnimationState& state, const NetworkedAnimationState& record)
{
    state.SetEnabled(record.enabled);
    if (std::isfinite(record.weight))
        state.SetWeight(record.weight);
    if (std::isfinite(record.time))
        state.SetTime(record.time);
}
