#pragma once

#include <cstdint>

class Object;

// The playing state of one animation state as the network sends it.
struct NetworkedAnimationState {
    bool enabled = false;
    float weight = 0.0f;
    float time = 0.0f;
};

// What networking reaches of a legacy Animation component without knowing
// the animation classes (AnimationNetworkProviderInterface(); registered by
// the legacy animation module while it runs). `animation` must be an
// Animation component. Main thread only.
class IAnimationStateNetworkProvider {
public:
    // Builds the component's states when needed; their number, queued clones
    // included.
    virtual int32_t GetNetworkedStateCount(Object& animation) = 0;
    // Fills records[0 .. count) from the component's states in list order.
    virtual void GetNetworkedStates(Object& animation, NetworkedAnimationState* records, int32_t count) = 0;
    // Applies records[0 .. count) to the states in list order: enabled, then
    // the weight as it is (a running fade goes on), then the time.
    virtual void SetNetworkedStates(Object& animation, const NetworkedAnimationState* records, int32_t count) = 0;
    virtual ~IAnimationStateNetworkProvider() = default;
};
