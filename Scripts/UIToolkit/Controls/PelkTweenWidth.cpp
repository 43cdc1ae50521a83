/*
 * Drives a widget's width in whole pixels, optionally asking a table to lay itself out again after
 * each sample. Reads and writes resolve the widget through one shared cached lookup, and OnUpdate
 * writes the width before it turns to the table. Begin takes its start from the given widget, then
 * restarts the tween on that widget's object.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenWidth.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

using namespace OrvaneEngine;

namespace Pelk {

int32_t PelkTweenWidth::get_value()
{
    return PelkTweenTargets::RequireWidget(this, cachedWidget)->get_width();
}

void PelkTweenWidth::set_value(int32_t value)
{
    PelkTweenTargets::RequireWidget(this, cachedWidget)->set_width(value);
}

void PelkTweenWidth::OnUpdate(float factor, bool)
{
    int32_t pixels = 0;
    // A blend that is not finite skips only the width write; the table step below still runs.
    if (PelkTweenTargets::BlendPixels(from, to, factor, pixels))
        set_value(pixels);
    // Comes after the write so the table sees the new width. The flag goes by reference because
    // the helper clears it when no table exists, which stops further searches.
    if (repositionTable)
        PelkTweenTargets::RepositionTable(this, repositionTable, table);
}

PelkTweenWidth* PelkTweenWidth::Begin(PelkWidget* widget, float duration, int32_t width)
{
    // Checked first because the widget is dereferenced to reach its object.
    if (!IsAlive(widget))
        RaiseScriptException(nullptr);
    PelkTweenWidth* tween = BeginOn<PelkTweenWidth>(widget->get_gameObject(), duration);
    if (tween == nullptr)
        return nullptr;
    // Set before the jump, which samples immediately. From 120 to 200, a factor of 0.5 writes 160.
    tween->from = widget->get_width();
    tween->to = width;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenWidth;
using Pelk::PelkWidget;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenWidth, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenWidth::kComponentMenu), FIELD(from),
                    FIELD(to), FIELD(repositionTable), PRIVATE_FIELD(cachedWidget), PRIVATE_FIELD(table),
                    METHOD(get_value), METHOD(set_value), METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias),
                    VIRTUAL_METHOD(OnUpdate), VIRTUAL_METHOD(SetStartToCurrentValue),
                    VIRTUAL_METHOD(SetEndToCurrentValue), METHOD(SetCurrentValueToStart),
                    METHOD(SetCurrentValueToEnd),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenWidth, OnUpdate);
