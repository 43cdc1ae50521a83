// Binding a controller's 40 clips of 150 curves each (transforms of a shared
// rig, some constant, and float curves) beside a std::sort of the same 6,000
// bindings in the same key order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace {

// 40 clips of 150 bindings give the 6,000 bindings that both benchmarks work on.
constexpr int kClips = 40;
constexpr int kBindingsPerClip = 150;
constexpr int kBones = 60;

// Shared input of both benchmarks: the clips and the controller feed the binding, the flat list
// feeds the sort. The controller's records live in the arena and are valid only as long as it is.
struct Fixture {
    std::vector<PPtr<AnimationClip>> clips;
    std::vector<GenericBinding> bindings;  // every clip's, in clip order
    gaitwork::memory::ChainedAllocator arena{4096};
    gaitwork::ControllerConstant* controller = nullptr;
};

GenericBinding Binding(uint32_t path, uint32_t attribute, uint16_t classID)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = classID;
    return binding;
}

// Each clip animates 30 bones of the rig (position, rotation, scale), holds
// 10 more constant, and drives 30 float properties of a pool of 60.
AnimationClip* MakeClip(std::mt19937& engine, std::vector<GenericBinding>& all)
{
    std::vector<uint32_t> bones(kBones);
    for (int b = 0; b < kBones; ++b)
        bones[b] = 0x9E3779B9u * static_cast<uint32_t>(b + 1);
    std::shuffle(bones.begin(), bones.end(), engine);
    AnimationClipDescription description;
    description.hasMuscleClip = true;
    MuscleClipDescription& muscle = description.muscleClip;
    std::vector<GenericBinding> constant;
    // Bones 0 to 29 give 30 + 30 + 10 = 70 animated bindings, and bones 30 to 39 give 10 + 10 + 4
    // = 24 constant ones, 94 together.
    for (int b = 0; b < 40; ++b) {
        const bool animated = b < 30;
        for (uint32_t attribute : {1u, 2u, 3u}) {
            if (attribute == 3 && b % 3 != 0)
                continue;  // about a third of the bones scale
            const GenericBinding binding = Binding(bones[b], attribute, 4);
            const uint32_t width = TransformBindingFloatCount(attribute);
            if (animated) {
                muscle.bindings.push_back(binding);
                // A binding stands for one curve per float of its value, so the curve lists grow
                // by its width and not by one.
                for (uint32_t lane = 0; lane < width; ++lane)
                    muscle.denseCurves.push_back({0.0f, 1.0f});
            } else {
                constant.push_back(binding);
                for (uint32_t lane = 0; lane < width; ++lane)
                    muscle.constantCurves.push_back(static_cast<float>(b));
            }
        }
    }
    std::uniform_int_distribution<uint32_t> property(0, 59);
    // Fills the clip up to 150, which takes 56 bindings after the 94 above. Path and attribute are
    // drawn separately from 60 values each, so clips share some of these properties and differ in
    // others.
    while (muscle.bindings.size() + constant.size() < kBindingsPerClip) {
        muscle.bindings.push_back(Binding(1000 + property(engine), 7 + property(engine), 114));
        muscle.denseCurves.push_back({0.0f, 1.0f});
    }
    // The constant bindings go last, after everything that has dense curves, so the bindings keep
    // the order of the dense curves followed by the constant ones.
    muscle.bindings.insert(muscle.bindings.end(), constant.begin(), constant.end());
    muscle.bindings.resize(kBindingsPerClip);
    all.insert(all.end(), muscle.bindings.begin(), muscle.bindings.end());
    auto* clip = static_cast<AnimationClip*>(
        Object::CreateByClassID(ClassIDs::AnimationClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    clip->SetName("bench");
    DescribeAnimationClip(*clip, description);
    return clip;
}

Fixture& TheFixture()
{
    // Made on first use and never deleted, so the references handed out stay valid until the
    // process ends and neither benchmark times the building.
    static Fixture* fixture = [] {
        StartDataBuilderRuntime();
        auto* made = new Fixture;
        std::mt19937 engine(11);
        for (int c = 0; c < kClips; ++c)
            made->clips.emplace_back(MakeClip(engine, made->bindings));
        // A minimal controller made by hand: one layer, and no state machine for it to refer to.
        made->controller = gaitwork::memory::AllocateZeroedRecord<gaitwork::ControllerConstant>(made->arena, 8);
        made->controller->m_LayerCount = 1;
        auto* layers = static_cast<gaitwork::OffsetPtr<gaitwork::LayerConstant>*>(
            made->arena.Allocate(sizeof(gaitwork::OffsetPtr<gaitwork::LayerConstant>), 8));
        // The arena returns raw memory, so the pointer object has to be constructed in place
        // before Set is called on it.
        new (layers) gaitwork::OffsetPtr<gaitwork::LayerConstant>();
        gaitwork::LayerConstant* layer = gaitwork::InitLayerConstant(made->arena, 8);
        layer->m_StateMachineIndex = gaitwork::kLayerNoStateMachine;
        layers->Set(layer);
        made->controller->m_LayerArray.Set(layers);
        return made;
    }();
    return *fixture;
}

void BM_CreateAnimationSetBindings40x150(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    // Separate from the fixture's arena, because it is reset in each iteration and the controller
    // must survive that.
    gaitwork::memory::ChainedAllocator arena(64 * 1024);
    for (auto _ : state) {
        AnimationSetBindings* bindings = CreateAnimationSetBindings(fixture.controller, fixture.clips, arena);
        benchmark::DoNotOptimize(bindings);
        // Discards the bindings just made, so the next iteration starts from an empty arena and
        // memory does not pile up over the run.
        arena.Reset();
    }
}
BENCHMARK(BM_CreateAnimationSetBindings40x150);

void BM_BaselineSort6000Bindings(benchmark::State& state)
{
    const Fixture& fixture = TheFixture();
    std::vector<GenericBinding> sorted;
    for (auto _ : state) {
        // Sorting an already sorted list would be a different job, so the clip order is restored
        // each time. The copy is part of the measured time; after the first iteration it reuses
        // the vector's storage.
        sorted = fixture.bindings;
        std::sort(sorted.begin(), sorted.end(), AnimationSetBindingLess);
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_BaselineSort6000Bindings);

} // namespace

BENCHMARK_MAIN();
