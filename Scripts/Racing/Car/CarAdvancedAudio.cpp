/*
 * Gives a car its sounds by steering a set of looping and one-shot audio sources from engine
 * speed, throttle, road speed and wheel slip. Start creates the sources and deals the engine
 * layers out between two of them. Each Update picks one or two layers for the current rpm, works
 * out pitch and volume in the slots, cross-fades them and only then writes them to the sources.
 * The skid volume is set separately in LateUpdate, while blow-off, gear-shift and backfire sounds
 * start only when their Play methods are called.
 */
#include "Scripts/Racing/Car/CarAdvancedAudio.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "Scripts/Racing/Car/CarEngine.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::AudioClip;
using OrvaneEngine::AudioSource;

// The volume of the engine sources while the race scene is not running.
constexpr float kPausedScale = 0.3f;

// The curve at t; a missing curve gives `fallback`.
float Evaluate(OrvaneEngine::AnimationCurve* curve, float t, float fallback)
{
    // The fallback lets a layer work without curves: pitch and fade then follow their input in a
    // straight line, and the throttle volume becomes 1.
    return curve == nullptr ? fallback : curve->Evaluate(t);
}

// Set only when it changes: every frame sets each source's mute, and a set
// source applies all of its state to its channels again.
void SetMute(AudioSource* source, bool mute)
{
    if (Exists(source) && source->get_mute() != mute)
        source->set_mute(mute);
}

// Keeps a running loop going when this is called on every frame. The source must not be null;
// callers check it first.
void PlayUnlessPlaying(AudioSource* source)
{
    if (!source->get_isPlaying())
        source->Play();
}

// Puts the clip on the source unless it is already there (putting it again
// would restart it).
void UseClip(AudioSource* source, AudioClip* clip)
{
    if (source->get_clip() != clip)
        source->set_clip(clip);
}

// Whether the race scene is running. A race without the front end's scene
// controller is never paused.
bool SceneRunning()
{
    FrontEnd::RaceSceneController* scene = FrontEnd::RaceSceneController::get_Instance();
    return !Exists(scene) || scene->mode == FrontEnd::RaceSceneController::kRunning;
}

}  // namespace

void EngineSoundSlot::ApplySlot(float scale)
{
    // An empty slot leaves its source untouched, so silencing the unused voice is the job of
    // ChooseLayers, not of this method.
    if (layer == nullptr || !Exists(layer->source))
        return;
    layer->source->set_volume(scale * volume);
    layer->source->set_pitch(pitch);
}

AudioSource* CarAdvancedAudio::NewChildSource(OrvaneEngine::Transform* parent, const char* name)
{
    OrvaneEngine::GameObject* child = OrvaneEngine::GameObject::New(ScriptString::NewUtf8(name));
    OrvaneEngine::Transform* transform = child->get_transform();
    transform->set_parent(parent);
    // Local position and rotation are relative to the parent, so they are reset after the child is
    // attached; this puts the sound at the car itself.
    transform->set_localPosition(OrvaneEngine::Vector3(0.0f, 0.0f, 0.0f));
    transform->set_localRotation(OrvaneEngine::Quaternion::get_identityRotation());
    return child->AddComponent<AudioSource>();
}

namespace {

// A sound child of the car with the source's loop, volume, clip and minimum distance.
AudioSource* SoundChild(OrvaneEngine::Transform* car, const char* name, bool loop, float volume, AudioClip* clip,
                        float minDistance)
{
    AudioSource* source = CarAdvancedAudio::NewChildSource(car, name);
    // Nothing is heard from a new source until some method calls Play on it.
    source->set_playOnAwake(false);
    source->set_loop(loop);
    source->set_volume(volume);
    source->set_clip(clip);
    source->set_minDistance(minDistance);
    return source;
}

}  // namespace

