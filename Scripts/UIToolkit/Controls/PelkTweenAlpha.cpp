/*
 * Blends one alpha value and writes it to whichever target the lookup found first. Begin takes the
 * current alpha as the start, and each sample then passes through OnUpdate to set_value. Both
 * accessors run Cache on first use, and from then on the stored target pointers decide where reads
 * and writes go. The search is not repeated, so a target that dies later leaves reads at 1 and
 * writes without effect.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenAlpha.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkTweenAlpha::Cache()
{
    // Set before the search and kept even when nothing is found, so an object without a target is
    // not searched again on each sample.
    cached = true;
    GameObject* go = get_gameObject();
    rect = go->GetComponent<PelkRect>();
    if (IsAlive(rect))
        return;
    spriteRenderer = go->GetComponent<SpriteRenderer>();
    if (IsAlive(spriteRenderer))
        return;
    Renderer* renderer = go->GetComponent<Renderer>();
    if (IsAlive(renderer))
        material = renderer->get_material();
    // True both without a renderer and with one whose material is not alive; the search below the
    // object is the last resort.
    if (!IsAlive(material))
        rect = go->GetComponentInSubtree<PelkRect>();
}

float PelkTweenAlpha::get_value()
{
    if (!cached)
        Cache();
    if (IsAlive(rect))
        return PelkRect::CallGetAlpha(rect);
    if (IsAlive(spriteRenderer))
        return spriteRenderer->get_color().a;
    if (IsAlive(material))
        return material->get_color().a;
    return 1.0f;
}

void PelkTweenAlpha::set_value(float value)
{
    if (!cached)
        Cache();
    // A NaN or infinite blend is dropped here, and the target keeps its last alpha.
    if (!PelkTweenTargets::IsFinite(value))
        return;
    if (IsAlive(rect)) {
        PelkRect::CallSetAlpha(rect, value);
    } else if (IsAlive(spriteRenderer)) {
        // The colour is read, changed and written back whole, so that red, green and blue stay as
        // they are.
        Color c = spriteRenderer->get_color();
        c.a = value;
        spriteRenderer->set_color(c);
    } else if (IsAlive(material)) {
        Color c = material->get_color();
        c.a = value;
        material->set_color(c);
    }
}

// With from 1 and to 0, a factor of 0.25 gives 0.75; a factor of 1.2 is cut to 1 and gives 0.
void PelkTweenAlpha::OnUpdate(float factor, bool) { set_value(from + (to - from) * std::clamp(factor, 0.0f, 1.0f)); }

PelkTweenAlpha* PelkTweenAlpha::Begin(GameObject* go, float duration, float alpha)
{
    PelkTweenAlpha* tween = BeginOn<PelkTweenAlpha>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // Must come before the jump below, which writes the end alpha over the one read here.
    tween->from = tween->get_value();
    tween->to = alpha;
    PelkTweenTargets::JumpToEndWhenInstant(tween, duration);
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenAlpha;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenAlpha, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenAlpha::kComponentMenu), FIELD(from),
                    FIELD(to), PRIVATE_FIELD(cached), PRIVATE_FIELD(rect), PRIVATE_FIELD(spriteRenderer),
                    PRIVATE_FIELD(material), METHOD(get_value), METHOD(set_value), METHOD(get_legacyValueAlias),
                    METHOD(set_legacyValueAlias), VIRTUAL_METHOD(OnUpdate), VIRTUAL_METHOD(SetStartToCurrentValue),
                    VIRTUAL_METHOD(SetEndToCurrentValue),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenAlpha, OnUpdate);
