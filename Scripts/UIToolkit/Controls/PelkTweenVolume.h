#pragma once

#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

// Tweens the volume of the audio source on its object, switching the
// source on while its volume is above 0.01 and off otherwise. The blend is
// not clamped: a curve above 1 carries it past `to`. Without a source the
// value reads 0, writes do nothing, and every lookup that finds none logs
// kNoSourceText (naming the object) and disables the tween.
class PelkTweenVolume : public PelkTweener {
public:
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Volume";
    static constexpr const char* kNoSourceText = "Pelk tween volume: no audio source to tween on ";

    float from = 1.0f;
    float to = 1.0f;

    float get_value();
    void set_value(float value);
    // Obsolete (kValueAliasObsolete): value.
    float get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(float value) { set_value(value); }

    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value(); }
    void SetEndToCurrentValue() { to = get_value(); }

    // The group-0 volume tween of go restarted from the current volume to
    // targetVolume. Unlike the other tweens a duration of 0 or below does
    // not jump at once: the tween ends, and notifies, on its next step.
    static PelkTweenVolume* Begin(OrvaneEngine::GameObject* go, float duration, float targetVolume);

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::AudioSource* FindSource();

    OrvaneEngine::AudioSource* cachedSource = nullptr;
};

}  // namespace Pelk