void CarAdvancedAudio::Start()
{
    engine = ScriptCasts::StrictCast<CarEngine>(GetComponent(ScriptCasts::TypeOf<CarEngine>()));
    setup = ScriptCasts::StrictCast<CarSetup>(GetComponent(ScriptCasts::TypeOf<CarSetup>()));
    // Must run before the layers are dealt out below, because they take the two engine sources it
    // creates.
    CreateSources();
    const int32_t count = CountOf(layers);
    // Neighbouring layers land on different sources (0 on A, 1 on B, 2 on A), so two layers that
    // overlap in rpm can sound together. Only neighbours may be cross-faded: layers 0 and 2 share
    // a source.
    for (int32_t i = 0; i < count; ++i)
        if (EngineSoundLayer* layer = At(layers, i))
            layer->source = i % 2 == 0 ? engineSourceA : engineSourceB;
    slots = Array<EngineSoundSlot*>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*slots)[static_cast<uintptr_t>(i)] = NewConstructed<EngineSoundSlot>();
    for (AudioSource* source : {engineSourceA, engineSourceB})
    {
        source->set_loop(true);
        // Replaces the volume of 1 given at creation, so the engine is silent until a slot is
        // first applied.
        source->set_volume(0.0f);
    }
    WarnOfMissingClips();
}

void CarAdvancedAudio::CreateSources()
{
    OrvaneEngine::Transform* car = get_transform();
    engineSourceA = SoundChild(car, kEngineSourceAName, true, 1.0f, nullptr, 2.0f);
    engineSourceB = SoundChild(car, kEngineSourceBName, true, 1.0f, nullptr, 2.0f);
    // Optional sounds get a source only when their clip is set, so their methods test the source
    // for existence before using it.
    if (Exists(blowOffBigClip))
        blowOffSource = SoundChild(car, kBlowOffSourceName, false, 1.0f, nullptr, 1.5f);
    if (Exists(highSpeedClip))
    {
        highSpeedSource = SoundChild(car, kHighSpeedSourceName, true, 0.0f, highSpeedClip, 1.5f);
        highSpeedSource->set_pitch(0.0f);
        // Runs silently from the start; later updates only unmute it and adjust volume and pitch.
        highSpeedSource->Play();
    }
    skidSource = SoundChild(car, kSkidSourceName, true, 0.0f, skidClip, 1.2f);
    // Already looping at volume 0, so UpdateSkidVolume can bring the sound in by volume alone.
    skidSource->Play();
    // One of the two clips is enough to create the source, although PlayBackfire asks for both.
    if (Exists(backfireSmallClip) || Exists(backfireBigClip))
        backfireSource = SoundChild(car, kBackfireSourceName, false, 1.0f, backfireSmallClip, 2.5f);
    roadSource = SoundChild(car, kRoadSourceName, true, 0.0f, roadClip, 2.0f);
    roadSource->set_pitch(1.0f);
    if (Exists(gearShiftClip))
        gearShiftSource = SoundChild(car, kGearShiftSourceName, false, 1.0f, nullptr, 2.0f);
}

// Gathers every gap into one list before logging, so a car gives a single warning, for example
// "skid, engine layer 2". Layer numbers count from 0, and a layer is listed when it lacks either
// its on or its off clip.
void CarAdvancedAudio::WarnOfMissingClips()
{
    const std::pair<const char*, AudioClip*> clips[] = {
        {"blow-off (big)", blowOffBigClip}, {"blow-off (small)", blowOffSmallClip},
        {"skid", skidClip},                 {"high speed", highSpeedClip},
        {"road", roadClip},                 {"backfire (small)", backfireSmallClip},
        {"backfire (big)", backfireBigClip}, {"gear shift", gearShiftClip}};
    std::string missing;
    for (const auto& [what, clip] : clips)
        if (!Exists(clip))
            missing += (missing.empty() ? "" : ", ") + std::string(what);
    const int32_t count = CountOf(layers);
    for (int32_t i = 0; i < count; ++i)
    {
        EngineSoundLayer* layer = (*layers)[static_cast<uintptr_t>(i)];
        if (layer == nullptr || !Exists(layer->onClip) || !Exists(layer->offClip))
            missing += (missing.empty() ? "" : ", ") + std::string("engine layer ") + std::to_string(i);
    }
    if (!missing.empty())
        LogWarning("The car \"" + Utf8(get_gameObject()->get_name()) + "\" has no sound clip for: " + missing +
                   "; those sounds stay silent");
}

float CarAdvancedAudio::SceneScale() { return SceneRunning() ? 1.0f : kPausedScale; }

