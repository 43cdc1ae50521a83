#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/animation/binding/GenericBinding.h"
#include "Runtime/animation/QuaternionCurve.h"
#include "Runtime/animation/clip/AnimationEvent.h"
#include "Runtime/animation/clip/ClipCurves.h"
#include "Runtime/animation/clip/Motion.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"

class Component;
namespace gaitwork {
struct ClipMuscleConstant;
}

// One link of the list of legacy animation states bound to a clip; the links
// live inside the states. The clip's head points at itself when no state is
// bound.
struct ClipStateLink {
    ClipStateLink* previous = nullptr;
    ClipStateLink* next = nullptr;
};

// What the curves of a clip's muscle constant drive: one binding per curve,
// and the objects its object-reference values index into.
struct AnimationClipBindingConstant {
    LabeledArray<GenericBinding> genericBindings{LabelAllocator<GenericBinding>(MemoryLabel::DynamicArray)};
    LabeledArray<PPtr<Object>> pptrCurveMapping{LabelAllocator<PPtr<Object>>(MemoryLabel::DynamicArray)};
};

// The keyframed animation asset (ClassID 74, base Motion). Legacy clips
// (animation type 1) are sampled through their curves by the legacy animation
// states bound to them; animator clips (types 2 and 3) are evaluated through
// their muscle constant, which lives in the clip's own arena, and its binding
// constant. The clip also holds its timeline events, a cached time range,
// bounds and a sample rate.
//
// Serialized as "AnimationClip" version 4 after the name: "m_AnimationType",
// "m_Compressed", "m_UseHighQualityCurve" (aligned), "m_RotationCurves",
// "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves",
// "m_FloatCurves", "m_PPtrCurves", "m_SampleRate", "m_WrapMode", "m_Bounds",
// "m_MuscleClipSize", "m_MuscleClip", "m_ClipBindingConstant", "m_Events".
class AnimationClip : public Motion {
public:
    static constexpr const char* kTypeName = "AnimationClip";

    // Called with (clip, its legacy states) when a clip wakes, with (null,
    // the states) when it is destroyed.
    using ClipChangedCallback = void (*)(AnimationClip* clip, ClipStateLink& legacyStates);

    AnimationClip(MemoryLabel label, ObjectCreationMode mode);
    // Drops the legacy states, frees the muscle clip, tells the users
    // ("OnDidModifyMotion"), then frees the curves and events.
    ~AnimationClip() override;

    // Tells the users ("OnDidModifyMotion"), forgets the cached range and
    // lets the bound legacy states re-read the clip.
    void OnAwake(int32_t mode) override;
    // An animation type other than 1, 2 or 3 makes the clip a legacy clip
    // without muscle clip and bindings.
    void CheckConsistency() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Types 2 and 3.
    bool IsGaitworkClip() const { return m_AnimationType == 2 || m_AnimationType == 3; }
    // (start, stop) over every curve and event, cached until the next awake;
    // (0, 1) when nothing is keyed, (0, 0) before the first awake.
    std::pair<float, float> GetRange();
    bool HasEvents() const { return !m_Events.empty(); }
    // Fires, through the target, the events the step from -> to crossed (a
    // step backwards wrapped over the loop point).
    void FireEvents(Component& target, float from, float to);
    // The muscle clip when one is set and sized, else null.
    gaitwork::ClipMuscleConstant* GetRuntimeClip() const;

    // The one process-wide clip-changed callback; null removes it.
    static void SetClipChangedCallback(ClipChangedCallback callback);

    // Direct access for the legacy animation and the controllers.
    std::vector<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    std::vector<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    std::vector<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    std::vector<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    std::vector<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }
    std::vector<AnimationEvent>& GetEvents() { return m_Events; }
    const std::vector<AnimationEvent>& GetEvents() const { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    ClipStateLink& GetLegacyStates() { return m_LegacyStates; }
    gaitwork::memory::ChainedAllocator& GetConstantAllocator() { return m_ConstantAllocator; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool IsCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    void SetUseHighQualityCurve(bool value) { m_UseHighQualityCurve = value; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    int32_t GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int32_t type) { m_AnimationType = type; }
    gaitwork::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    // The constant must live in the clip's arena.
    void SetMuscleClip(gaitwork::ClipMuscleConstant* constant, uint32_t size)
    {
        m_MuscleClip = constant;
        m_MuscleClipSize = size;
    }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }

private:
    // "m_AnimationType", "m_Compressed", "m_UseHighQualityCurve", aligned.
    template <class TransferT>
    void TransferTypeAndFlags(TransferT& transfer);
    // Gives the clip a default muscle clip in its arena when it has none,
    // then writes it with the arena in the transfer.
    void WriteMuscleClip(BinaryWriteTransfer& transfer);
    // Frees the arena and reads the constant into a block of the stored size;
    // the muscle clip is null when the constant is refused.
    void ReadMuscleClip(BinaryReadTransfer& transfer);
    // A read whose field did not fit its data: one error naming the clip and
    // the field, and the clip is left an empty legacy clip.
    void RefuseRead(const char* field);
    void MakeEmptyLegacyClip();
    // Muscle clip null, size 0, arena freed, both binding arrays released.
    void ReleaseMuscleClip();
    // The events, then the reference, float, scale, position and rotation curves.
    void ReleaseCurvesAndEvents();
    void UnlinkLegacyStates();

    gaitwork::memory::ChainedAllocator m_ConstantAllocator{4096};
    ClipStateLink m_LegacyStates;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_PositionCurves;
    std::vector<Vector3Curve> m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<PPtrCurve> m_PPtrCurves;
    std::vector<AnimationEvent> m_Events;
    int32_t m_AnimationType = 1;
    gaitwork::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AABB m_Bounds;
};

// Register callback: ("AnimationClip", 74, base Motion, with factory).
void DeclareAnimationClipClass();
