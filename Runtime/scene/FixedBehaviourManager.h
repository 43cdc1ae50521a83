#pragma once

#include "Runtime/scene/BaseBehaviourManager.h"

// The behaviours updated once per fixed step.
class FixedBehaviourManager : public BaseBehaviourManager {
public:
    // Calls Behaviour::FixedUpdate on every active behaviour, in execution order.
    void Update() override;
};
