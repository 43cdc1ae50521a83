#pragma once

#include <cstdint>

#include "Runtime/animation/IAnimationStateNetworkProvider.h"

class AnimationState;
class Object;

// What the provider needs of an Animation component, given by the legacy
// module that registers it: build the states when none exist yet and count
// them (queued clones included), and the state at an index of the sorted
// list (0 <= index < that count).
struct AnimationStateListAccess {
    int32_t (*buildAndCountStates)(Object& animation) = nullptr;
    AnimationState* (*stateAtIndex)(Object& animation, int32_t index) = nullptr;
};

// Networking's view of a legacy Animation component's states: one
// NetworkedAnimationState per state, in list order. Records come from peers:
// a count above the component's state count is cut to it, and a weight or
// time that is not finite is left unapplied.
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider {
public:
    explicit AnimationStateNetworkProvider(AnimationStateListAccess access) : m_Access(access) {}

    int32_t GetNetworkedStateCount(Object& animation) override;
    void GetNetworkedStates(Object& animation, NetworkedAnimationState* records, int32_t count) override;
    void SetNetworkedStates(Object& animation, const NetworkedAnimationState* records, int32_t count) override;

    static NetworkedAnimationState ReadState(const AnimationState& state);
    // SetEnabled, then the weight as it is (a running fade goes on from it),
    // then SetTime.
    static void ApplyState(AnimationState& state, const NetworkedAnimationState& record);

private:
    AnimationStateListAccess m_Access;
};
