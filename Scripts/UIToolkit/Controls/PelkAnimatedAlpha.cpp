/*
 * Pushes one animated alpha value into whichever of two targets OnEnable found on the game object,
 * a widget and a panel.
 */
#include "Scripts/UIToolkit/Controls/PelkAnimatedAlpha.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

namespace Pelk {

void PelkAnimatedAlpha::OnEnable()
{
    widget = get_gameObject()->GetComponent<PelkWidget>();
    panel = get_gameObject()->GetComponent<UIPanel>();
    // Copies straight away, so the targets need not wait for the next late update to take the
    // current alpha.
    LateUpdate();
}

void PelkAnimatedAlpha::LateUpdate()
{
    if (OrvaneEngine::Object::op_Implicit(widget))
        widget->set_alpha(alpha);
    if (OrvaneEngine::Object::op_Implicit(panel))
        panel->set_alpha(alpha);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkAnimatedAlpha, OrvaneEngine::ScriptBehaviour, FIELD(alpha), PRIVATE_FIELD(widget),
                    PRIVATE_FIELD(panel), METHOD(OnEnable), METHOD(LateUpdate));
