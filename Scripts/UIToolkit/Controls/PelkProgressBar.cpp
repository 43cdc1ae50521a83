#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

PelkProgressBar* PelkProgressBar::current = nullptr;

void PelkProgressBar::set_value(float value)
{
    rawValue = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkProgressBar, OrvaneEngine::ScriptBehaviour, STATIC_FIELD(current), FIELD(rawValue),
                    METHOD(get_value), METHOD(set_value));
