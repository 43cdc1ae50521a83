#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkScrollView;
}

namespace FrontEnd {

// Buttons that scroll a scroll view by one step, as a wheel turn would.
class ScrollStepper : public OrvaneEngine::ScriptBehaviour {
public:
    float step = 1.0f;
    Pelk::PelkScrollView* scrollView = nullptr;

    // Takes the scroll view of its object.
    void Awake();
    void ScrollForward();
    void ScrollBack();
};

}  // namespace FrontEnd
