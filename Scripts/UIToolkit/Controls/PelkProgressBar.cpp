#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

namespace Pelk {

PelkProgressBar* PelkProgressBar::current = nullptr;

PelkProgressBar::PelkProgressBar() : onChange(NewScriptObject<EventDelegate::List>()) {}

void PelkProgressBar::set_value(float value)
{
    const float v = ClampToUnit(value);
    if (v == rawValue)
        return;
    rawValue = v;
    NotifyChange();
}

void PelkProgressBar::NotifyChange()
{
    if (current != nullptr || !PelkTools::GetActive(this) || !EventDelegate::IsValid(onChange))
        return;
    struct Reset {
        ~Reset() { current = nullptr; }
    } reset;
    current = this;
    EventDelegate::Execute(onChange);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkProgressBar, OrvaneEngine::ScriptBehaviour, STATIC_FIELD(current), FIELD(rawValue),
                    FIELD(onChange), METHOD(get_value), METHOD(set_value));
