/*
 * Stores the renderer found at wake time; one added or replaced later is not picked up by itself.
 */
#include "Scripts/FrontEnd/ComponentCache.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Transform.h"

namespace FrontEnd {

void ComponentCache::Awake() { cachedRenderer = get_transform()->GetComponent<OrvaneEngine::Renderer>(); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ComponentCache, OrvaneEngine::ScriptBehaviour, FIELD(cachedRenderer), METHOD(Awake));
