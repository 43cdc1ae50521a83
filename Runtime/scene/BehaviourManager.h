#pragma once

#include "Runtime/scene/BaseBehaviourManager.h"

// The behaviours updated once per frame, after the fixed steps.
class BehaviourManager : public BaseBehaviourManager {
public:
    // Calls Behaviour::Update on every active behaviour, in execution order.
    void Update() override;
};
