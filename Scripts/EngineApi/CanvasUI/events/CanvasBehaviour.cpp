/*
 * Answers whether a canvas component is usable right now and whether its engine object still
 * exists, and registers the class's operations with the script runtime.
 */
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"

namespace OrvaneEngine::CanvasUI {

bool CanvasBehaviour::IsEnabledInHierarchy()
{
    return get_enabled() && get_isActiveAndEnabled() && get_gameObject()->get_activeInHierarchy();
}

// The engine's equality also answers true for a non-null pointer whose engine object was
// destroyed; comparing the raw pointer with null would miss that case.
bool CanvasBehaviour::IsDestroyed() { return Object::op_Equality(this, nullptr); }

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::CanvasBehaviour, OrvaneEngine::ScriptBehaviour, VIRTUAL_METHOD(Awake),
                    VIRTUAL_METHOD(OnEnable), VIRTUAL_METHOD(Start), VIRTUAL_METHOD(OnDisable),
                    VIRTUAL_METHOD(OnDestroy), VIRTUAL_METHOD(IsEnabledInHierarchy),
                    VIRTUAL_METHOD(OnRectTransformDimensionsChange), VIRTUAL_METHOD(OnBeforeTransformParentChanged),
                    VIRTUAL_METHOD(OnTransformParentChanged), VIRTUAL_METHOD(OnDidApplyAnimationProperties),
                    VIRTUAL_METHOD(OnCanvasGroupChanged), VIRTUAL_METHOD(OnCanvasHierarchyChanged),
                    METHOD(IsDestroyed));
