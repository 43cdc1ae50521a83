#pragma once

#include <cstdint>
#include <span>

#include "Runtime/animation/legacy/CurveTarget.h"
#include "Runtime/core/memory/LabeledArray.h"

class AnimationState;
class ClassLayoutCache;
class CurveKeyTable;
class Transform;

// The blending half of a legacy Animation component's sample: it turns the
// playing states' curves (each state's `curves`, indexed like the bound
// targets) into values written to the bound targets. The component owns one
// blender, which keeps the cache of the fast path: up to 32 active states and
// per target the mask of the slots that drive it. The states are passed in
// list order, sorted so that layers descend. Main thread only.
class LegacyAnimationBlender {
public:
    using StateList = std::span<AnimationState* const>;
    static constexpr int32_t kActiveSlots = 32;

    // False, with targets emptied and their memory released, at the first
    // target whose instance id no longer gives its stored object: the caller
    // must rebind before blending.
    static bool ValidateBoundTargets(LabeledArray<CurveTarget>& targets);

    // Binds the states' clip curves below root (null binds nothing): fills
    // targets (one per distinct curve key), the animated roots and the
    // channel mask, gives every state its curves table and forgets the slots.
    void Rebind(StateList states, Transform* root, ClassLayoutCache& layouts, LabeledArray<CurveTarget>& targets,
                LabeledArray<Transform*>& animatedRoots, int32_t& channelMask);
    // Adds the keys of every state's clip curves: rotations, positions and
    // scales as the transform channels of their paths, then the float curves.
    static void AddCurveKeys(StateList states, CurveKeyTable& table);
    // Gives every state a fresh curves table with one entry per key of table:
    // the clip curve of that key when it has at least two keys and, for a
    // transform channel, the state's mixing transforms take the target.
    static void AssignStateCurves(StateList states, const CurveKeyTable& table,
                                  const LabeledArray<CurveTarget>& targets);

    // Blending proper: the fast or the general pass, then the additive one.
    // Targets must be valid (ValidateBoundTargets) and bound for these states.
    void Blend(StateList states, LabeledArray<CurveTarget>& targets);

    // Fills the slots with the states that have a clip, are enabled, weigh
    // more than 1e-4 and blend normally; false when 32 of them filled up
    // before the end of the list (the general pass must run). Rebuilds the
    // targets' masks when the set of slots changed.
    bool BuildActiveStateCache(StateList states, LabeledArray<CurveTarget>& targets);
    // Mixes the slot states into the targets by their masks.
    void BlendFast(LabeledArray<CurveTarget>& targets) const;
    // Mixes every normally blending state, weighing each target on its own;
    // a target no state contributes to keeps its value.
    static void BlendGeneral(StateList states, LabeledArray<CurveTarget>& targets);
    // Adds the additive states' changes from their curves' first keys on top
    // of the transform channels.
    static void BlendAdditive(StateList states, LabeledArray<CurveTarget>& targets);
    // Propagates changeMask (0x10 added when animating physics) to each
    // animated root and everything below it.
    static void NotifyAffectedTransforms(const LabeledArray<Transform*>& roots, int32_t changeMask,
                                         bool animatePhysics);

    // Forgets the slots, forcing the masks to be rebuilt (rebind, sort,
    // removal of a state).
    void ResetActiveStates() { m_ActiveCount = 0; }
    int32_t GetActiveCount() const { return m_ActiveCount; }
    AnimationState* GetActiveState(int32_t slot) const { return m_ActiveStates[slot]; }

private:
    AnimationState* m_ActiveStates[kActiveSlots] = {};
    int32_t m_ActiveCount = 0;
};
