/*
 * Blends a colour channel by channel and sends it to a widget, sprite renderer, material or light.
 * Begin records the current colour as the start, OnUpdate computes each blend, and set_value is
 * the one place that writes to the target. Cache picks the target once, on the first read or
 * write, and leaves at most one of the four pointers live. If that target dies later, no new one
 * is looked for.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenColor.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// A light darker than this (red + green + blue) is switched off.
constexpr float kLightOnThreshold = 0.01f;

}  // namespace

void PelkTweenColor::Cache()
{
    // Set first, so that the early returns below and a search that finds nothing also count as
    // done.
    cached = true;
    GameObject* go = get_gameObject();
    widget = go->GetComponent<PelkWidget>();
    if (IsAlive(widget))
        return;
    spriteRenderer = go->GetComponent<SpriteRenderer>();
    if (IsAlive(spriteRenderer))
        return;
    Renderer* renderer = go->GetComponent<Renderer>();
    if (IsAlive(renderer)) {
        material = renderer->get_material();
        // A renderer ends the search with or without a live material, so neither a light nor a
        // widget further down is looked up after it.
        return;
    }
    light = go->GetComponent<Light>();
    // Reached only when the object has no widget, sprite renderer, renderer or light of its own.
    if (!IsAlive(light))
        widget = go->GetComponentInSubtree<PelkWidget>();
}

Color PelkTweenColor::get_value()
{
    if (!cached)
        Cache();
    if (IsAlive(widget))
        return widget->get_color();
    // The material is tested before the sprite renderer here and in set_value, the reverse of
    // Cache; the result is the same because Cache never leaves both set.
    if (IsAlive(material))
        return material->get_color();
    if (IsAlive(spriteRenderer))
        return spriteRenderer->get_color();
    if (IsAlive(light))
        return light->get_color();
    return Color::get_opaqueBlack();
}

void PelkTweenColor::set_value(Color value)
{
    if (!cached)
        Cache();
    // A colour that is not finite is dropped whole, so the target keeps its last colour and a
    // light its on or off state.
    if (!PelkTweenTargets::IsFinite(value))
        return;
    if (IsAlive(widget)) {
        widget->set_color(value);
    } else if (IsAlive(material)) {
        material->set_color(value);
    } else if (IsAlive(spriteRenderer)) {
        spriteRenderer->set_color(value);
    } else if (IsAlive(light)) {
        light->set_color(value);
        // Alpha does not count. A grey of 0.004 per channel sums to 0.012 and keeps the light on,
        // while 0.003 sums to 0.009 and turns it off.
        light->set_enabled(value.r + value.g + value.b > kLightOnThreshold);
    }
}

void PelkTweenColor::OnUpdate(float factor, bool)
{
    // Clamping first keeps both weights within 0 to 1, so no channel leaves the range between its
    // two ends. Red from 0.2 to 0.6 at factor 0.5 gives 0.4.
    const float f = std::clamp(factor, 0.0f, 1.0f);
    const float g = 1.0f - f;
    set_value(Color(from.r * g + to.r * f, from.g * g + to.g * f, from.b * g + to.b * f, from.a * g + to.a * f));
}

PelkTweenColor* PelkTweenColor::Begin(GameObject* go, float duration, Color color)
{
    PelkTweenColor* tween = BeginOn<PelkTweenColor>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Taken before the jump below can replace the current colour with the end colour.
    tween->from = tween->get_value();
    tween->to = color;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenColor;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenColor, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenColor::kComponentMenu), FIELD(from),
                    FIELD(to), PRIVATE_FIELD(cached), PRIVATE_FIELD(widget), PRIVATE_FIELD(spriteRenderer),
                    PRIVATE_FIELD(material), PRIVATE_FIELD(light), METHOD(get_value), METHOD(set_value),
                    METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias), VIRTUAL_METHOD(OnUpdate),
                    VIRTUAL_METHOD(SetStartToCurrentValue), VIRTUAL_METHOD(SetEndToCurrentValue),
                    METHOD(SetCurrentValueToStart), METHOD(SetCurrentValueToEnd),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenColor, OnUpdate);
