/*
 * Asks the engine whether a screen point hits the element, with the public method passing no
 * camera.
 */
#include "Scripts/EngineApi/GUI/GUIElement.h"

#include <cstdint>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"

namespace OrvaneEngine {

bool GUIElement::INTERNAL_CALL_HitTest(Vector3* screenPosition, Camera* camera)
{
    static ScriptCallable<int32_t(GUIElement*, Vector3*, Camera*)> call(
        "OrvaneEngine.GUIElement::INTERNAL_CALL_HitTest(OrvaneEngine.GUIElement,OrvaneEngine.Vector3&,"
        "OrvaneEngine.Camera)");
    // Any answer but 0 counts as a hit.
    return call(this, screenPosition, camera) != 0;
}

// The parameter is a copy, so its address holds for the whole call.
bool GUIElement::HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(&screenPosition, nullptr); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIElement, OrvaneEngine::Behaviour, METHOD(HitTest));
