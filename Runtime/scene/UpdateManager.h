#pragma once

#include "Runtime/scene/BaseBehaviourManager.h"

// A fourth per-frame list, run after the LateUpdate behaviours.
class UpdateManager : public BaseBehaviourManager {
public:
    // Calls Behaviour::Update on every active behaviour, in execution order.
    void Update() override;
};
