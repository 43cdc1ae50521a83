/*
 * Turns two animated floats into whole-pixel sizes for the widget that OnEnable looked up.
 */
#include "Scripts/UIToolkit/Controls/PelkAnimatedWidget.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

void PelkAnimatedWidget::OnEnable()
{
    widget = get_gameObject()->GetComponent<PelkWidget>();
    LateUpdate();
}

void PelkAnimatedWidget::LateUpdate()
{
    if (!OrvaneEngine::Object::op_Implicit(widget))
        return;
    // With the default rounding mode 10.5 gives 10 and 11.5 gives 12; a plain cast would instead
    // cut 10.9 down to 10.
    widget->set_width(static_cast<int32_t>(std::nearbyint(width)));
    widget->set_height(static_cast<int32_t>(std::nearbyint(height)));
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkAnimatedWidget, OrvaneEngine::ScriptBehaviour, FIELD(width), FIELD(height),
                    PRIVATE_FIELD(widget), METHOD(OnEnable), METHOD(LateUpdate));
