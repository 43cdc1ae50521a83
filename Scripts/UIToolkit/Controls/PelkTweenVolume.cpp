/*
 * Blends a volume and writes it to an audio source that is looked up on demand. Reads and writes
 * both go through FindSource, which caches the source and disables the tween when there is none.
 * After each write OnUpdate reads the volume back to decide whether the source stays enabled.
 * Begin takes the current volume as its start and leaves the first sample to the next step.
 */
#include "Scripts/UIToolkit/Controls/PelkTweenVolume.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/UIToolkit/Controls/PelkTweenTargets.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// A source quieter than this is switched off.
constexpr float kAudibleVolume = 0.01f;

}  // namespace

AudioSource* PelkTweenVolume::FindSource()
{
    if (IsAlive(cachedSource))
        return cachedSource;
    cachedSource = get_gameObject()->GetComponent<AudioSource>();
    if (IsAlive(cachedSource))
        return cachedSource;
    const std::string text = std::string(kNoSourceText) + PelkTools::HierarchyPath(get_gameObject());
    Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
    // Disabling ends the per-frame steps, which would otherwise repeat the lookup and the log on
    // each sample.
    set_enabled(false);
    return nullptr;
}

float PelkTweenVolume::get_value()
{
    AudioSource* source = FindSource();
    return source != nullptr ? source->get_volume() : 0.0f;
}

void PelkTweenVolume::set_value(float value)
{
    AudioSource* source = FindSource();
    if (source != nullptr && PelkTweenTargets::IsFinite(value))
        source->set_volume(value);
}

void PelkTweenVolume::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
    // Uses the cached pointer because a second failed FindSource would log twice in one sample.
    // Fading from 1 to 0, a factor of 0.995 gives 0.005 and switches the source off.
    if (IsAlive(cachedSource))
        cachedSource->set_enabled(cachedSource->get_volume() > kAudibleVolume);
}

PelkTweenVolume* PelkTweenVolume::Begin(GameObject* go, float duration, float targetVolume)
{
    PelkTweenVolume* tween = BeginOn<PelkTweenVolume>(go, duration);
    if (tween == nullptr)
        return nullptr;
    // This read also performs the lookup: without a source it starts from 0 and disables the tween
    // that BeginOn has just enabled, yet the tween is still returned.
    tween->from = tween->get_value();
    tween->to = targetVolume;
    return tween;
}

}  // namespace Pelk

using Pelk::PelkTweenVolume;

ORVANE_SCRIPT_CLASS(Pelk::PelkTweenVolume, Pelk::PelkTweener,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, PelkTweenVolume::kComponentMenu), FIELD(from),
                    FIELD(to), PRIVATE_FIELD(cachedSource), METHOD(get_value), METHOD(set_value),
                    METHOD(get_legacyValueAlias), METHOD(set_legacyValueAlias), VIRTUAL_METHOD(OnUpdate),
                    VIRTUAL_METHOD(SetStartToCurrentValue), VIRTUAL_METHOD(SetEndToCurrentValue),
                    METHOD(Begin));
PELK_NATIVE_BODY(Pelk::PelkTweenVolume, OnUpdate);
