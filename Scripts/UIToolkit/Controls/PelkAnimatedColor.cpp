/*
 * Pushes an animated colour into the widget that OnEnable looked up, and raises an exception when
 * there is none.
 */
#include "Scripts/UIToolkit/Controls/PelkAnimatedColor.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

void PelkAnimatedColor::OnEnable()
{
    widget = get_gameObject()->GetComponent<PelkWidget>();
    LateUpdate();
}

void PelkAnimatedColor::LateUpdate()
{
    // OnEnable makes no check of its own; a missing widget first shows up here, in the copy it
    // starts.
    if (!OrvaneEngine::Object::op_Implicit(widget))
        RaiseScriptException(nullptr);
    widget->set_color(color);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkAnimatedColor, OrvaneEngine::ScriptBehaviour, FIELD(color), PRIVATE_FIELD(widget),
                    METHOD(OnEnable), METHOD(LateUpdate));
