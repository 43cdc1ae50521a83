#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "fuzz/FuzzSupport.h"

// Each input is an animation clip's object data (in-memory references). The
// clip is read, checked for consistency, awakened, asked for its range and
// walked over its events forward, to its end and wrapping, on a game object
// without scripts. With ORVANE_FUZZ_SEEDS set, clips the data builder
// describes are written into that folder first, as seeds.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

template <class T>
T* Create(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

std::vector<uint8_t> Written(const AnimationClipDescription& description, const char* name)
{
    auto* clip = Create<AnimationClip>(ClassIDs::AnimationClip);
    clip->SetName(name);
    std::vector<uint8_t> seed;
    if (DescribeAnimationClip(*clip, description)) {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*clip, bytes, 0);
        seed.assign(bytes.begin(), bytes.end());
    }
    DestroyObjectAndFree(clip);
    return seed;
}

std::vector<std::vector<uint8_t>> ClipSeeds()
{
    AnimationClipDescription legacy = EveryKindClipDescription(false);
    legacy.hasMuscleClip = false;
    return {
        Written(AnimationClipDescription{}, "c"),
        Written(EveryKindClipDescription(false), "every kind"),
        Written(EveryKindClipDescription(true), "compressed"),
        Written(legacy, "legacy"),
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    StartFuzzObjectRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteFuzzSeeds(seeds, ClipSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzObjectRuntime();
    // An allocation exactly as long as the bytes, so a read past them is caught.
    LabeledArray<uint8_t> bytes(data, data + size, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
    auto* clip = Create<AnimationClip>(ClassIDs::AnimationClip);
    ReadObjectFromBytes(*clip, bytes, 0);
    clip->CheckConsistency();
    clip->OnAwake(0);
    const std::pair<float, float> range = clip->GetRange();
    auto* go = Create<GameObject>(ClassIDs::GameObject);
    go->Reset();
    go->AddComponentInternal(Create<Transform>(ClassIDs::Transform));
    go->OnAwake(4);
    go->Activate();
    if (clip->HasEvents()) {
        Component& target = *go->GetComponentAtIndex(0);
        clip->FireEvents(target, 0.0f, range.second * 0.5f);
        clip->FireEvents(target, range.second * 0.5f, range.second);
        clip->FireEvents(target, range.second * 0.9f, range.second * 0.1f);
    }
    DestroyGameObject(go);
    DestroyObjectAndFree(clip);
    return 0;
}
