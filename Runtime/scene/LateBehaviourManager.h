#pragma once

#include "Runtime/scene/BaseBehaviourManager.h"

// The behaviours updated once per frame, after the Update behaviours.
class LateBehaviourManager : public BaseBehaviourManager {
public:
    // Calls Behaviour::LateUpdate on every active behaviour, in execution order.
    void Update() override;
};
