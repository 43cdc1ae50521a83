#include "Scripts/EngineApi/CanvasUI/events/UIRaycastHit.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"

namespace OrvaneEngine::CanvasUI {

void UIRaycastHit::Reset()
{
    *this = UIRaycastHit{};
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_STRUCT(OrvaneEngine::CanvasUI::UIRaycastHit, PRIVATE_FIELD(m_HitObject),
                     FIELD(distance), FIELD(order), FIELD(depth), FIELD(sortingLayer), FIELD(sortingOrder),
                     FIELD(worldPosition), FIELD(worldNormal), FIELD(screenPoint), METHOD(get_hitObject),
                     METHOD(set_hitObject), METHOD(Reset));