void CarAdvancedAudio::MuteEngine(bool mute)
{
    SetMute(engineSourceA, mute);
    SetMute(engineSourceB, mute);
}

void CarAdvancedAudio::Update()
{
    // Both components are required before any sound is touched, so a car without its engine or
    // setup fails here and not halfway through the slots.
    CarEngine* car = Required(engine);
    Required(setup);
    const bool effectsOn = FrontEnd::SoundManager::get_Instance()->AreEffectsOn();
    const bool running = SceneRunning();
    const float scale = SceneScale();
    if (effectsOn && running)
    {
        MuteEngine(false);
        throttle = car->throttle;
        rpm = car->rpm;
        // The order matters: DriveSlot needs the chosen layer, CrossFade scales the volume
        // DriveSlot has just written, and ApplySlot passes the finished values to the sources.
        ChooseLayers();
        EngineSoundSlot* first = At(slots, 0);
        EngineSoundSlot* second = At(slots, 1);
        DriveSlot(first);
        DriveSlot(second);
        CrossFade();
        first->ApplySlot(scale);
        second->ApplySlot(scale);
    }
    else
        MuteEngine(true);
    if (!Exists(highSpeedClip))
        return;
    if (effectsOn && running)
    {
        UpdateHighSpeedSound(scale);
        UpdateRoadSound(scale);
    }
    else
    {
        SetMute(highSpeedSource, true);
        SetMute(roadSource, true);
    }
}

// Takes the first layer whose band holds rpm, and the one after it as second voice if its band has
// begun too. With bands 800-3000 and 2500-5000, rpm 2700 selects both; at 3000 the first band has
// ended, so the second layer plays alone. Layers must therefore be listed by rising rpm, with
// overlaps only between neighbours. When no band holds rpm, the slots keep their previous layers.
void CarAdvancedAudio::ChooseLayers()
{
    const int32_t count = CountOf(layers);
    for (int32_t i = 0; i < count; ++i)
    {
        EngineSoundLayer* layer = Required(At(layers, i));
        if (!(layer->minRpm <= rpm && rpm < layer->maxRpm))
            continue;
        EngineSoundSlot* first = At(slots, 0);
        EngineSoundSlot* second = At(slots, 1);
        EngineSoundLayer* next = i + 1 < count ? Required(At(layers, i + 1)) : nullptr;
        first->layer = layer;
        if (next != nullptr && rpm >= next->minRpm)
        {
            second->layer = next;
            SetMute(layer->source, false);
            SetMute(next->source, false);
        }
        else
        {
            // Clears the layer left from an earlier overlap; otherwise CrossFade would go on
            // fading against it.
            second->layer = nullptr;
            // The source this layer does not use may still be looping its former neighbour, so it
            // is muted.
            AudioSource* other = layer->source == engineSourceA ? engineSourceB : engineSourceA;
            if (Exists(other) && other->get_isPlaying())
            {
                SetMute(other, true);
                SetMute(layer->source, false);
            }
        }
        return;
    }
}

void CarAdvancedAudio::DriveSlot(EngineSoundSlot* slot)
{
    EngineSoundLayer* layer = slot->layer;
    if (layer == nullptr)
        return;
    const float band = layer->maxRpm - layer->minRpm;
    // Keeps pitch inside the layer's range when rpm has left the band but the slot still holds the
    // layer. The min and max calls order the bounds, since std::clamp is undefined when the lower
    // bound exceeds the upper.
    const float q = std::clamp(rpm, std::min(layer->minRpm, layer->maxRpm), std::max(layer->minRpm, layer->maxRpm));
    // For a band of 1000-3000, rpm 2500 gives 0.75; with pitches 0.5 to 1.5 and no curve the
    // slot's pitch is 1.25. An empty band gives 0 and avoids a division by zero.
    const float t = band > 0.0f ? (q - layer->minRpm) / band : 0.0f;
    slot->pitch = layer->minPitch + (layer->maxPitch - layer->minPitch) * Evaluate(layer->pitchCurve, t, t);
    const bool on = throttle > 0.0f;
    const float maxRpm = Required(Required(setup)->engineSettings)->maxRPM;
    // Volume depends on rpm against the car's own maximum, not on the layer's band, so both slots
    // get the same value before the cross-fade.
    const float share = maxRpm > 0.0f ? rpm / maxRpm : 0.0f;
    slot->volume = Evaluate(on ? throttleOnVolume : throttleOffVolume, share, 1.0f);
    AudioSource* source = layer->source;
    if (!Exists(source))
        return;
    UseClip(source, on ? layer->onClip : layer->offClip);
    // Comes after the clip is chosen, so the source is started if the switch between on and off
    // clips left it stopped.
    PlayUnlessPlaying(source);
}

