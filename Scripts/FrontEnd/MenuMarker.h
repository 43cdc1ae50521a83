#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Marks an object of the menu so that scripts can find it by its type; it
// does nothing itself.
class MenuMarker : public OrvaneEngine::ScriptBehaviour {};

}  // namespace FrontEnd
