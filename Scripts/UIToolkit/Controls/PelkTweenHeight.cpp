/*
 * Drives a widget's height in whole pixels and can have a table lay itself out again as the height
 * changes. Each sample goes from OnUpdate through BlendPixels to set_value, then to
 * RepositionTable if the flag is set. The accessors share cachedWidget, which RequireWidget fills
 * or renews, raising when the object has no widget.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenHeight.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

using namespace OrvaneEngine;

namespace Pelk {

int32_t PelkTweenHeight::get_value()
{
    return PelkTweenTargets::RequireWidget(this, cachedWidget)->get_height();
}

void PelkTweenHeight::set_value(int32_t value)
{
    PelkTweenTargets::RequireWidget(this, cachedWidget)->set_height(value);
}

void PelkTweenHeight::OnUpdate(float factor, bool)
{
    int32_t pixels = 0;
    // With from 10 and to 20, a factor of 0.26 blends to 12.6 and sets 13. A blend that is not
    // finite leaves the height alone, yet the table step below still runs.
    if (PelkTweenTargets::BlendPixels(from, to, factor, pixels))
        set_value(pixels);
    // Comes after the height is written, so the table is asked to work with the new size. The call
    // clears the flag if it finds no table.
    if (repositionTable)
        PelkTweenTargets::RepositionTable(this, repositionTable, table);
}

PelkTweenHeight* PelkTweenHeight::Begin(PelkWidget* widget, float duration, int32_t height)
{
    // Checked first because the widget supplies the object that the tween goes on.
    if (!IsAlive(widget))
        RaiseScriptException(nullptr);
    PelkTweenHeight* tween = BeginOn<PelkTweenHeight>(widget->get_gameObject(), duration);
    if (tween == nullptr)
        return nullptr;
    // Read straight from the widget passed in, without going through cachedWidget, and before the
    // jump below can change the height.
    tween->from = widget->get_height();
    tween->to = height;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenHeight;
using Pelk::PelkWidget;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenHeight, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenHeight::kComponentMenu), FIELD(from),
                    FIELD(to), FIELD(repositionTable), PRIVATE_FIELD(cachedWidget), PRIVATE_FIELD(table),
                    METHOD(get_value), METHOD(set_value), METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias),
                    VIRTUAL_METHOD(OnUpdate), VIRTUAL_METHOD(SetStartToCurrentValue),
                    VIRTUAL_METHOD(SetEndToCurrentValue), METHOD(SetCurrentValueToStart),
                    METHOD(SetCurrentValueToEnd),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenHeight, OnUpdate);
