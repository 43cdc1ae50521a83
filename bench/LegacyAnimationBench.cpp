// Legacy animation blending: 100 components, each with two playing states
// driving the positions of 40 child transforms, advanced and sampled every frame, beside a plain
// loop sampling the same 8,000 curves and storing the values. A frame in the
// steady state must not allocate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "MallocCounter.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/animation/legacy/LegacyAnimationBlender.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "core/objects/ObjectTestSupport.h"

namespace {

// These three counts multiply to the load of 100 * 2 * 40 = 8,000 curves, and changing one makes
// the benchmark names wrong.
constexpr int kComponents = 100;
constexpr int kCurvesPerComponent = 40;
constexpr int kStatesPerComponent = 2;
constexpr double kStep = 1.0 / 60.0;

// Process-wide setup behind a flag, because every scene constructor calls it and the benchmark
// library may run a benchmark function more than once. The message registry is created before the
// class callbacks run and built after them.
void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    StartObjectRuntime(true);
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
    started = true;
}

// Five keys a quarter second apart, from 0 to 1 s, with values derived from the seed so that
// neighbouring curves differ. Seed 1 gives v = 7, 10, 2, 5, 8, the first key being (7, -7, 3.5).
// Seeds 11 apart give equal curves.
AnimationCurveVec3 MakeCurve(int seed)
{
    AnimationCurveVec3 curve;
    for (int key = 0; key < 5; ++key) {
        const float v = static_cast<float>((seed * 7 + key * 3) % 11);
        KeyframeTpl<Vector3f> frame(0.25f * static_cast<float>(key), Vector3f(v, -v, 0.5f * v));
        frame.inSlope = Vector3f(1, 0, -1);
        frame.outSlope = Vector3f(1, 0, -1);
        curve.GetKeys().push_back(frame);
    }
    return curve;
}

// What one component holds for blending.
struct BlendedComponent {
    // Owns the states; list holds the same pointers in the same order, in the form Blend takes.
    std::vector<std::unique_ptr<AnimationState>> states;
    std::vector<AnimationState*> list;
    // The states keep pointers to these elements, so the vector must not grow or be reordered once
    // they are bound.
    std::vector<AnimationCurveVec3> curves;  // per state, kCurvesPerComponent each
    // One game object per bound position, below the component's own.
    GameObject* root = nullptr;
    std::vector<GameObject*> bones;
    // One entry per bone, in bone order. Each holds raw pointers into its transform, so the
    // entries are valid only while the bones live.
    LabeledArray<CurveTarget> targets{LabelAllocator<CurveTarget>(MemoryLabel::DynamicArray)};
    LabeledArray<Transform*> roots{LabelAllocator<Transform*>(MemoryLabel::DynamicArray)};
    LegacyAnimationBlender blender;
};

// Drives the blender directly, without an Animation component: it builds states, curves and
// targets by hand and shares one clip among all states. The clip gets no curves here; the states
// sample those stored in each component.
struct Scene {
    AnimationClip* clip = nullptr;
    std::vector<std::unique_ptr<BlendedComponent>> components;

    Scene()
    {
        StartOnce();
        clip = static_cast<AnimationClip*>(Object::CreateByClassID(ClassIDs::AnimationClip, 0, MemoryLabel::BaseObject,
                                                                    ObjectCreationMode::Register));
        clip->OnAwake(0);
        for (int c = 0; c < kComponents; ++c)
            components.push_back(MakeComponent(c));
    }
    // Releases the states while the clip they were initialised with still exists, then destroys
    // the objects, and the clip last. DestroyObjectChecked is called on the root only, not on each
    // bone.
    ~Scene()
    {
        for (auto& component : components) {
            for (auto& state : component->states)
                state->Release();
            DestroyObjectChecked(component->root, false);
        }
        components.clear();
        DestroyObjectAndFree(clip);
    }

