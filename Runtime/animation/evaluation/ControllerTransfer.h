#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/animation/evaluation/BlendTreeTransfer.h"
#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"

// The serialized forms of the controller's constants through the write and
// type tree visitors. A pointer to a block is an "OffsetPtr" node holding the
// block as "data", an array of blocks a "vector" of such nodes; a missing
// block is written as an empty one, and the flags that close a block are
// padded to four bytes. The views hold pointers so that the type tree
// visitor can make a default element; a null one stands for an empty block.
namespace gaitwork {

// An element of an array of blocks: an "OffsetPtr" node whose one child
// "data" is the block seen through its view.
template <class View>
struct OffsetPtrElement {
    View view;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(view, "data");
    }
};

// One element per block of an array of blocks.
template <class View, class Block>
std::vector<OffsetPtrElement<View>> BlockViews(uint32_t count, const OffsetPtr<OffsetPtr<Block>>& blocks)
{
    std::vector<OffsetPtrElement<View>> views(count);
    for (uint32_t i = 0; i < count; ++i)
        views[i].view.block = blocks[i].Get();
    return views;
}

struct ConditionConstantTransfer {
    ConditionConstant* block = nullptr;
    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        ConditionConstant empty{};
        ConditionConstant& target = block != nullptr ? *block : empty;
        transfer.Transfer(target.m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(target.m_EventID, "m_EventID");
        transfer.Transfer(target.m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(target.m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstantTransfer {
    TransitionConstant* block = nullptr;
    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransitionConstant empty{};
        TransitionConstant& target = block != nullptr ? *block : empty;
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
    BlendTreeConstant* block = nullptr;
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        BlendTreeConstant empty{};
        BlendTreeConstantTransfer tree{block != nullptr ? *block : empty};
        tree.Transfer(transfer);
    }
};

// "m_BlendTreeConstantIndexArray" and "m_LeafInfoArray" both hold
// m_BlendTreeCount entries, one per motion set.
struct StateConstantTransfer {
    StateConstant* block = nullptr;
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        StateConstant empty{};
        StateConstant& target = block != nullptr ? *block : empty;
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
    StateMachineConstant* block = nullptr;
    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        StateMachineConstant empty{};
        StateMachineConstant& target = block != nullptr ? *block : empty;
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
    SkeletonMask* mask = nullptr;
    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        const uint32_t count = mask != nullptr ? mask->m_Count : 0;
        std::vector<SkeletonMaskElementTransfer> elements(count);
        for (uint32_t i = 0; i < count; ++i)
            elements[i].element = &mask->m_Data[i];
        transfer.Transfer(elements, "m_Data");
    }
};

struct LayerConstantTransfer {
    LayerConstant* block = nullptr;
    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        LayerConstant empty{};
        LayerConstant& target = block != nullptr ? *block : empty;
        HumanPoseMaskTransfer bodyMask{target.m_BodyMask};
        SkeletonMaskTransfer skeletonMask{target.m_SkeletonMask.Get()};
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
        ValueArrayConstantTransfer parameters{controller.m_Values.IsNull() ? noParameters : *controller.m_Values};
        ValueArrayTransfer defaults{controller.m_DefaultValues.IsNull() ? noDefaults : *controller.m_DefaultValues};
        OffsetPtrView<ValueArrayConstantTransfer> parametersPointer{parameters};
        OffsetPtrView<ValueArrayTransfer> defaultsPointer{defaults};
        transfer.Transfer(layers, "m_LayerArray");
        transfer.Transfer(stateMachines, "m_StateMachineArray");
        transfer.Transfer(parametersPointer, "m_Values");
        transfer.Transfer(defaultsPointer, "m_DefaultValues");
    }
};

// Builds a controller written through the view in the caller's allocator,
// its layers with InitLayerConstant and its states with InitStateConstant.
// Refused (null, after one error naming the block and the field) when the
// data is truncated or a count runs past the bytes left; when a layer names
// a state machine or a motion set it does not have, a state machine has more
// motion sets than the controller has layers, a default state or a
// transition's destination is not a state, a state does not hold one blend
// tree index per motion set or names a blend tree it does not have, a state
// holds more transitions (20000) or a state machine more any-state
// transitions (10000) than their ids tell apart, a leaf's clip index passes
// 2^31 - 1, the defaults do not hold one value per parameter, or a nested block
// (blend tree, parameters) is refused; or when an allocation fails. Nothing
// half-built is kept.
ControllerConstant* ReadControllerConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator);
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
