/*
 * Fits an orthographic camera's size to the pixel height of its viewport. Start caches the camera
 * and transform that Update then needs, and Update recomputes the size so that it follows changes
 * of screen, viewport or scale.
 */
#include "Scripts/UIToolkit/UI/PelkOrthographicCamera.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Screen.h"

using namespace OrvaneEngine;

namespace Pelk {

using OrvaneEngine::Object;

void PelkOrthographicCamera::Start()
{
    ownCamera = get_gameObject()->GetComponent<Camera>();
    ownTransform = get_transform();
    if (!Object::op_Implicit(ownCamera))
        RaiseScriptException(nullptr);
    ownCamera->set_orthographic(true);
}

void PelkOrthographicCamera::Update()
{
    if (!Object::op_Implicit(ownCamera) || !Object::op_Implicit(ownTransform))
        RaiseScriptException(nullptr);
    const Rect r = ownCamera->get_rect();
    const float h = static_cast<float>(Screen::get_height());
    // Half the viewport's pixel height: a full view on a 1080-pixel screen gives 540, and one with
    // y 0.5 and height 0.5 gives (1080 - 540) * 0.5 = 270, both at scale 1.
    const float size = ((r.y + r.height) * h - r.y * h) * 0.5f * ownTransform->get_lossyScale().y;
    if (!Mathf::NearlyEqual(ownCamera->get_orthographicSize(), size))
        ownCamera->set_orthographicSize(size);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkOrthographicCamera, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Pelk/UI/Orthographic Camera"), 
                    PRIVATE_FIELD(ownCamera, System::NonSerializedAttribute),
                    PRIVATE_FIELD(ownTransform, System::NonSerializedAttribute), METHOD(Start), METHOD(Update));
