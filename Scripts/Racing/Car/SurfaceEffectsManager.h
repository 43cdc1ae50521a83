#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Car/SurfaceEffectEntry.h"

namespace Racing {

// The scene's table of ground surfaces: a default and a list keyed by
// texture. It has no behaviour of its own; the car set-up finds it by its
// game object's name and hands it to every wheel, whose surface step reads it.
class SurfaceEffectsManager : public OrvaneEngine::ScriptBehaviour {
public:
    SurfaceEffectEntry* defaultSurface = nullptr;
    System::Collections::Generic::List<SurfaceEffectEntry*>* surfaces = nullptr;
};

}  // namespace Racing
