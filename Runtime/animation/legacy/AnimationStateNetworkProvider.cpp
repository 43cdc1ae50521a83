/*
 * Copies legacy animation states to and from flat records for networking. Both directions go
 * through one helper, which cuts the requested count to the states the component has and pairs
 * state i with records[i], so both ends need the same list order. The component is reached through
 * the function pointers in m_Access; when one that the copy needs is null, nothing is copied.
 */
#include "Runtime/animation/legacy/AnimationStateNetworkProvider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/animation/legacy/AnimationState.h"

int32_t AnimationStateNetworkProvider::GetNetworkedStateCount(Object& animation)
{
    return m_Access.buildAndCountStates != nullptr ? m_Access.buildAndCountStates(animation) : 0;
}

namespace {

// count cut to the states the component has; 0 for a negative count.
int32_t ClampedCount(const AnimationStateListAccess& access, Object& animation, int32_t count)
{
    if (count <= 0 || access.buildAndCountStates == nullptr || access.stateAtIndex == nullptr)
        return 0;
    // This call also builds missing states, so it has to come before any stateAtIndex. With count
    // 5 and 3 states the result is 3, and records 3 and 4 stay as the caller left them.
    return std::min(count, access.buildAndCountStates(animation));
}

// visit(state i, records[i]) for the records that have a state.
template <class Record, class Visit>
void ForEachState(const AnimationStateListAccess& access, Object& animation, Record* records, int32_t count,
                  Visit visit)
{
    if (records == nullptr)
        return;
    const int32_t available = ClampedCount(access, animation, count);
    // A null state skips its own record without shifting the later ones.
    for (int32_t i = 0; i < available; ++i)
        if (AnimationState* state = access.stateAtIndex(animation, i))
            visit(*state, records[i]);
}

}  // namespace

void AnimationStateNetworkProvider::GetNetworkedStates(Object& animation, NetworkedAnimationState* records,
                                                       int32_t count)
{
    ForEachState(m_Access, animation, records, count, [](AnimationState& state, NetworkedAnimationState& record) {
        record = ReadState(state);
    });
}

void AnimationStateNetworkProvider::SetNetworkedStates(Object& animation, const NetworkedAnimationState* records,
                                                       int32_t count)
{
    ForEachState(m_Access, animation, records, count, [](AnimationState& state, const NetworkedAnimationState& record) {
        ApplyState(state, record);
    });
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
