#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/Human.h"
#include "Runtime/animation/evaluation/MotionOutput.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/ValueArray.h"

namespace gaitwork {

struct AvatarConstant;
struct StateMachineConstant;
struct StateMachineMemory;
struct StateMachineWorkspace;
struct StateMachineOutput;

// Layer blending modes of LayerConstant::m_LayerBlendingMode.
enum LayerBlendingMode : int32_t {
    kLayerBlendingOverride = 0,
    kLayerBlendingAdditive = 1,
};

constexpr uint32_t kLayerNoStateMachine = 0xFFFFFFFFu;

struct SkeletonMaskElement {
    uint32_t m_PathHash;
    float m_Weight;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
};

struct SkeletonMask {
    uint32_t m_Count;
    OffsetPtr<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
};

// One layer of a controller: the state machine it plays (or follows, for a
// layer synchronised to another layer's state machine) and how its result is
// laid over the layers below it.
struct LayerConstant {
    uint32_t m_StateMachineIndex;           // kLayerNoStateMachine: the layer is skipped
    uint32_t m_StateMachineMotionSetIndex;  // 0: owns the state machine; above 0: synchronised
    HumanPoseMask m_BodyMask;               // serialized as "word0", "word1"
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding;                     // the layer's value mask among the animator's bindings
    int32_t m_LayerBlendingMode;            // a LayerBlendingMode
    float m_DefaultWeight;
    bool m_IKPass;
    bool m_SyncedLayerAffectsTiming;

    static const char* GetTypeString() { return "LayerConstant"; }
};

// The layers, state machines and parameters shared by every animator of one controller.
struct ControllerConstant {
    uint32_t m_LayerCount;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;  // the parameters
    OffsetPtr<ValueArray> m_DefaultValues;   // each parameter's default

    static const char* GetTypeString() { return "ControllerConstant"; }
};

// A layer's blended result kept while a transition runs, so that an
// interrupting transition can start from it. The motion is present for human
// and root motion avatars, the human pose for human avatars only.
struct BlendingState {
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
    OffsetPtr<MotionOutput> m_MotionBlending;
    OffsetPtr<HumanPose> m_HumanPoseBlending;
    float m_BlendFactor;

    static const char* GetTypeString() { return "BlendingState"; }
};

// The state of one animator's controller kept between evaluations.
struct ControllerMemory {
    uint32_t m_StateMachineCount;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount;  // also the count of m_LayerWeights
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;  // the parameters

    static const char* GetTypeString() { return "ControllerMemory"; }
};

// The evaluated leaves of one evaluation, one slot per clip of the clip
// list. Motions are present for human and root motion avatars, human poses
// for human avatars; the arrays of absent parts are null.
struct LeafOutputs {
    uint32_t m_Count;
    OffsetPtr<OffsetPtr<ValueArray>> m_ValueArrays;
    OffsetPtr<OffsetPtr<MotionOutput>> m_MotionOutputs;
    OffsetPtr<OffsetPtr<HumanPose>> m_HumanPoses;
    OffsetPtr<float> m_Weights;
};

// One clip a layer played in the last evaluation.
struct ClipInfoRecord {
    int32_t m_ClipID;  // -1 for an unused record
    uint32_t m_LayerIndex;
    float m_Weight;
    float m_PreviousTime;  // clip time at the state's previous normalized time
    float m_Time;
    uint32_t m_Reverse;
};

// Scratch of one evaluation of an animator's controller.
struct ControllerWorkspace {
    uint32_t m_StateMachineCount;
    OffsetPtr<OffsetPtr<StateMachineWorkspace>> m_StateMachineWorkspace;
    OffsetPtr<OffsetPtr<StateMachineOutput>> m_StateMachineOutput;

    uint32_t m_MotionSetCount;  // the largest m_MotionSetCount of the state machines
    OffsetPtr<float> m_MotionSetWeights;

    OffsetPtr<LeafOutputs> m_LeafOutputs;

    // The current layer's result; the motion for human and root motion
    // avatars, the human pose for human avatars.
    OffsetPtr<ValueArray> m_LayerValues;
    OffsetPtr<MotionOutput> m_LayerMotion;
    OffsetPtr<HumanPose> m_LayerHumanPose;

    uint32_t m_ClipInfoCount;     // records written by the last evaluation
    uint32_t m_ClipInfoCapacity;  // layer count x clip count
    OffsetPtr<ClipInfoRecord> m_ClipInfoArray;

    // The current clip's values at its start and at its stop.
    OffsetPtr<ValueArray> m_StartValues;
    OffsetPtr<ValueArray> m_StopValues;

    OffsetPtr<ValueArrayMask> m_ClipMask;       // values the current leaf's clip animates
    OffsetPtr<ValueArrayMask> m_LayerMask;      // values the current layer wrote
    OffsetPtr<ValueArrayMask> m_UnwrittenMask;  // values no layer has written yet

    // One byte per bool value of the parameters (bool and trigger
    // parameters); null when there is none.
    uint32_t m_ConsumedTriggerCount;
    OffsetPtr<uint8_t> m_ConsumedTriggers;

    // Set by the animator after each evaluation, read by its later steps.
    uint8_t m_RunIKPass;
    uint8_t m_WriteSkeletonPose;
};

// Every creation function takes the allocator last and answers null when an
// allocation fails, after releasing what it had made; every destruction
// function accepts null and frees with the allocator the block was made with.

// A layer with its defaults: state machine 0, motion set 0, body mask
// clear, no skeleton mask, binding 0, override, weight 0, IK pass on, synced
// timing off.
LayerConstant* InitLayerConstant(memory::Allocator& allocator, std::size_t alignment);

// Layer weights from each layer's m_DefaultWeight, one blending state per
// layer, the parameters from the constant's defaults and one state machine
// memory per state machine (each in its default state).
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar,
                                         const ValueArrayConstant& bindings, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller, const AvatarConstant& avatar,
                                               uint32_t clipCount, const ValueArrayConstant& bindings,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);

// Slots left null; the controller workspace fills them.
LeafOutputs* CreateLeafOutputs(uint32_t clipCount, bool hasMotion, bool isHuman, memory::Allocator& allocator);
void DestroyLeafOutputs(LeafOutputs* leaves, memory::Allocator& allocator);

} // namespace gaitwork
