#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/animation/evaluation/BlendTreeTransfer.h"
#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"

// The serialized forms of the controller's constants through the write and
// type tree visitors. A reference to a record is an "OffsetPtr" node holding
// the record as "data", an array of references a "vector" of such nodes; the
// flags that close a record are padded to four bytes. A null reference to a
// record is written as a default record (see SetDefaultRecord), which is
// made in the arena the transfer carries in its user-data slot and kept
// there when it carries one (SetTransferArena). The views hold pointers so
// that the type tree visitor can make a default element; a null one stands
// for a default record.
namespace gaitwork {

// The default records that null references stand for: zero, but a
// condition's m_ConditionMode 1 (kConditionIf), a transition's m_Atomic, a
// layer's m_IKPass, a state's m_Speed 1 and m_IKOnFeet.
void SetDefaultRecord(ConditionConstant& condition);
void SetDefaultRecord(TransitionConstant& transition);
void SetDefaultRecord(LayerConstant& layer);
void SetDefaultRecord(StateConstant& state);

struct ConditionConstantTransfer {
    OffsetPtr<ConditionConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        ConditionConstant fallback{};
        ConditionConstant& target = RecordOrDefault(pointer, transfer, fallback);
        transfer.Transfer(target.m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(target.m_EventID, "m_EventID");
        transfer.Transfer(target.m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(target.m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstantTransfer {
    OffsetPtr<TransitionConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransitionConstant fallback{};
        TransitionConstant& target = RecordOrDefault(pointer, transfer, fallback);
        auto conditions = BlockViews<ConditionConstantTransfer>(target.m_ConditionConstantCount,
                                                                target.m_ConditionConstantArray);
        transfer.Transfer(conditions, "m_ConditionConstantArray");
        transfer.Transfer(target.m_DestinationState, "m_DestinationState");
        transfer.Transfer(target.m_ID, "m_ID");
        transfer.Transfer(target.m_UserID, "m_UserID");
        transfer.Transfer(target.m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(target.m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(target.m_Atomic, "m_Atomic");
        transfer.Transfer(target.m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.AlignTo4();
    }
};

// Stored in place in its array.
struct LeafInfoConstantTransfer {
    LeafInfoConstant* block = nullptr;
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        LeafInfoConstant empty{};
        LeafInfoConstant& target = block != nullptr ? *block : empty;
        RelativeArrayView<uint32_t> ids(target.m_IDCount, target.m_IDArray);
        transfer.Transfer(ids, "m_IDArray");
        transfer.Transfer(target.m_IndexOffset, "m_IndexOffset");
    }
};

// A blend tree as an element of a state's "m_BlendTreeConstantArray".
struct BlendTreeElementTransfer {
    OffsetPtr<BlendTreeConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        BlendTreeConstant fallback{};
        BlendTreeConstantTransfer tree{RecordOrDefault(pointer, transfer, fallback)};
        tree.Transfer(transfer);
    }
};

// "m_BlendTreeConstantIndexArray" and "m_LeafInfoArray" both hold
// m_BlendTreeCount entries, one per motion set, each stored with its count.
struct StateConstantTransfer {
    OffsetPtr<StateConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        StateConstant fallback{};
        StateConstant& target = RecordOrDefault(pointer, transfer, fallback);
        auto transitions = BlockViews<TransitionConstantTransfer>(target.m_TransitionConstantCount,
                                                                  target.m_TransitionConstantArray);
        RelativeArrayView<int32_t> treeIndices(target.m_BlendTreeCount, target.m_BlendTreeConstantIndexArray);
        std::vector<LeafInfoConstantTransfer> leafInfos(target.m_BlendTreeCount);
        for (uint32_t m = 0; m < target.m_BlendTreeCount; ++m)
            leafInfos[m].block = &target.m_LeafInfoArray[m];
        auto trees = BlockViews<BlendTreeElementTransfer>(target.m_BlendTreeConstantCount,
                                                          target.m_BlendTreeConstantArray);
        transfer.Transfer(transitions, "m_TransitionConstantArray");
        transfer.Transfer(treeIndices, "m_BlendTreeConstantIndexArray");
        transfer.Transfer(leafInfos, "m_LeafInfoArray");
        transfer.Transfer(trees, "m_BlendTreeConstantArray");
        transfer.Transfer(target.m_NameID, "m_NameID");
        transfer.Transfer(target.m_PathID, "m_PathID");
        transfer.Transfer(target.m_TagID, "m_TagID");
        transfer.Transfer(target.m_Speed, "m_Speed");
        transfer.Transfer(target.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(target.m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(target.m_Loop, "m_Loop");
        transfer.Transfer(target.m_Mirror, "m_Mirror");
        transfer.AlignTo4();
    }
};

struct StateMachineConstantTransfer {
    OffsetPtr<StateMachineConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        StateMachineConstant fallback{};
        StateMachineConstant& target = RecordOrDefault(pointer, transfer, fallback);
        auto states = BlockViews<StateConstantTransfer>(target.m_StateConstantCount, target.m_StateConstantArray);
        auto anyState = BlockViews<TransitionConstantTransfer>(target.m_AnyStateTransitionConstantCount,
                                                               target.m_AnyStateTransitionConstantArray);
        transfer.Transfer(states, "m_StateConstantArray");
        transfer.Transfer(anyState, "m_AnyStateTransitionConstantArray");
        transfer.Transfer(target.m_DefaultState, "m_DefaultState");
        transfer.Transfer(target.m_MotionSetCount, "m_MotionSetCount");
    }
};

struct HumanPoseMaskTransfer {
    HumanPoseMask& mask;
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(mask.word0, "word0");
        transfer.Transfer(mask.word1, "word1");
    }
};

struct SkeletonMaskElementTransfer {
    SkeletonMaskElement* element = nullptr;
    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        SkeletonMaskElement empty{};
        SkeletonMaskElement& target = element != nullptr ? *element : empty;
        transfer.Transfer(target.m_PathHash, "m_PathHash");
        transfer.Transfer(target.m_Weight, "m_Weight");
    }
};

struct SkeletonMaskTransfer {
    OffsetPtr<SkeletonMask>* pointer = nullptr;
    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        SkeletonMask fallback{};
        SkeletonMask& mask = RecordOrDefault(pointer, transfer, fallback);
        std::vector<SkeletonMaskElementTransfer> elements(mask.m_Count);
        for (uint32_t i = 0; i < mask.m_Count; ++i)
            elements[i].element = &mask.m_Data[i];
        transfer.Transfer(elements, "m_Data");
    }
};

struct LayerConstantTransfer {
    OffsetPtr<LayerConstant>* pointer = nullptr;
    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        LayerConstant fallback{};
        LayerConstant& target = RecordOrDefault(pointer, transfer, fallback);
        HumanPoseMaskTransfer bodyMask{target.m_BodyMask};
        SkeletonMaskTransfer skeletonMask{&target.m_SkeletonMask};
        OffsetPtrView<SkeletonMaskTransfer> skeletonMaskPointer{skeletonMask};
        transfer.Transfer(target.m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(target.m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(bodyMask, "m_BodyMask");
        transfer.Transfer(skeletonMaskPointer, "m_SkeletonMask");
        transfer.Transfer(target.m_Binding, "m_Binding");
        transfer.Transfer(target.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(target.m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(target.m_IKPass, "m_IKPass");
        transfer.Transfer(target.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.AlignTo4();
    }
};

// The controller's own record: written and read in place. With the arena in
// the transfer's user-data slot, writing a controller never read gives its
// null parameters and defaults empty records there.
struct ControllerConstantTransfer {
    ControllerConstant& controller;
    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        auto layers = BlockViews<LayerConstantTransfer>(controller.m_LayerCount, controller.m_LayerArray);
        auto stateMachines = BlockViews<StateMachineConstantTransfer>(controller.m_StateMachineCount,
                                                                      controller.m_StateMachineArray);
        ValueArrayConstant noParameters{};
        ValueArray noDefaults{};
        ValueArrayConstantTransfer parameters{RecordOrDefault(&controller.m_Values, transfer, noParameters)};
        ValueArrayTransfer defaults{RecordOrDefault(&controller.m_DefaultValues, transfer, noDefaults)};
        OffsetPtrView<ValueArrayConstantTransfer> parametersPointer{parameters};
        OffsetPtrView<ValueArrayTransfer> defaultsPointer{defaults};
        transfer.Transfer(layers, "m_LayerArray");
        transfer.Transfer(stateMachines, "m_StateMachineArray");
        transfer.Transfer(parametersPointer, "m_Values");
        transfer.Transfer(defaultsPointer, "m_DefaultValues");
    }
};

// A zeroed controller record (alignment 16): no layers, no state machines,
// null parameters and defaults; null when the allocation fails. An owner
// that writes a controller it never read writes this one, with the arena in
// the transfer's user-data slot.
ControllerConstant* CreateEmptyControllerConstant(memory::Allocator& allocator);

// Reads a controller written through the view into controller, every record
// and array taken from allocator (the owner's arena) as the stream lists it:
// a read constant holds every single record (skeleton masks, blend data,
// parameters and defaults) however empty, and a null array for a count of 0.
// What controller held before is released first.
// A state whose leaf infos and blend tree indices have different counts
// keeps the smaller count, with one error. Refused (false, controller left
// empty, after one error naming the owner when one is given, the block and
// the field) when the data is truncated or a count runs past the bytes left;
// when a layer names a state machine or a motion set it does not have, a
// state machine has more motion sets than the controller has layers, a
// default state or a transition's destination is not a state, a state holds
// more blend tree indices than there are motion sets or names a blend tree
// it does not have, a state holds more transitions (20000) or a state
// machine more any-state transitions (10000) than their ids tell apart, a
// leaf's clip index passes 2^31 - 1, the defaults do not hold one value per
// parameter, or a nested block (blend tree, parameters) is refused; or when
// an allocation fails. Nothing half-built is kept.
bool ReadControllerConstantInto(BinaryReadTransfer& transfer, ControllerConstant& controller,
                                memory::Allocator& allocator, const char* owner);
// The same into a controller made first with CreateEmptyControllerConstant,
// naming no owner; null when refused.
ControllerConstant* ReadControllerConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator);
// Whether every leaf of every state names a position of a clip list of
// clipCount clips (m_IndexOffset + entry < clipCount); otherwise false after
// one error naming the owner and the state. For the owner to check once its
// clip list is read.
bool CheckControllerClipIndices(const ControllerConstant& controller, uint32_t clipCount, const char* owner);

// Releases a controller ReadControllerConstant built and every block it
// points to; null is accepted.
void DestroyControllerConstant(ControllerConstant* controller, memory::Allocator& allocator);

// Records with the field rename registry that "ControllerConstant" data may
// store "m_LayerCount" as "m_HumanLayerCount" and "m_LayerArray" as
// "m_HumanLayerArray". A runtime initialise callback runs it once the
// registry exists.
void RegisterControllerConstantRenames();
// The same for "StateConstant": "m_PathID" was stored as "m_ID".
void RegisterStateConstantRenames();

} // namespace gaitwork
