#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/BlendTree.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/ValueArray.h"

namespace gaitwork {

struct AvatarInput;
struct AvatarWorkspace;
struct ControllerConstant;
struct ControllerMemory;

// Transition ids of StateMachineMemory::m_TransitionId: k is the current
// state's transition k, kAnyStateTransitionIdBase + k any-state transition k,
// kGotoTransitionId a goto request.
constexpr uint32_t kAnyStateTransitionIdBase = 20000;
constexpr uint32_t kGotoTransitionId = 30000;

// What a condition tests; 0 and codes above 7 never hold.
enum ConditionMode : uint32_t {
    kConditionIf = 1,         // the bool or trigger is true
    kConditionIfNot = 2,      // the bool or trigger is false
    kConditionGreater = 3,    // int or float value > threshold
    kConditionLess = 4,       // int or float value < threshold
    kConditionExitTime = 5,   // the state's normalized time crossed the exit time
    kConditionEquals = 6,     // int value == threshold
    kConditionNotEqual = 7,   // int value != threshold
};

struct ConditionConstant {
    uint32_t m_ConditionMode;
    uint32_t m_EventID;  // the parameter's m_ID
    float m_EventThreshold;
    float m_ExitTime;  // normalized time
};

struct TransitionConstant {
    uint32_t m_ConditionConstantCount;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;  // all must hold
    uint32_t m_DestinationState;
    uint32_t m_ID;
    uint32_t m_UserID;
    float m_TransitionDuration;  // in the source state's normalized time
    float m_TransitionOffset;    // where the destination state starts
    bool m_Atomic;
    bool m_CanTransitionToSelf;
};

// The leaf whose id is entry k of m_IDArray plays clip m_IndexOffset + k of
// the controller's clip list.
struct LeafInfoConstant {
    uint32_t m_IDCount;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset;
};

struct StateConstant {
    uint32_t m_TransitionConstantCount;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;  // in priority order
    // The motion set count, shared by the two arrays that follow it: per
    // motion set an index into m_BlendTreeConstantArray (-1: plays nothing)
    // and the ids of its leaves.
    uint32_t m_BlendTreeCount;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    uint32_t m_BlendTreeConstantCount;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID;
    uint32_t m_PathID;
    uint32_t m_TagID;
    float m_Speed;
    float m_CycleOffset;
    bool m_IKOnFeet;
    bool m_Loop;
    bool m_Mirror;
};

struct StateMachineConstant {
    uint32_t m_StateConstantCount;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;  // a state's index is its position
    uint32_t m_AnyStateTransitionConstantCount;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_DefaultState;
    uint32_t m_MotionSetCount;  // motion set 0 is the owning layer's, one more per synchronised layer
};

// A goto request of one layer. The animator writes the first four fields;
// the state machine writes the time overshoot (seconds) when it takes a
// transition, and hands its start to the next state through the record.
struct GotoStateInfo {
    uint32_t m_StateID;  // compared with m_PathID and m_NameID; 0: no state
    float m_NormalizedTime;
    float m_TransitionDuration;
    float m_TransitionTime;
    float m_TimeOvershoot;
};

// The playing state of one state machine of one animated instance.
struct StateMachineMemory {
    uint32_t m_MotionSetCount;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex;
    uint32_t m_NextStateIndex;
    uint32_t m_TransitionId;
    float m_CurrentStatePreviousTime;
    float m_NextStatePreviousTime;
    float m_CurrentStateDuration;
    float m_NextStateDuration;
    float m_ExitStateDuration;
    float m_TransitionTime;
    float m_TransitionDuration;
    float m_TransitionOffset;
    bool m_InInterruptedTransition;
    bool m_InTransition;
    bool m_ActiveGotoState;
};

// Built by the controller step for each state machine, for one evaluation.
struct StateMachineInput {
    float m_DeltaTime;  // seconds
    const ValueArray* m_Values;  // the controller's parameters
    const float* m_MotionSetWeights;  // one per motion set
    GotoStateInfo* m_GotoStateInfo;  // of the layer owning motion set 0; may be null
};

// The weighted clips of one state for one motion set; the arrays hold
// m_Capacity entries (the clip list's clip count), of which m_Count are
// filled.
struct StateLeafSet {
    uint32_t m_Count;
    OffsetPtr<int32_t> m_ClipIndexArray;  // into the controller's clip list
    OffsetPtr<float> m_WeightArray;
    OffsetPtr<uint8_t> m_ReverseArray;
    OffsetPtr<uint8_t> m_MirrorArray;
    OffsetPtr<float> m_CycleOffsetArray;
    uint32_t m_Capacity;
};

// What one state produced in an evaluation.
struct StateResult {
    OffsetPtr<StateLeafSet> m_LeafSetArray;  // one per motion set
    float m_NormalizedTime;
    float m_PreviousNormalizedTime;
    bool m_IKOnFeet;
    float m_Duration;  // seconds, after the state's speed; unbounded at speed 0
};

struct StateMachineOutput {
    float m_BlendFactor;  // 0 outside transitions, their clamped progress during one, 1 on completion
    StateResult m_CurrentState;
    StateResult m_NextState;
    uint32_t m_MotionSetCount;
};

// One motion set's blend tree blocks.
struct MotionSetBlendTreeBlocks {
    OffsetPtr<BlendTreeInput> m_Input;
    OffsetPtr<BlendTreeOutput> m_Output;  // room for every clip of the clip list
    OffsetPtr<BlendTreeWorkspace> m_Workspace;  // room for the largest tree
};

struct StateMachineWorkspace {
    uint32_t m_MotionSetCount;
    OffsetPtr<MotionSetBlendTreeBlocks> m_MotionSetBlocks;
    // Stored by the controller step before each evaluation.
    const ValueArrayConstant* m_ParameterConstant;
    uint8_t* m_ConsumedTriggers;  // one byte per bool value of the parameters
    uint32_t m_ConsumedTriggerCount;
};

// What the transition conditions read of the current state.
struct ConditionInput {
    const ValueArray* m_Values;
    float m_PreviousTime;  // normalized, at the end of the last evaluation
    float m_Time;          // normalized, now
    float m_Duration;      // seconds
};

struct ConditionResult {
    bool m_Holds;
    float m_Overshoot;  // normalized time past the exit time that held last
};

// Every creation function answers null when an allocation fails, after
// releasing what it had made; every destruction function accepts null.
//
// The evaluation functions take the controller's clip list as its clips
// (clipCount entries, any of them null for a missing clip): the blend trees
// read their lengths, and a leaf's clip index is a position in it.

// Starts in m_DefaultState, out of any transition, with one auto weight per
// motion set.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);

// Blend tree blocks for each motion set, sized by the largest tree of any
// state and by the clip count.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t clipCount,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
MotionSetBlendTreeBlocks* CreateMotionSetBlendTreeBlocks(uint32_t motionSetCount, uint32_t nodeCount,
                                                         uint32_t clipCount, memory::Allocator& allocator);
void DestroyMotionSetBlendTreeBlocks(MotionSetBlendTreeBlocks* blocks, uint32_t motionSetCount,
                                     memory::Allocator& allocator);

// Leaf sets for the current and the next state, one per motion set, each
// with room for clipCount leaves; with a clip count of 0 the leaf arrays
// are null.
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t clipCount,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

// A state with no transitions or blend trees, speed 1, cycle offset 0, ids
// 0, foot IK on, no loop, no mirror.
StateConstant* InitStateConstant(memory::Allocator& allocator, std::size_t alignment);

// The first state whose m_PathID or m_NameID is id, or -1.
int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id);

