#pragma once

#include "Scripts/EngineApi/Component.h"

namespace OrvaneEngine {

// A component that can be enabled and disabled.
class Behaviour : public Component {
public:
    bool get_enabled();
    // Enabling joins the per-frame updates while the game object is active.
    void set_enabled(bool value);
    // True exactly while enabled and on a game object active in its hierarchy.
    bool get_isActiveAndEnabled();
};

}  // namespace OrvaneEngine
