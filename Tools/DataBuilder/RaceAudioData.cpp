/*
 * Puts sound, checkpoints and the direction arrow into a race scene that already holds its manager
 * and cars. Add builds the clips once and hands the same set to the race audio and to each car, so
 * they share the clip assets. Script components come from the scene's script maker, and their
 * fields are filled through the bound script objects; where a class is missing, that component's
 * fields are skipped and the rest still goes in. Cars and the manager's object are found by name
 * among the root objects, so they must be made before Add runs.
 */
#include "Tools/DataBuilder/RaceAudioData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioListener.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/Car/CarAdvancedAudio.h"
#include "Scripts/Racing/Race/CheckPointItem.h"
#include "Scripts/Racing/Race/RaceAudioManager.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/RaceSounds.h"
#include "Tools/DataBuilder/RaceTrack.h"

namespace RaceAudioData {

namespace {

namespace OE = OrvaneEngine;

// "Ignore Raycast".
constexpr uint32_t kIgnoreRaycastLayer = 2;
const char* const kMuteKey = "m";

// Script fields hold script-side wrappers, not engine objects, so each clip is converted before it
// is assigned.
OE::AudioClip* Script(AudioClip* clip) { return static_cast<OE::AudioClip*>(ObjectToScriptWrapper(clip)); }

// The cast is unchecked: T has to be the class whose name was given to scene.script. A null
// component gives null, which lets callers test once for a missing class.
template <class T>
T* ScriptObjectOf(ScriptBehaviour* component)
{
    return component == nullptr ? nullptr : static_cast<T*>(component->GetScriptObject());
}

void AddMuteButton(const Scene& scene)
{
    // Looks in the scene's own file; without an input manager there, no button is added.
    auto* input = static_cast<InputManager*>(scene.builder.Find(scene.fileName, ClassIDs::InputManager));
    if (input == nullptr)
        return;
    InputAxis mute(Racing::RaceAudioManager::MuteButtonName);
    // The key is set before push_back, which stores a copy of the axis.
    mute.MakeButton(KeyNameToCode(kMuteKey), 0);
    input->GetAxes().push_back(mute);
}

void AddRaceAudio(const Scene& scene, const RaceSounds::Clips& clips)
{
    if (scene.camera != nullptr)
        scene.camera->AddComponentInternal(
            scene.builder.Create<AudioListener>(scene.fileName, ClassIDs::AudioListener));
    // Set ahead of the early return below, so car audio stays allowed even when the race audio
    // component can't be made.
    scene.manager->carAudioEnabled = true;
    GameObject* host = nullptr;
    // Only root objects count, and with several of that name the last one wins.
    for (GameObject* go : scene.nodes)
        if (go->GetTransform()->GetParent() == nullptr &&
            std::string(go->GetName()) == Racing::RaceNames::RaceManagerObjectName)
            host = go;
    auto* audio = ScriptObjectOf<Racing::RaceAudioManager>(
        host == nullptr ? nullptr : scene.script(host, "RaceAudioManager", "Racing"));
    if (audio == nullptr)
        return;
    audio->countdownClip = Script(clips.countdown);
    audio->startClip = Script(clips.start);
    audio->checkpointClip = Script(clips.checkpoint);
    audio->musicPlaylist = Array<OE::AudioClip*>::New(1);
    (*audio->musicPlaylist)[0] = Script(clips.music);
    // In order: the race draws no random number for its music.
    audio->shuffleMusic = false;
}

void AddCarAudio(const Scene& scene, GameObject* car, const RaceSounds::Clips& clips)
{
    auto* audio = ScriptObjectOf<Racing::CarAdvancedAudio>(scene.script(car, "CarAdvancedAudio", "Racing"));
    if (audio == nullptr)
        return;
    audio->blowOffBigClip = Script(clips.blowOffBig);
    audio->blowOffSmallClip = Script(clips.blowOffSmall);
    audio->skidClip = Script(clips.skid);
    audio->highSpeedClip = Script(clips.highSpeed);
    audio->roadClip = Script(clips.road);
    audio->backfireSmallClip = Script(clips.backfireSmall);
    audio->backfireBigClip = Script(clips.backfireBig);
    audio->gearShiftClip = Script(clips.gearShift);
    // One slot per engine layer, filled in the order of the clips; each slot gets an object of its
    // own.
    audio->layers = Array<Racing::EngineSoundLayer*>::New(static_cast<intptr_t>(clips.engine.size()));
    for (size_t i = 0; i < clips.engine.size(); ++i)
    {
        const RaceSounds::EngineLayer& from = clips.engine[i];
        auto* layer = Racing::NewConstructed<Racing::EngineSoundLayer>();
        layer->onClip = Script(from.onClip);
        layer->offClip = Script(from.offClip);
        layer->minRpm = from.minRpm;
        layer->maxRpm = from.maxRpm;
        layer->minPitch = from.minPitch;
        layer->maxPitch = from.maxPitch;
        (*audio->layers)[i] = layer;
    }
}

void AddCheckpoints(const Scene& scene)
{
    GameObject* container = scene.node("Checkpoints", nullptr);
    for (int i = 0; i < kCheckpoints; ++i)
    {
        const float along = CheckpointDistance(i);
        GameObject* gate = scene.node(std::to_string(i + 1).c_str(), container);
        gate->SetLayer(kIgnoreRaycastLayer);
        const Vector3f heading = RaceTrack::Heading(along);
        // Raised by 1 m, the 3 m high box reaches from 0.5 m below the centre line to 2.5 m above
        // it.
        gate->GetTransform()->SetLocalPosition(RaceTrack::CentreLine(along) + Vector3f(0, 1, 0));
        // Yaw that turns local z along the track, leaving the box's wide x side across the road: a
        // heading of (1, 0, 0) gives atan2(1, 0), a quarter turn.
        gate->GetTransform()->SetLocalRotation(
            QuaternionFromEulerRadians({0, std::atan2(heading.x, heading.z), 0}));
        auto* trigger = scene.builder.Create<BoxCollider>(scene.fileName, ClassIDs::BoxCollider);
        trigger->SetSize({2 * RaceTrack::kHalfWidth, 3, 1});
        trigger->SetIsTrigger(true);
        gate->AddComponentInternal(trigger);
        auto* item = ScriptObjectOf<Racing::CheckPointItem>(scene.script(gate, "CheckPointItem", "Racing"));
        if (item == nullptr)
            continue;
        // Only gate "1" carries the start time; the later ones add just their bonus.
        item->startTime = i == 0 ? kCheckpointStartTime : 0.0f;
        item->bonusTime = kCheckpointBonus;
        // Counts from 1, matching the gate's name.
        item->itemType = i + 1;
    }
    scene.manager->checkpointContainer = static_cast<OE::GameObject*>(ObjectToScriptWrapper(container));
}

// A yellow bar above the player's car, turned towards the next checkpoint
// by the car's register.
void AddArrow(const Scene& scene, GameObject* player)
{
    GameObject* arrow = scene.node(Racing::RaceNames::CheckpointArrowName, player);
    arrow->GetTransform()->SetLocalPosition({0, 1.5f, 0});
    GameObject* bar = scene.node("Arrow bar", arrow);
    // The scale is on the child, so the arrow's own transform stays unscaled; the bar is longest
    // along z, its forward axis.
    bar->GetTransform()->SetLocalScale({0.2f, 0.2f, 1.2f});
    scene.look.AddModel(*bar, *scene.look.Cube(), *scene.look.Paint("Arrow", {1.0f, 0.85f, 0.1f, 1}),
                        RaceLook::Shadow::Receives);
}

// The prefix and a number.
bool IsNumbered(const std::string& name, const std::string& prefix)
{
    // Needs at least one digit and nothing else after the prefix: "Car 12" passes, "Car " and "Car
    // catalogue" fail.
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

float CheckpointDistance(int index)
{
    // Dividing by one more than the count keeps checkpoints off the start line: with 3, index 0
    // lies at 1/4 of the lap and index 2 at 3/4.
    return RaceTrack::Length() * static_cast<float>(index + 1) / (kCheckpoints + 1);
}

void Add(const Scene& scene)
{
    // The steps below write to the manager without testing it again.
    if (scene.manager == nullptr)
        return;
    const RaceSounds::Clips clips = RaceSounds::Build(scene.builder, scene.fileName);
    AddMuteButton(scene);
    AddRaceAudio(scene, clips);
    // The cars are the root objects named "Car <n>" (not, say, the "Car
    // catalogue" of the game's race, which holds no car), the first of them
    // the player's; in the game the player's car is one of the catalogue's
    // "Catalogue car <n>", each of which gets the sounds and the arrow.
    std::vector<GameObject*> cars;
    std::vector<GameObject*> offered;
    // Cars are gathered into lists of their own before any object is made, since scene.nodes is a
    // reference and could change during the loop.
    for (GameObject* go : scene.nodes)
        if (go->GetTransform()->GetParent() == nullptr)
        {
            if (IsNumbered(go->GetName(), "Car "))
                cars.push_back(go);
            else if (IsNumbered(go->GetName(), "Catalogue car "))
                offered.push_back(go);
        }
    for (GameObject* go : cars)
        AddCarAudio(scene, go, clips);
    for (GameObject* go : offered)
        AddCarAudio(scene, go, clips);
    AddCheckpoints(scene);
    // The catalogue is tested first because the game's opponents are also named "Car <n>" and
    // would otherwise get the arrow.
    if (!offered.empty())
        for (GameObject* go : offered)
            AddArrow(scene, go);
    else if (!cars.empty())
        AddArrow(scene, cars.front());
}

}  // namespace RaceAudioData
