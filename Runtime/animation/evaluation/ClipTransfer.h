#pragma once

#include "Runtime/animation/evaluation/BlockTransfer.h"
#include "Runtime/animation/evaluation/Clip.h"

// The serialized form of a clip's curves: "m_StreamedClip" ("data" words and
// "curveCount"), "m_DenseClip", "m_ConstantClip" ("data") and "m_Binding"
// written as the value constant it points to.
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

// A clip without a binding is written with an empty one.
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
        ValueArrayConstantTransfer binding{clip.m_Binding.IsNull() ? empty : *clip.m_Binding};
        transfer.Transfer(binding, "m_Binding");
    }
};

// Null (after one error naming the field) when the data is damaged, the
// parts do not hold together (FindClipFault) or an allocation fails.
Clip* ReadClip(BinaryReadTransfer& transfer, memory::Allocator& allocator);

} // namespace gaitwork
