#pragma once

#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine {

// The transform of a canvas element: a rectangle placed by anchors in its
// parent's rectangle. (Registered here so that scripts and Transform can tell
// it apart; the canvas issue gives it its members.)
class RectTransform : public Transform {};

}  // namespace OrvaneEngine
