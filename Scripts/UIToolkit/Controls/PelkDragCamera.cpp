/*
 * Passes press, drag and wheel events from an object on to a draggable camera. Awake settles which
 * camera that is, and each event then asks Forwards whether it may go through.
 */
#include "Scripts/UIToolkit/Controls/PelkDragCamera.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkDraggableCamera.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

namespace Pelk {

void PelkDragCamera::Awake()
{
    // Searches only when the field is null, so a camera set in the scene is kept.
    if (draggableCamera == nullptr)
        draggableCamera = PelkTools::FindUpward<PelkDraggableCamera>(get_gameObject());
}

// Checked at every event, because the camera may be destroyed or this object switched off after
// Awake.
bool PelkDragCamera::Forwards()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy() && IsAlive(draggableCamera);
}

void PelkDragCamera::OnPress(bool isPressed)
{
    if (Forwards())
        draggableCamera->Press(isPressed);
}

void PelkDragCamera::OnDrag(OrvaneEngine::Vector2 delta)
{
    if (Forwards())
        draggableCamera->Drag(delta);
}

void PelkDragCamera::OnScroll(float delta)
{
    if (Forwards())
        draggableCamera->Scroll(delta);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkDragCamera, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDragCamera::kComponentMenu),
                    FIELD(draggableCamera), METHOD(Awake), METHOD(OnPress), METHOD(OnDrag), METHOD(OnScroll));
