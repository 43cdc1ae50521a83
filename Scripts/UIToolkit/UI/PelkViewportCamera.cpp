/*
 * Projects two marker transforms through one camera into screen pixels and gives the object's own
 * camera the rectangle between them, as fractions of the screen. Start looks up the cameras;
 * LateUpdate recomputes the rectangle and skips the frame when a marker, a camera or a positive
 * screen size is lacking.
 */
#include "Scripts/UIToolkit/UI/PelkViewportCamera.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Screen.h"

namespace Pelk {

using OrvaneEngine::Object;
using OrvaneEngine::Rect;
using OrvaneEngine::Screen;
using OrvaneEngine::Vector3;

void PelkViewportCamera::Start()
{
    cam = get_gameObject()->GetComponent<Camera>();
    if (!Object::op_Implicit(sourceCamera))
        sourceCamera = Camera::get_main();
}

void PelkViewportCamera::LateUpdate()
{
    if (!Object::op_Implicit(topLeft) || !Object::op_Implicit(bottomRight))
        return;
    // Without either camera there is nothing to frame or to set.
    if (!Object::op_Implicit(sourceCamera) || !Object::op_Implicit(cam))
        return;
    const Vector3 tl = sourceCamera->WorldToScreenPoint(topLeft->get_position());
    const Vector3 br = sourceCamera->WorldToScreenPoint(bottomRight->get_position());
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    if (width <= 0.0f || height <= 0.0f)
        return;
    // Screen y grows upward, so the bottom right marker supplies the rectangle's y. On a 1000 by
    // 500 screen, markers at (250, 400) and (750, 100) give x 0.25, y 0.2, width 0.5, height 0.6;
    // a fullSize of 1 then becomes an orthographic size of 0.6.
    const Rect rect(tl.x / width, br.y / height, (br.x - tl.x) / width, (tl.y - br.y) / height);
    const float orthographicSize = fullSize * rect.height;
    if (rect != cam->get_rect())
        cam->set_rect(rect);
    if (cam->get_orthographicSize() != orthographicSize)
        cam->set_orthographicSize(orthographicSize);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkViewportCamera, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkViewportCamera::kComponentMenu),
                    FIELD(sourceCamera), FIELD(topLeft), FIELD(bottomRight), FIELD(fullSize), PRIVATE_FIELD(cam),
                    METHOD(Start), METHOD(LateUpdate));
