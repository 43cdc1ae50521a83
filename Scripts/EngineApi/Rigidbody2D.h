#pragma once

#include "Scripts/EngineApi/Component.h"

namespace OrvaneEngine {

// The component that makes its game object a simulated 2D body. Scripts reach
// it as the body a 2D collider moves with, the body a 2D hit leads to, and by
// its type (GetComponent, AddComponent); the 2D physics moves it.
class Rigidbody2D : public Component {};

}  // namespace OrvaneEngine
