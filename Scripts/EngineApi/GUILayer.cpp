#include "Scripts/EngineApi/GUILayer.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

GUIElement* GUILayer::INTERNAL_CALL_HitTest(Vector3* screenPosition)
{
    static ScriptCallable<GUIElement*(GUILayer*, Vector3*)> call(
        "OrvaneEngine.GUILayer::INTERNAL_CALL_HitTest(OrvaneEngine.GUILayer,OrvaneEngine.Vector3&)");
    return call(this, screenPosition);
}

GUIElement* GUILayer::HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(&screenPosition); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUILayer, OrvaneEngine::Behaviour, METHOD(HitTest));