    std::unique_ptr<BlendedComponent> MakeComponent(int c)
    {
        auto component = std::make_unique<BlendedComponent>();
        component->curves.reserve(kStatesPerComponent * kCurvesPerComponent);
        // Curves 0 to 39 belong to state 0 and 40 to 79 to state 1. Component 2 uses the seeds
        // 2000 to 2079.
        for (int i = 0; i < kStatesPerComponent * kCurvesPerComponent; ++i)
            component->curves.push_back(MakeCurve(c * 1000 + i));
        component->root = CreateGameObject("Animated", {"Transform"});
        component->roots.push_back(component->root->GetTransform());
        for (int i = 0; i < kCurvesPerComponent; ++i) {
            GameObject* bone = CreateGameObject("Bone", {"Transform"});
            Transform* transform = bone->GetTransform();
            transform->SetParent(component->root->GetTransform(), SetParentMode::KeepLocal);
            component->bones.push_back(bone);
            CurveTarget target;
            target.targetInstanceID = transform->GetInstanceID();
            target.targetObject = transform;
            // The address of the transform's own stored position, with const cast away so it can
            // be written. Values stored this way bypass the transform's setters, which is why
            // Frame notifies the transforms after blending.
            target.valuePointer = const_cast<Vector3f*>(&transform->GetLocalPosition());
            target.bindWord = MakeCurveBindWord(kCurveLocalPosition, 0, 0);
            component->targets.push_back(target);
        }
        for (int s = 0; s < kStatesPerComponent; ++s) {
            auto state = std::make_unique<AnimationState>();
            state->Init("state", clip, AnimationState::kRepeat, false, 0.0);
            state->SetEnabled(true, 0.0);
            state->SetWeight(1.0f);
            // Layers run against list order: state 0 gets layer 1 and state 1 gets layer 0.
            state->SetLayer(kStatesPerComponent - 1 - s);
            state->AllocateCurves(kCurvesPerComponent);
            // Slot i of each state must match target i. For state 1, slot 3 points to curve 43,
            // which moves bone 3. The slots have to be allocated first.
            for (int i = 0; i < kCurvesPerComponent; ++i)
                state->GetCurves()[i] = &component->curves[static_cast<size_t>(s * kCurvesPerComponent + i)];
            // The raw pointer is taken before the move below, which leaves the local pointer
            // empty.
            component->list.push_back(state.get());
            component->states.push_back(std::move(state));
        }
        return component;
    }

    // Takes an absolute time, not a step. The order matters: times are set first, bound targets
    // checked next, then values are blended and the transforms told. A component that fails the
    // check keeps its new time but is neither blended nor notified.
    void Frame(double time)
    {
        for (auto& component : components) {
            for (AnimationState* state : component->list)
                state->SetTime(time);
            if (!LegacyAnimationBlender::ValidateBoundTargets(component->targets))
                continue;
            component->blender.Blend(component->list, component->targets);
            LegacyAnimationBlender::NotifyAffectedTransforms(component->roots, 1, false);
        }
    }
};

// Runs the scene's frames after a first one that builds what is cached (the
// bindings, slots and masks), counting the allocations of the later ones.
template <class SceneT>
void RunFrames(benchmark::State& state)
{
    // Built outside the timed loop, as is the first frame, so setup costs appear in neither the
    // time nor the allocation count.
    SceneT scene;
    double time = 0.0;
    scene.Frame(time);
    // Read after the warm-up frame, so the difference below covers the later frames only.
    const uint64_t before = t_MallocCalls;
    for (auto _ : state) {
        time += kStep;
        scene.Frame(time);
        benchmark::ClobberMemory();
    }
    // An average, so a rare allocation shows as a fraction: 5 calls in 1000 frames give 0.005. The
    // steady state should give 0.
    state.counters["mallocs per frame"] =
        static_cast<double>(t_MallocCalls - before) / static_cast<double>(state.iterations());
}

void BM_LegacyBlend100x40x2(benchmark::State& state) { RunFrames<Scene>(state); }
BENCHMARK(BM_LegacyBlend100x40x2);

// The same load through the Animation component: each of 100 components
// plays two repeating clips on layers 0 and 1, each moving the 40 bones below
// it; a frame is UpdateAnimation, which advances, binds on the first frame
// and samples.
struct ComponentScene {
    std::vector<AnimationClip*> clips;
    std::vector<GameObject*> roots;
    std::vector<Animation*> animations;

