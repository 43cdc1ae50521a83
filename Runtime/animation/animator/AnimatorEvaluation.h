#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"
#include "Runtime/scene/GameObject.h"

class Animator;
struct AnimatorBoundBlock;

// What the evaluation steps read beside the bound block, made from the
// controller's animation set and the avatar once per binding: the layer
// step's context (clip, layer and bone bindings), the clip list with its
// sampling memory, and the muscle clips in clip-list order.
struct AnimatorEvaluationData {
    gaitwork::AnimatorEvaluationContext context{};
    gaitwork::AnimatorClipBinding* clipBindings = nullptr;
    gaitwork::AnimatorLayerBinding* layerBindings = nullptr;
    gaitwork::AnimatorBoneBinding* boneBindings = nullptr;
    const gaitwork::ClipMuscleConstant** clips = nullptr;
    uint32_t clipCount = 0;
    gaitwork::ValueArray* defaultValues = nullptr;
    gaitwork::AnimatorClipList* clipList = nullptr;
    // Whether an animator lies above the animator's game object, as found
    // at the hierarchy stamp beside it: both passes ask every frame, and the
    // answer stands while nothing is re-parented, added or removed.
    HierarchyStamp animatorAboveFoundAt{};
    bool animatorAboveKnown = false;
    bool animatorAbove = false;
};

// Null when the block is not bound or an allocation fails (nothing is left
// allocated then).
AnimatorEvaluationData* CreateAnimatorEvaluationData(const AnimatorBoundBlock& bound,
                                                     gaitwork::memory::Allocator& allocator);
// Accepts null; nulls the pointer.
void DestroyAnimatorEvaluationData(AnimatorEvaluationData*& data, gaitwork::memory::Allocator& allocator);

// Animator::SetVisible's catch-up for an animator that just turned visible:
// in a manager list, bound, at a frame whose delta time is not 0, it is
// evaluated at once with the write-back pass, and with the state-machine pass
// when it had not been evaluated yet.
void CatchUpNewlyVisible(Animator& animator);

// The message mask bits of the components' handlers the passes call.
constexpr uint32_t kHandlesOnAnimatorMove = 0x40;
constexpr uint32_t kHandlesOnAnimatorIK = 0x80;