// Works only on volumes freshly written by DriveSlot: it multiplies them in place, so a second
// call in the same frame would fade twice.
void CarAdvancedAudio::CrossFade()
{
    EngineSoundSlot* first = At(slots, 0);
    EngineSoundSlot* second = At(slots, 1);
    if (first->layer == nullptr || second->layer == nullptr)
        return;
    EngineSoundLayer* low = first->layer;
    EngineSoundLayer* high = second->layer;
    const float overlap = low->maxRpm - high->minRpm;
    // Position inside the overlap: for bands ending at 3000 and starting at 2500, rpm 2700 gives
    // 200 / 500 = 0.4. Without a curve the lower layer then gets 0.6 and the higher 0.4. If there
    // is no overlap, the change is a hard step.
    const float s = overlap > 0.0f ? (rpm - high->minRpm) / overlap : (rpm >= high->minRpm ? 1.0f : 0.0f);
    // Both shares are read from the lower layer's curve at mirrored points, so one curve shapes
    // the whole transition.
    low->fade = Evaluate(low->fadeCurve, 1.0f - s, 1.0f - s);
    high->fade = Evaluate(low->fadeCurve, s, s);
    first->volume *= low->fade;
    second->volume *= high->fade;
}

void CarAdvancedAudio::UpdateHighSpeedSound(float scale)
{
    if (!Exists(highSpeedSource))
        return;
    const float speed = Required(engine)->speedKmh;
    // Written as a negated comparison so that a speed that is not a number also mutes the sound.
    if (!(speed > kHighSpeedKmh))
    {
        SetMute(highSpeedSource, true);
        return;
    }
    SetMute(highSpeedSource, false);
    highSpeedSource->set_volume(std::max(scale * speed / 170.0f, 0.4f));
    // The pitch reaches its limits at 75 and 225 km/h; at 120 km/h it is 0.8.
    highSpeedSource->set_pitch(std::clamp(speed / 150.0f, 0.5f, 1.5f));
}

void CarAdvancedAudio::UpdateRoadSound(float scale)
{
    if (!Exists(roadSource))
        return;
    const float speed = Required(engine)->speedKmh;
    RaceManager* race = RaceManager::get_Instance();
    if (!(speed > kRoadKmh) || !Exists(roadClip) || !Exists(race) || !race->carAudioEnabled)
    {
        SetMute(roadSource, true);
        return;
    }
    // The ground may have replaced roadClip since the last frame, so the source is brought in line
    // on each update.
    UseClip(roadSource, roadClip);
    SetMute(roadSource, false);
    // At scale 1 the floor of 0.3 holds up to 39 km/h, so slow rolling stays audible; at 65 km/h
    // the volume is 0.5.
    roadSource->set_volume(std::max(scale * speed / 130.0f, 0.3f));
    PlayUnlessPlaying(roadSource);
}

void CarAdvancedAudio::UpdateSkidVolume()
{
    if (!Exists(skidSource))
        return;
    const float slip = std::fabs(Required(engine)->GetAverageSlipVelocity());
    const float volume = FrontEnd::SoundManager::get_Instance()->GetEffectsVolume();
    // With an effects volume of 1, slip up to 1.5 is silent, a slip of 4 gives 0.5 and 6.5 or more
    // gives full volume. The absolute value above makes the direction of the slide irrelevant.
    skidSource->set_volume(std::clamp((slip * 0.2f - 0.3f) * volume, 0.0f, 1.0f));
}

