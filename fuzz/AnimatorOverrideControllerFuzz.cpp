#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/controller/AnimatorOverrideController.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "fuzz/FuzzSupport.h"

// Each input is an override controller's object data (in-memory references).
// It is read twice, into two controllers; each stored reference then picks a
// fixed object: the base names none, the fixed controller, the controller
// itself or the other one (bases that loop), each clip reference one of the
// fixed clips or none. Both are awakened, their clip lists and bindings
// asked for, a clip and the base changed, the bindings built again and the
// controllers written back. With ORVANE_FUZZ_SEEDS set, override controllers
// over the fixed ones are written into that folder first, as seeds.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

template <class T>
T* Create(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// The clips and the controller every input plays over. Made once, kept for
// the process.
struct Fixed {
    std::vector<AnimationClip*> clips;
    AnimatorController* controller = nullptr;
};

const Fixed& Fixtures()
{
    static const Fixed fixed = [] {
        Fixed made;
        AnimationClipDescription legacy = EveryKindClipDescription(false);
        legacy.hasMuscleClip = false;
        const AnimationClipDescription descriptions[] = {EveryKindClipDescription(false),
                                                         EveryKindClipDescription(true), legacy,
                                                         AnimationClipDescription{}};
        for (const AnimationClipDescription& description : descriptions) {
            auto* clip = Create<AnimationClip>(ClassIDs::AnimationClip);
            DescribeAnimationClip(*clip, description);
            made.clips.push_back(clip);
        }
        made.controller = Create<AnimatorController>(ClassIDs::AnimatorController);
        DescribeAnimatorController(*made.controller, EveryPartControllerDescription(made.clips));
        made.controller->OnAwake(0);
        return made;
    }();
    return fixed;
}

PPtr<AnimationClip> PickClip(const PPtr<AnimationClip>& stored)
{
    const std::vector<AnimationClip*>& clips = Fixtures().clips;
    const auto id = static_cast<uint32_t>(stored.GetInstanceID());
    return id == 0 ? PPtr<AnimationClip>() : PPtr<AnimationClip>(clips[id % clips.size()]);
}

// The stored references made into fixed objects; `other` is the second
// controller of the input.
void PickReferences(AnimatorOverrideController& controller, AnimatorOverrideController& other)
{
    const auto base = static_cast<uint32_t>(controller.GetStoredBase().GetInstanceID());
    RuntimeAnimatorController* const bases[] = {nullptr, Fixtures().controller, &controller, &other};
    controller.SetBaseController(base == 0 ? nullptr : bases[base % 4]);
    for (AnimationClipOverride& record : controller.GetClipOverrides()) {
        record.m_OriginalClip = PickClip(record.m_OriginalClip);
        record.m_OverrideClip = PickClip(record.m_OverrideClip);
    }
}

// Stored reference values that pick the given base and clips above.
std::vector<uint8_t> Seed(uint32_t base, const std::vector<std::pair<uint32_t, uint32_t>>& table)
{
    auto* controller = Create<AnimatorOverrideController>(ClassIDs::AnimatorOverrideController);
    controller->SetName("override");
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Unresolved ids as stored: the picks above read them.
    auto& clips = controller->GetClipOverrides();
    for (auto [original, replacement] : table)
        clips.push_back({PPtr<AnimationClip>(static_cast<InstanceID>(original)),
                         PPtr<AnimationClip>(static_cast<InstanceID>(replacement))});
    WriteObjectToBytes(*controller, bytes, 0);
    std::vector<uint8_t> seed(bytes.begin(), bytes.end());
    // The base goes in by hand: setting it would resolve it.
    const size_t baseOffset = seed.size() - 4 - 16 * table.size() - 8;
    seed[baseOffset] = static_cast<uint8_t>(base);
    DestroyObjectAndFree(controller);
    return seed;
}

std::vector<std::vector<uint8_t>> OverrideSeeds()
{
    return {Seed(0, {}), Seed(1, {{4, 1}, {2, 3}}), Seed(1, {{4, 0}, {4, 2}, {8, 1}}), Seed(2, {{4, 1}}),
            Seed(3, {{1, 2}}), Seed(5, {{4, 5}, {1, 1}})};
}

void Exercise(AnimatorOverrideController& controller)
{
    controller.CheckConsistency();
    controller.OnAwake(0);
    (void)controller.GetAnimationClips();
    (void)controller.GetAnimationClipsToRegister();
    (void)controller.StringFromID(1);
    controller.GetAnimationSetBindings();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    StartFuzzObjectRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteFuzzSeeds(seeds, OverrideSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzObjectRuntime();
    const Fixed& fixed = Fixtures();
    // An allocation exactly as long as the bytes, so a read past them is caught.
    LabeledArray<uint8_t> bytes(data, data + size, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
    auto* first = Create<AnimatorOverrideController>(ClassIDs::AnimatorOverrideController);
    auto* second = Create<AnimatorOverrideController>(ClassIDs::AnimatorOverrideController);
    ReadObjectFromBytes(*first, bytes, 0);
    ReadObjectFromBytes(*second, bytes, 0);
    PickReferences(*first, *second);
    PickReferences(*second, *first);
    Exercise(*first);
    Exercise(*second);
    // A clip changes, then the fixed base: both reach whoever depends on them.
    fixed.clips[0]->OnAwake(0);
    first->GetAnimationSetBindings();
    fixed.controller->OnDidModifyMotion();
    second->GetAnimationSetBindings();
    first->BuildAnimationSetBindings();
    LabeledArray<uint8_t> written{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*first, written, 0);
    DestroyObjectAndFree(second);
    first->GetAnimationSetBindings();
    DestroyObjectAndFree(first);
    return 0;
}
