/*
 * Builds and frees the set of sampling memories an animator needs to play its clips. Creation
 * walks the clips once, making a memory for each usable one and tracking the highest curve count,
 * then allocates a single curve buffer of that size for all clips to share. A failure at any step
 * goes through the destroy function.
 */
#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/MuscleClip.h"

namespace gaitwork {

AnimatorClipList* CreateAnimatorClipList(const ClipMuscleConstant* const* clips, uint32_t clipCount,
                                         memory::Allocator& allocator)
{
    auto* list = memory::AllocateZeroedRecord<AnimatorClipList>(allocator, alignof(AnimatorClipList));
    if (list == nullptr)
        return nullptr;
    // Set before any clip memory exists, because cleanup of a half-built list loops up to this
    // count.
    list->m_ClipCount = clipCount;
    bool made = memory::AllocateZeroedArray(list->m_ClipMemories, clipCount, alignof(OffsetPtr<ClipMemory>), allocator);
    uint32_t largest = 0;
    for (uint32_t i = 0; made && i < clipCount; ++i) {
        const ClipMuscleConstant* clip = clips[i];
        // A missing clip is no failure: its slot stays null from the zeroed array.
        if (clip == nullptr || clip->m_Clip.IsNull())
            continue;
        const uint32_t curves = ClipCurveCount(*clip);
        list->m_ClipMemories[i] = CreateClipMemory(*clip->m_Clip, curves, allocator);
        made = !list->m_ClipMemories[i].IsNull();
        // Curve counts of 12, 40 and 7 give a buffer of 40 floats.
        largest = curves > largest ? curves : largest;
    }
    list->m_CurveBufferCount = largest;
    if (!made || !memory::AllocateArray(list->m_CurveBuffer, largest, 0.0f, 16, allocator)) {
        DestroyAnimatorClipList(list, allocator);
        return nullptr;
    }
    return list;
}

void DestroyAnimatorClipList(AnimatorClipList* clips, memory::Allocator& allocator)
{
    if (clips == nullptr)
        return;
    if (OffsetPtr<ClipMemory>* memories = clips->m_ClipMemories.Get()) {
        for (uint32_t i = 0; i < clips->m_ClipCount; ++i)
            DestroyClipMemory(memories[i].Get(), allocator);
    }
    memory::DeallocateArray(clips->m_ClipMemories, allocator);
    memory::DeallocateArray(clips->m_CurveBuffer, allocator);
    allocator.Deallocate(clips);
}

} // namespace gaitwork
