#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/ValueArray.h"

namespace gaitwork {

struct AvatarConstant;
struct ControllerConstant;
struct ClipMuscleConstant;

// How one clip of the clip list writes the bound values: per value of the
// bindings' value constant, by type, the first curve of the clip that
// animates it, or -1.
struct AnimatorClipBinding {
    const ClipMuscleConstant* m_Clip;  // null when the clip is missing
    uint32_t m_ClipID;
    const int16_t* m_FloatCurves;
    const int16_t* m_IntCurves;
    const int16_t* m_PositionCurves;
    const int16_t* m_QuaternionCurves;
    const int16_t* m_ScaleCurves;
    // Int values are looked up: curve value u reads the 32-bit value at byte
    // offset u x the context's stride; u is bounded by the entry count.
    const uint8_t* m_IntTable;
    uint32_t m_IntTableCount;
};

// What one of the controller's layers may write.
struct AnimatorLayerBinding {
    const ValueArrayMask* m_Mask;  // of the bindings' value constant
    bool m_RootMotion;             // the layer's masks include the root motion bone
};

// The avatar skeleton node's values in a ValueArray of the bindings; -1 for none.
struct AnimatorBoneBinding {
    uint32_t m_PositionIndex;
    uint32_t m_RotationIndex;
    uint32_t m_ScaleIndex;
};

constexpr uint32_t kNoBoundValue = 0xFFFFFFFFu;

// What the animator prepares from its bindings for every evaluation; read
// only during evaluation, and shared by the animators of one binding set.
struct AnimatorEvaluationContext {
    const ValueArray* m_DefaultValues;             // each bound value's rest value
    const ValueArrayConstant* m_ValueConstant;     // the bindings' value constant
    const int32_t* m_ParameterValueMap;            // per controller parameter the bound value driving it, or -1
    uint32_t m_ClipCount;
    const AnimatorClipBinding* m_ClipBindings;     // per clip of the clip list
    uint32_t m_IntTableStride;                     // bytes between entries of every int table
    int32_t m_GravityWeightIndex;                  // float index of the gravity weight value, or -1
    uint32_t m_LayerCount;
    const AnimatorLayerBinding* m_LayerBindings;   // per controller layer
    uint32_t m_BoneCount;
    const AnimatorBoneBinding* m_BoneBindings;     // per avatar skeleton node
    const AvatarConstant* m_AvatarConstant;
    const ControllerConstant* m_ControllerConstant;
};

// The clips an animator plays: per clip its sampling memory, and one curve
// buffer with room for the largest clip.
struct AnimatorClipList {
    uint32_t m_ClipCount;
    OffsetPtr<OffsetPtr<ClipMemory>> m_ClipMemories;  // null for a missing clip
    uint32_t m_CurveBufferCount;
    OffsetPtr<float> m_CurveBuffer;
};

// One clip memory per clip (clips[i] may be null) sized by the clip's curve
// count; null when an allocation fails, after releasing what it had made.
AnimatorClipList* CreateAnimatorClipList(const ClipMuscleConstant* const* clips, uint32_t clipCount,
                                         memory::Allocator& allocator);
// Accepts null.
void DestroyAnimatorClipList(AnimatorClipList* clips, memory::Allocator& allocator);

} // namespace gaitwork
