#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class UILabel;
}

namespace FrontEnd {

// Shows the player's coins in decimal, read every frame, so the label
// follows every change of the count.
class CoinsLabel : public OrvaneEngine::ScriptBehaviour {
public:
    Pelk::UILabel* label = nullptr;

    // Without a label: one error, and the component turns itself off.
    void Update();
};

}  // namespace FrontEnd
