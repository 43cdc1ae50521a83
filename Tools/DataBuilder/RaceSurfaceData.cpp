#include "Tools/DataBuilder/RaceSurfaceData.h"

#include <vector>

#include "Runtime/geometry/legacyparticles/EllipsoidParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/ParticleAnimator.h"
#include "Runtime/geometry/legacyparticles/ParticleRenderer.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Car/CarAdvancedAudio.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/Skidmarks.h"
#include "Scripts/Racing/Car/SurfaceEffectsManager.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/RaceLook.h"

namespace RaceData {

namespace {

namespace OE = OrvaneEngine;

// Marks stay for about a lap of the four-car race's sliding.
constexpr int32_t kMarkRing = 2048;
// Over the road (0.03 m above the ground boxes the wheels touch), under the
// kerbs and the painted lines.
constexpr float kMarkLift = 0.045f;

template <class T>
T* ScriptOf(ScriptBehaviour* component)
{
    return component == nullptr ? nullptr : static_cast<T*>(component->GetScriptObject());
}

OE::GameObject* Wrapped(GameObject* go) { return static_cast<OE::GameObject*>(ObjectToScriptWrapper(go)); }

// The strips: a mesh filter without a mesh (the Skidmarks make their own at
// start), drawn blended by the marks' alpha, and the Skidmarks that fill it.
GameObject* SkidMarkStrips(const RaceSceneMakers& scene)
{
    GameObject* strips = scene.node("Skid marks");
    // A runtime may hold a stand-in under the filter's class id (the scene
    // tests do): the filter is only added, never given a mesh.
    auto* filter = static_cast<Component*>(scene.builder.Create(scene.file, ClassIDs::MeshFilter));
    auto* renderer = scene.builder.Create<MeshRenderer>(scene.file, ClassIDs::MeshRenderer);
    Material* paint = scene.look.Trail("Skid marks", {0.05f, 0.05f, 0.05f, 0.85f});
    if (filter == nullptr || renderer == nullptr || paint == nullptr)
        return strips;
    strips->AddComponentInternal(filter);
    strips->AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(paint));
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
    if (auto* marks = ScriptOf<Racing::Skidmarks>(scene.script(strips, "Skidmarks")))
    {
        marks->maxMarks = kMarkRing;
        marks->groundOffset = kMarkLift;
    }
    return strips;
}

// Dust: particles only the wheels emit, growing and fading over their short life.
GameObject* SkidDust(const RaceSceneMakers& scene)
{
    GameObject* dust = scene.node("Skid dust");
    auto* emitter = scene.builder.Create<EllipsoidParticleEmitter>(scene.file, ClassIDs::EllipsoidParticleEmitter);
    auto* animator = scene.builder.Create<ParticleAnimator>(scene.file, ClassIDs::ParticleAnimator);
    auto* renderer = scene.builder.Create<ParticleRenderer>(scene.file, ClassIDs::ParticleRenderer);
    Material* paint = scene.look.Puff("Skid dust", {0.78f, 0.72f, 0.62f, 1});
    if (emitter == nullptr || animator == nullptr || renderer == nullptr || paint == nullptr)
        return dust;
    dust->AddComponentInternal(emitter);
    dust->AddComponentInternal(animator);
    dust->AddComponentInternal(renderer);
    emitter->Ellipsoid() = Vector3f(0, 0, 0);
    ParticleEmitterSettings& emission = emitter->GetSettings();
    emission.emit = false;
    emission.minSize = 0.4f;
    emission.maxSize = 0.8f;
    emission.minEnergy = 0.6f;
    emission.maxEnergy = 1.2f;
    emission.useWorldSpace = true;
    ParticleAnimatorSettings& life = animator->GetSettings();
    const uint8_t alphas[5] = {90, 70, 45, 20, 0};
    for (int i = 0; i < 5; ++i)
        life.colorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
    life.sizeGrow = 1.5f;
    life.damping = 0.5f;
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(paint));
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
    return dust;
}

// The script objects of class T among the nodes' components, in order.
template <class T>
std::vector<T*> ScriptsAmong(const std::vector<GameObject*>& nodes)
{
    ScriptClass* wanted = ScriptClassOf<T*>();
    std::vector<T*> found;
    for (GameObject* go : nodes)
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            auto* component = dynamic_cast<ScriptBehaviour*>(go->GetComponentAtIndex(i));
            ScriptObject* script = component != nullptr ? component->GetScriptObject() : nullptr;
            if (script != nullptr && script->GetClass() == wanted)
                found.push_back(static_cast<T*>(script));
        }
    return found;
}

// The road and skid sounds the cars' audio was given, or none.
struct SurfaceSounds {
    OE::AudioClip* roll = nullptr;
    OE::AudioClip* skid = nullptr;
};

// With the surface table a car hands its audio the current surface's sounds,
// so the table carries the ones the audio came with.
SurfaceSounds CarSounds(const std::vector<GameObject*>& nodes)
{
    const std::vector<Racing::CarAdvancedAudio*> audio = ScriptsAmong<Racing::CarAdvancedAudio>(nodes);
    return audio.empty() ? SurfaceSounds{} : SurfaceSounds{audio.front()->roadClip, audio.front()->skidClip};
}

// Skid marks and dust wherever a wheel slips more than the default marks ask.
Racing::SurfaceEffectEntry* Entry(const char* label, GameObject* strips, GameObject* dust, const SurfaceSounds& sounds)
{
    auto* entry = Racing::NewConstructed<Racing::SurfaceEffectEntry>();
    entry->label = ScriptString::NewUtf8(label);
    entry->skidmarksObject = Wrapped(strips);
    entry->skidParticles = Wrapped(dust);
    entry->skidThreshold = 0.15f;
    entry->rollSound = sounds.roll;
    entry->skidSound = sounds.skid;
    return entry;
}

void UseSurfacesInEveryCar(const std::vector<GameObject*>& nodes)
{
    for (Racing::CarSetup* setup : ScriptsAmong<Racing::CarSetup>(nodes))
        setup->useSurfaceEffects = true;
}

}  // namespace

void AddGroundSurfaces(const RaceSceneMakers& scene)
{
    GameObject* strips = SkidMarkStrips(scene);
    GameObject* dust = SkidDust(scene);
    GameObject* host = scene.node(Racing::CarSetup::kSurfaceEffectsObjectName);
    auto* table = ScriptOf<Racing::SurfaceEffectsManager>(scene.script(host, "SurfaceEffectsManager"));
    if (table == nullptr)
        return;
    const SurfaceSounds sounds = CarSounds(scene.nodes);
    table->defaultSurface = Entry("Ground", strips, dust, sounds);
    // The track's ground boxes carry no texture: their entry is keyed by none.
    table->surfaces = NewScriptObject<System::Collections::Generic::List<Racing::SurfaceEffectEntry*>>();
    table->surfaces->Add(Entry("Track", strips, dust, sounds));
    UseSurfacesInEveryCar(scene.nodes);
}

}  // namespace RaceData
