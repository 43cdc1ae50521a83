#pragma once

#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/animation/evaluation/HumanTransfer.h"
#include "Runtime/animation/evaluation/MuscleClip.h"

// The serialized form of a clip's curves: "m_StreamedClip" ("data" words and
// "curveCount"), "m_DenseClip", "m_ConstantClip" ("data") and "m_Binding", an
// "OffsetPtr" written as the value constant it points to.
namespace gaitwork {

struct StreamedClipTransfer {
    StreamedClip& clip;
    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        RelativeArrayView<uint32_t> data(clip.m_DataSize, clip.m_Data);
        transfer.Transfer(data, "data");
        transfer.Transfer(clip.m_CurveCount, "curveCount");
    }
};

struct DenseClipTransfer {
    DenseClip& clip;
    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(clip.m_FrameCount, "m_FrameCount");
        transfer.Transfer(clip.m_CurveCount, "m_CurveCount");
        transfer.Transfer(clip.m_SampleRate, "m_SampleRate");
        transfer.Transfer(clip.m_BeginTime, "m_BeginTime");
        RelativeArrayView<float> samples(clip.m_SampleArraySize, clip.m_SampleArray);
        transfer.Transfer(samples, "m_SampleArray");
    }
};

struct ConstantClipTransfer {
    ConstantClip& clip;
    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        RelativeArrayView<float> data(clip.m_DataSize, clip.m_Data);
        transfer.Transfer(data, "data");
    }
};

// A clip without a binding is written with an empty one; written with an arena
// in the transfer (SetTransferArena), it is given that empty binding first.
struct ClipTransfer {
    Clip& clip;
    static const char* GetTypeString() { return "Clip"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        StreamedClipTransfer streamed{clip.m_StreamedClip};
        DenseClipTransfer dense{clip.m_DenseClip};
        ConstantClipTransfer constant{clip.m_ConstantClip};
        transfer.Transfer(streamed, "m_StreamedClip");
        transfer.Transfer(dense, "m_DenseClip");
        transfer.Transfer(constant, "m_ConstantClip");
        ValueArrayConstant empty{};
        ValueArrayConstant* target = RecordToTransfer(clip.m_Binding, transfer, 8);
        ValueArrayConstantTransfer binding{target != nullptr ? *target : empty};
        OffsetPtrView<ValueArrayConstantTransfer> bindingPointer{binding};
        transfer.Transfer(bindingPointer, "m_Binding");
    }
};

// Null (after one error naming the field) when the data is damaged, the
// parts do not hold together (FindClipFault) or an allocation fails.
Clip* ReadClip(BinaryReadTransfer& transfer, memory::Allocator& allocator);

// The fields in their order (type version 2): "m_Clip" an "OffsetPtr" of its
// clip (an empty one when null, which writing with an arena in the transfer
// makes a zeroed clip of the arena first), "m_IndexArray" a "staticvector" of
// 134 "int", the flags padded to four bytes.
struct ClipMuscleConstantTransfer {
    ClipMuscleConstant& constant;
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
            transfer.SetNodeVersion(2);
        HumanPoseTransfer deltaPose{constant.m_DeltaPose};
        transfer.Transfer(deltaPose, "m_DeltaPose");
        transfer.Transfer(constant.m_StartX, "m_StartX");
        transfer.Transfer(constant.m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(constant.m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(constant.m_MotionStartX, "m_MotionStartX");
        transfer.Transfer(constant.m_MotionStopX, "m_MotionStopX");
        transfer.Transfer(constant.m_AverageSpeed, "m_AverageSpeed");
        Clip emptyClip{};
        Clip* target = RecordToTransfer(constant.m_Clip, transfer, 8);
        ClipTransfer clip{target != nullptr ? *target : emptyClip};
        OffsetPtrView<ClipTransfer> clipPointer{clip};
        transfer.Transfer(clipPointer, "m_Clip");
        transfer.Transfer(constant.m_StartTime, "m_StartTime");
        transfer.Transfer(constant.m_StopTime, "m_StopTime");
        transfer.Transfer(constant.m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(constant.m_Level, "m_Level");
        transfer.Transfer(constant.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(constant.m_AverageAngularSpeed, "m_AverageAngularSpeed");
        TransferStaticVector(transfer, constant.m_IndexArray, "m_IndexArray");
        RelativeArrayView<ValueDelta> deltas(constant.m_ValueArrayDeltaCount, constant.m_ValueArrayDelta);
        transfer.Transfer(deltas, "m_ValueArrayDelta");
        transfer.Transfer(constant.m_Mirror, "m_Mirror");
        transfer.Transfer(constant.m_LoopTime, "m_LoopTime");
        transfer.Transfer(constant.m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(constant.m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(constant.m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(constant.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(constant.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(constant.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(constant.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(constant.m_HeightFromFeet, "m_HeightFromFeet");
        transfer.AlignTo4();
    }
};

// Reads a constant written through the view, with its clip; refused (null,
// after one error naming the field) when damaged, when a slot names no curve
// of the clip or the deltas are not one per curve, or when out of memory.
// Fixed tables take at most their capacity: a shorter stored count leaves the
// rest as initialized (index slots -1), a longer one's surplus is skipped.
ClipMuscleConstant* ReadClipMuscleConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator);
void DestroyClipMuscleConstant(ClipMuscleConstant* constant, memory::Allocator& allocator);

} // namespace gaitwork