    ComponentScene()
    {
        StartOnce();
        for (int c = 0; c < kComponents; ++c)
            MakeComponent(c);
    }
    // Roots go first, since the Animation components on them refer to the clips.
    ~ComponentScene()
    {
        for (GameObject* root : roots)
            DestroyObjectChecked(root, false);
        for (AnimationClip* clip : clips)
            DestroyObjectAndFree(clip);
    }

    // Curves find their bones by path, so the names "Bone0" to "Bone39" must match those
    // MakeComponent gives the children. The curves are added before OnAwake, and the clip is
    // recorded for the destructor.
    AnimationClip* MakeClip(const char* name, int seed)
    {
        auto* clip = static_cast<AnimationClip*>(Object::CreateByClassID(ClassIDs::AnimationClip, 0,
                                                                         MemoryLabel::BaseObject,
                                                                         ObjectCreationMode::Register));
        clip->SetName(name);
        clip->SetAnimationType(1);
        for (int i = 0; i < kCurvesPerComponent; ++i)
            clip->GetPositionCurves().push_back({CoreString(("Bone" + std::to_string(i)).c_str()), MakeCurve(seed + i)});
        clip->OnAwake(0);
        clips.push_back(clip);
        return clip;
    }

    void MakeComponent(int c)
    {
        GameObject* root = CreateGameObject("Animated", {"Transform"});
        for (int i = 0; i < kCurvesPerComponent; ++i) {
            GameObject* bone = CreateGameObject(("Bone" + std::to_string(i)).c_str(), {"Transform"});
            bone->GetTransform()->SetParent(root->GetTransform(), SetParentMode::KeepLocal);
        }
        auto* animation = static_cast<Animation*>(
            Object::CreateByClassID(ClassIDs::Animation, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        // Playback starts only through the Play calls below, after the layers are set.
        animation->SetPlayAutomatically(false);
        animation->SetWrapMode(AnimationState::kRepeat);
        animation->GetClips().emplace_back(MakeClip("base", c * 1000));
        // The seed offset of 500 keeps the two clips' seed ranges apart: component 1 uses 1000 to
        // 1039 and 1500 to 1539.
        animation->GetClips().emplace_back(MakeClip("over", c * 1000 + 500));
        root->AddComponentInternal(animation);
        animation->OnAwake(0);
        // Must come before the Play calls. With both states on one layer, playing "over" with
        // kStopSameLayer would stop "base" and halve the load.
        animation->GetState("over")->SetLayer(1);
        animation->Play("base", Animation::kStopSameLayer);
        animation->Play("over", Animation::kStopSameLayer);
        roots.push_back(root);
        animations.push_back(animation);
    }

    void Frame(double time)
    {
        for (Animation* animation : animations)
            animation->UpdateAnimation(time);
    }
};

void BM_LegacyAnimationComponents100x40x2(benchmark::State& state) { RunFrames<ComponentScene>(state); }
BENCHMARK(BM_LegacyAnimationComponents100x40x2);

// The same 8,000 curves sampled at the same wrapped times, each value stored.
void BM_BaselineSample8000Curves(benchmark::State& state)
{
    // Used for its curves and states only; Frame is never called, so nothing is blended or written
    // to a transform.
    Scene scene;
    std::vector<Vector3f> out(static_cast<size_t>(kComponents * kStatesPerComponent * kCurvesPerComponent));
    double time = 0.0;
    for (auto _ : state) {
        time += kStep;
        size_t o = 0;
        for (auto& component : scene.components) {
            for (AnimationState* s : component->list)
                s->SetTime(time);
            for (int s = 0; s < kStatesPerComponent; ++s) {
                // Read once per state, as its 40 curves share the time.
                const float at = component->list[static_cast<size_t>(s)]->GetWrappedTime();
                // Values land in component, state, curve order: component 1, state 1, curve 0 goes
                // to 80 + 40 = 120.
                for (int i = 0; i < kCurvesPerComponent; ++i)
                    out[o++] = component->curves[static_cast<size_t>(s * kCurvesPerComponent + i)].SampleClamped(at);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineSample8000Curves);

}  // namespace

BENCHMARK_MAIN();
