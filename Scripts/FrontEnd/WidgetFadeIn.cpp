/*
 * Sets the widget's alpha to startAlpha at start and, with replayOnEnable, again on each enable
 * before restarting the object's tween.
 */
#include "Scripts/FrontEnd/WidgetFadeIn.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace FrontEnd {

void WidgetFadeIn::PresetAlpha()
{
    Pelk::PelkRect::CallSetAlpha(Required(GetComponent<Pelk::PelkWidget>()), startAlpha);
}

void WidgetFadeIn::Start() { PresetAlpha(); }

void WidgetFadeIn::OnEnable()
{
    if (!replayOnEnable)
        return;
    PresetAlpha();
    Pelk::PelkTweener* tween = GetComponent<Pelk::PelkTweener>();
    // The tween is optional: without one the widget is simply left at startAlpha.
    if (OrvaneEngine::Object::op_Implicit(tween))
        PanelTweenHelper::PlayTween(tween, true, nullptr, true, true, -1.0f);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::WidgetFadeIn, OrvaneEngine::ScriptBehaviour, FIELD(startAlpha), FIELD(replayOnEnable),
                    METHOD(Start), METHOD(OnEnable));