void CarAdvancedAudio::PlayBlowOff(float boost)
{
    if (!Exists(blowOffBigClip) || !Exists(blowOffSmallClip) || !Exists(blowOffSource) ||
        !FrontEnd::SoundManager::get_Instance()->AreEffectsOn())
        return;
    AudioClip* clip = nullptr;
    if (boost > 0.9f)
        clip = blowOffBigClip;
    else if (boost >= 0.5f && boost < 0.9f)
        clip = blowOffSmallClip;
    // A blow-off that is still sounding is left to finish, and the new request is dropped.
    if (clip == nullptr || blowOffSource->get_isPlaying())
        return;
    blowOffSource->set_clip(clip);
    blowOffSource->Play();
}

void CarAdvancedAudio::PlayGearShift()
{
    if (!Exists(gearShiftClip) || !Exists(gearShiftSource) || !FrontEnd::SoundManager::get_Instance()->AreEffectsOn())
        return;
    // There is no check for a sound already playing, so each quick gear change is given its own
    // start.
    gearShiftSource->set_clip(gearShiftClip);
    gearShiftSource->Play();
}

bool CarAdvancedAudio::PlayBackfire(bool big)
{
    if (!Exists(backfireSmallClip) || !Exists(backfireBigClip) || !Exists(backfireSource))
        return false;
    // With effects off the source is muted but still played, so the returned value reports
    // playback in the same way whatever the player's setting.
    SetMute(backfireSource, !FrontEnd::SoundManager::get_Instance()->AreEffectsOn());
    UseClip(backfireSource, big ? backfireBigClip : backfireSmallClip);
    PlayUnlessPlaying(backfireSource);
    // Also true when an earlier backfire is still sounding, not only when this call started one.
    return backfireSource->get_isPlaying();
}

// To be called after skidClip is changed, since the new clip reaches the source only here.
// Loudness stays with UpdateSkidVolume.
void CarAdvancedAudio::RefreshSkidSound()
{
    if (!Exists(skidSource))
        return;
    UseClip(skidSource, skidClip);
    PlayUnlessPlaying(skidSource);
}

}  // namespace Racing

// source is left out of serialization because Start assigns it anew from the layer's position in
// the list.
ORVANE_SCRIPT_CLASS(Racing::EngineSoundLayer, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(offClip), FIELD(onClip), FIELD(maxRpm), FIELD(minRpm), FIELD(fadeCurve), FIELD(fade),
                    FIELD(pitchCurve), FIELD(maxPitch), FIELD(minPitch),
                    FIELD(source, System::NonSerializedAttribute));
ORVANE_SCRIPT_CLASS(Racing::EngineSoundSlot, System::Object, FIELD(pitch), FIELD(volume), FIELD(layer),
                    METHOD(ApplySlot));
// Clips, layers and volume curves are the car's configuration; the fields marked non-serialized
// are looked up or created by Start, or refreshed by Update.
ORVANE_SCRIPT_CLASS(Racing::CarAdvancedAudio, OrvaneEngine::ScriptBehaviour, FIELD(blowOffBigClip),
                    FIELD(blowOffSmallClip), FIELD(skidClip), FIELD(highSpeedClip), FIELD(roadClip),
                    FIELD(backfireSmallClip), FIELD(backfireBigClip), FIELD(gearShiftClip), FIELD(layers),
                    FIELD(throttleOnVolume), FIELD(throttleOffVolume), FIELD(engine, System::NonSerializedAttribute),
                    FIELD(setup, System::NonSerializedAttribute),
                    FIELD(engineSourceA, System::NonSerializedAttribute),
                    FIELD(engineSourceB, System::NonSerializedAttribute),
                    FIELD(blowOffSource, System::NonSerializedAttribute),
                    FIELD(highSpeedSource, System::NonSerializedAttribute),
                    FIELD(skidSource, System::NonSerializedAttribute),
                    FIELD(backfireSource, System::NonSerializedAttribute),
                    FIELD(roadSource, System::NonSerializedAttribute),
                    FIELD(gearShiftSource, System::NonSerializedAttribute),
                    FIELD(slots, System::NonSerializedAttribute), FIELD(throttle, System::NonSerializedAttribute),
                    FIELD(rpm, System::NonSerializedAttribute), METHOD(Start), METHOD(Update), METHOD(LateUpdate),
                    METHOD(UpdateSkidVolume), METHOD(PlayBlowOff), METHOD(PlayGearShift), METHOD(PlayBackfire),
                    METHOD(RefreshSkidSound), METHOD(NewChildSource));