// The running transition of the id (see kAnyStateTransitionIdBase), or
// null for a goto request or an index past its array.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateConstant& state,
                                                uint32_t transitionId);

// Runs every state machine of the controller once, then clears the triggers
// that completed transitions consumed.
void EvaluateControllerStateMachines(const AvatarInput& input, AvatarWorkspace& workspace, ControllerMemory& memory,
                                     const ControllerConstant& constant, const ClipMuscleConstant* const* clips,
                                     uint32_t clipCount);

// Advances the current state, honours a pending goto request, takes at most
// one transition and advances a running one. Nothing is allocated.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                          const ClipMuscleConstant* const* clips, uint32_t clipCount);

// Evaluates the current state (isCurrent) or the next one into result and
// advances its normalized time. A state of speed 0 keeps its time.
void UpdateStateTime(const ValueArrayConstant* parameterConstant, const StateConstant& state,
                     const StateMachineInput& input, StateMachineMemory& memory, StateResult& result,
                     StateMachineWorkspace& workspace, bool isCurrent, const ClipMuscleConstant* const* clips,
                     uint32_t clipCount);

// Fills the state's leaf sets from its blend trees, each leaf weighted by
// weightFactor; answers the state's duration before its speed is applied.
float EvaluateStateLeaves(const StateConstant& state, StateResult& result, StateMachineWorkspace& workspace,
                          const ValueArrayConstant* parameterConstant, const StateMachineInput& input,
                          const ClipMuscleConstant* const* clips, uint32_t clipCount, float weightFactor);

// Whether every condition of the transition holds (never for a transition
// without conditions), and the overshoot of its exit time.
void EvaluateTransitionConditions(const TransitionConstant& transition, const ConditionInput& input,
                                  ConditionResult& result, const ValueArrayConstant* parameterConstant);

} // namespace gaitwork
