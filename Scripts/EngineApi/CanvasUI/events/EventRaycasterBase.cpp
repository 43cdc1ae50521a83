/*
 * Forwards each raycaster query to the subclass's operation table, with a fixed answer where the
 * table has no entry, and keeps EventRaycasterRegistry in step with the component's enabled state.
 * The event system finds the raycaster through that registry.
 */
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterBase.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterRegistry.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/Camera.h"

namespace OrvaneEngine::CanvasUI {

void EventRaycasterBase::CastRay(PointerEventInfo* pointer, HitList* hits)
{
    // Without an operation the list is left as it is, so hits already appended by other raycasters
    // stay.
    if (m_Operations->castRay != nullptr)
        m_Operations->castRay(this, pointer, hits);
}

Camera* EventRaycasterBase::get_castCamera()
{
    return m_Operations->castCamera != nullptr ? m_Operations->castCamera(this) : nullptr;
}

int32_t EventRaycasterBase::get_sortOrderPriority()
{
    // The fallback is the smallest int32_t, so a raycaster with any greater priority sorts ahead.
    return m_Operations->sortOrderPriority != nullptr ? m_Operations->sortOrderPriority(this) : kLowestPriority;
}

int32_t EventRaycasterBase::get_renderOrderPriority()
{
    return m_Operations->renderOrderPriority != nullptr ? m_Operations->renderOrderPriority(this) : kLowestPriority;
}

void EventRaycasterBase::OnEnable()
{
    CanvasBehaviour::OnEnable();
    EventRaycasterRegistry::Add(this);
}

void EventRaycasterBase::OnDisable()
{
    CanvasBehaviour::OnDisable();
    EventRaycasterRegistry::Remove(this);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::EventRaycasterBase, OrvaneEngine::CanvasUI::CanvasBehaviour, CLASS_FLAGS(kClassAbstract),
                    METHOD(CastRay), METHOD(get_castCamera), METHOD(get_sortOrderPriority),
                    METHOD(get_renderOrderPriority), METHOD(OnEnable), METHOD(OnDisable));
