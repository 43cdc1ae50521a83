/*
 * Computes the colour of a tween at a given fraction and passes it to the listeners of an event
 * that is made only when the first handler is added.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/ColorTween.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Mathf.h"

namespace OrvaneEngine::CanvasUI {

Color ColorTweenParams::ColorAt(float fraction) const
{
    Color colour = Color::Interpolate(startColor, endColor, Mathf::ClampUnit(fraction));
    // The channels left out are put back from the start colour: with ColorOnly, a start alpha of 1
    // stays 1 even when the end alpha is 0.
    if (channels == ColorTweenChannels::ColorOnly)
        colour.a = startColor.a;
    else if (channels == ColorTweenChannels::AlphaOnly)
    {
        colour.r = startColor.r;
        colour.g = startColor.g;
        colour.b = startColor.b;
    }
    return colour;
}

void ColorTweenParams::SetValue(float fraction) const
{
    if (changeEvent != nullptr)
        changeEvent->Invoke(ColorAt(fraction));
}

void ColorTweenParams::AddChangeHandler(EventAction<Color>* handler)
{
    if (changeEvent == nullptr)
    {
        // Copies of the parameters made before this point keep a null event and do not reach the
        // handler.
        changeEvent = NewScriptObject<ColorTweenChangeEvent>();
        ScriptRuntime::Get().RunDefaultConstructor(changeEvent);
    }
    changeEvent->AddListener(handler);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::ColorTweenChangeEvent, OrvaneEngine::ScriptEvent<OrvaneEngine::Color>);
