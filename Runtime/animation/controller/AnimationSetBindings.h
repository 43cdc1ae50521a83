#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/core/objects/PPtr.h"

class AnimationClip;
namespace gaitwork {
struct ClipMemory;
struct ClipOutput;
struct ClipMuscleConstant;
struct ControllerConstant;
struct ValueArrayConstant;
struct ValueArrayMask;
} // namespace gaitwork

// The clips of one controller bound together: every distinct property the
// clips animate gets one value slot, each clip a table per value kind from
// slot to its own curve position, each layer a mask of the slots it may
// drive, and each parameter the float slot of the curve that drives it.
// Built once per controller on the main thread, then only read (also by the
// evaluation jobs); every block comes from the allocator the caller passes.

// A clip's curve positions are stored in 16 bits: a bound property must
// start below this position.
constexpr uint32_t kAnimationSetCurveLimit = 32768;

// One clip of the clip list as the evaluation sees it.
struct AnimationSetClip {
    const gaitwork::ClipMuscleConstant* m_Clip;  // null when the clip is missing or has none
    int32_t m_ClipIndex;                          // its position in the clip list
    int32_t m_UsedCurveCount;
    // Per slot of each kind the clip's first curve of that property, or -1;
    // null when the kind has no slot or the clip is not bound.
    int16_t* m_PositionCurves;
    int16_t* m_QuaternionCurves;
    int16_t* m_ScaleCurves;
    int16_t* m_FloatCurves;
    int16_t* m_IntCurves;
    // The instance ids an int (object reference) curve's value indexes.
    const InstanceID* m_PPtrCurveMapping;
};

struct AnimationSet {
    uint32_t m_BlendCapacity;  // twice the largest blend tree leaf count, at least 2
    uint32_t m_LayerCount;
    uint32_t m_ClipCount;
    AnimationSetClip* m_ClipArray;
    uint32_t m_ParameterCount;
    int32_t* m_ParameterSlots;                       // per parameter the float slot driving it, or -1
    gaitwork::ValueArrayConstant* m_BindingValues;   // one value per float, PPtr and transform binding
    gaitwork::ValueArrayMask** m_LayerMasks;         // one per layer
    int32_t m_GravityWeightSlot;                     // float slot of "GravityWeight", or -1
    uint32_t m_MappingStride;                        // bytes per entry of a clip's PPtr curve mapping
};

// One transform property: the object path's id and 1 position, 2 rotation, 3 scale.
struct TransformBinding {
    uint32_t path;
    uint32_t attribute;
};

struct AnimationSetBindings {
    std::size_t m_FloatBindingCount;
    GenericBinding* m_FloatBindings;  // in slot order
    std::size_t m_PPtrBindingCount;
    GenericBinding* m_PPtrBindings;   // in slot order
    // The first m_AnimatedTransformCount transforms are animated in some
    // clip, the rest constant in every clip that binds them.
    std::size_t m_AnimatedTransformCount;
    std::size_t m_TransformBindingCount;
    TransformBinding* m_TransformBindings;
    // The constant transforms' values in transform-list order, 3 or 4 each.
    std::size_t m_ConstantValueCount;
    float* m_ConstantValues;
    AnimationSet* m_AnimationSet;
};

// Per animator: one clip memory per clip with a muscle clip (null entries
// for the others) and one output buffer shared by them all.
struct AnimationSetMemory {
    uint32_t m_ClipCount;
    gaitwork::ClipMemory** m_ClipMemories;
    gaitwork::ClipOutput* m_ClipOutput;
};

// The bindings of the clips (resolved, loading when needed) for the
// constant; null when the constant is null. A clip that does not resolve or
// has no muscle clip keeps a null entry and adds no slot; a clip whose
// bindings reach curve position kAnimationSetCurveLimit is refused the same
// way, with one error naming it. controllerName names the owner in errors.
AnimationSetBindings* CreateAnimationSetBindings(const gaitwork::ControllerConstant* constant,
                                                 std::span<const PPtr<AnimationClip>> clips,
                                                 gaitwork::memory::Allocator& allocator,
                                                 const char* controllerName = "");
// Accepts null.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, gaitwork::memory::Allocator& allocator);

// The set with every field but the binding values, masks and gravity slot.
AnimationSet* CreateAnimationSet(const gaitwork::ControllerConstant& constant, uint32_t clipCount,
                                 gaitwork::memory::Allocator& allocator, const char* controllerName = "");
// Accepts null.
void DestroyAnimationSet(AnimationSet* set, gaitwork::memory::Allocator& allocator);

// Clip memories sized by each clip's used curve count (useUsedCounts) or
// its full curve count.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useUsedCounts,
                                             gaitwork::memory::Allocator& allocator);
// Accepts null.
void DestroyAnimationSetMemory(AnimationSetMemory* memory, gaitwork::memory::Allocator& allocator);

// The order slots are numbered in: transforms (class 4) first, by attribute,
// then path; the others by class, reference flag, custom type, path, script
// (signed) and attribute.
bool AnimationSetBindingLess(const GenericBinding& a, const GenericBinding& b);

// 4 for a rotation (attribute 2), 3 for a position or scale (1, 3), else 1.
uint32_t TransformBindingFloatCount(uint32_t attribute);
