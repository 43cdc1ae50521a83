#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "fuzz/FuzzSupport.h"

// Each input is an animator controller's object data (in-memory references).
// The controller is read, checked for consistency and awakened; its bindings
// are built over clips the data builder describes (each stored clip id picks
// one of them, 0 none), then dropped and built again after a clip change and
// after one of the clips is destroyed, and the controller is written back.
// With ORVANE_FUZZ_SEEDS set, controllers the data builder describes are
// written into that folder first, as seeds.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

template <class T>
T* Create(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// The clips every input plays: animator clips, a legacy clip and one of
// every kind without muscle clip. Made once, kept for the process.
const std::vector<AnimationClip*>& Clips()
{
    static const std::vector<AnimationClip*> clips = [] {
        AnimationClipDescription legacy = EveryKindClipDescription(false);
        legacy.hasMuscleClip = false;
        const AnimationClipDescription descriptions[] = {EveryKindClipDescription(false),
                                                         EveryKindClipDescription(true), legacy,
                                                         AnimationClipDescription{}};
        std::vector<AnimationClip*> made;
        for (const AnimationClipDescription& description : descriptions) {
            auto* clip = Create<AnimationClip>(ClassIDs::AnimationClip);
            DescribeAnimationClip(*clip, description);
            made.push_back(clip);
        }
        return made;
    }();
    return clips;
}

std::vector<uint8_t> Written(const ControllerDescription* description, const char* name)
{
    auto* controller = Create<AnimatorController>(ClassIDs::AnimatorController);
    controller->SetName(name);
    std::vector<uint8_t> seed;
    if (description == nullptr || DescribeAnimatorController(*controller, *description)) {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*controller, bytes, 0);
        seed.assign(bytes.begin(), bytes.end());
    }
    DestroyObjectAndFree(controller);
    return seed;
}

std::vector<std::vector<uint8_t>> ControllerSeeds()
{
    const std::vector<AnimationClip*>& clips = Clips();
    const ControllerDescription every = EveryPartControllerDescription(clips);
    const ControllerDescription missing = EveryPartControllerDescription({clips[0], nullptr, clips[0], clips[2]});
    ControllerDescription baseOnly = every;
    baseOnly.layers.resize(1);
    for (ControllerStateDescription& state : baseOnly.stateMachines[0].states)
        state.motions.resize(std::min<size_t>(state.motions.size(), 1));
    return {Written(nullptr, "empty"), Written(&every, "every part"), Written(&missing, "missing clips"),
            Written(&baseOnly, "base layer only")};
}

// Each stored clip id names one of the fixed clips, or the input's own clip.
void PickClips(AnimatorController& controller, AnimationClip& own)
{
    const std::vector<AnimationClip*>& clips = Clips();
    for (PPtr<AnimationClip>& clip : controller.GetClipList()) {
        const auto id = static_cast<uint32_t>(clip.GetInstanceID());
        const size_t pick = id % (clips.size() + 1);
        clip = id == 0 ? PPtr<AnimationClip>() : PPtr<AnimationClip>(pick < clips.size() ? clips[pick] : &own);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    StartFuzzObjectRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteFuzzSeeds(seeds, ControllerSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzObjectRuntime();
    // An allocation exactly as long as the bytes, so a read past them is caught.
    LabeledArray<uint8_t> bytes(data, data + size, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
    auto* controller = Create<AnimatorController>(ClassIDs::AnimatorController);
    ReadObjectFromBytes(*controller, bytes, 0);
    auto* own = Create<AnimationClip>(ClassIDs::AnimationClip);
    DescribeAnimationClip(*own, EveryKindClipDescription(false));
    PickClips(*controller, *own);
    controller->CheckConsistency();
    controller->OnAwake(0);
    controller->GetAnimationSetBindings();
    for (const auto& [id, name] : controller->GetTableOfStrings())
        (void)controller->StringFromID(id + 1);
    // A clip changes, then one goes while the controller is played.
    Clips()[0]->OnAwake(0);
    controller->GetAnimationSetBindings();
    DestroyObjectAndFree(own);
    controller->GetAnimationSetBindings();
    LabeledArray<uint8_t> written{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*controller, written, 0);
    DestroyObjectAndFree(controller);
    return 0;
}
