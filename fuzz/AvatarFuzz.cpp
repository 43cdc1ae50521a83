#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Tools/DataBuilder/AvatarBuilder.h"
#include "fuzz/FuzzSupport.h"

// Each input is an avatar's object data (in-memory references). The avatar
// is read, checked for consistency, awakened and written again. With
// ORVANE_FUZZ_SEEDS set, avatars the data builder describes are written
// into that folder first, as seeds.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

Avatar* CreateAvatar()
{
    return static_cast<Avatar*>(
        Object::CreateByClassID(ClassIDs::Avatar, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

std::vector<uint8_t> Written(Avatar& avatar)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(avatar, bytes, 0);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Seed(const AvatarDescription& description, const char* name, bool dropHumanMap)
{
    Avatar* avatar = CreateAvatar();
    avatar->SetName(name);
    std::vector<uint8_t> seed;
    if (DescribeAvatar(*avatar, description)) {
        // Stored without the human map, which the consistency check rebuilds.
        if (dropHumanMap)
            avatar->GetAvatarConstant()->m_HumanSkeletonIndexCount = 0;
        seed = Written(*avatar);
    }
    DestroyObjectAndFree(avatar);
    return seed;
}

std::vector<std::vector<uint8_t>> AvatarSeeds()
{
    return {
        Seed(AvatarDescription{}, "empty", false),
        Seed(GenericAvatarDescription(), "generic", false),
        Seed(HumanoidAvatarDescription(), "humanoid", false),
        Seed(HumanoidAvatarDescription(), "unmapped", true),
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleLogHook(&SwallowConsole);
    StartFuzzObjectRuntime();
    if (const char* seeds = std::getenv("ORVANE_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0')
        WriteFuzzSeeds(seeds, AvatarSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzObjectRuntime();
    // An allocation exactly as long as the bytes, so a read past them is caught.
    LabeledArray<uint8_t> bytes(data, data + size, LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
    Avatar* avatar = CreateAvatar();
    ReadObjectFromBytes(*avatar, bytes, 0);
    avatar->CheckConsistency();
    avatar->OnAwake(0);
    (void)avatar->IsHuman();
    // Writing walks every array the read constant points to.
    Written(*avatar);
    DestroyObjectAndFree(avatar);
    return 0;
}
