#include "Runtime/animation/evaluation/ClipTransfer.h"

#include <string_view>

#include "Runtime/animation/evaluation/BlockReader.h"

namespace gaitwork {

namespace {

const char* ClipFaultReason(const char* field)
{
    if (std::string_view(field) == "m_StreamedClip.data")
        return "has a frame past its end or a key of a curve past curveCount";
    if (std::string_view(field) == "m_DenseClip.m_FrameCount")
        return "is negative";
    if (std::string_view(field) == "m_DenseClip.m_SampleArray")
        return "does not hold m_FrameCount frames of m_CurveCount samples";
    return "makes more curves than can be counted";
}

void ReadClipParts(BlockReader& reader, Clip& clip)
{
    StreamedClip& streamed = clip.m_StreamedClip;
    reader.ReadArray(streamed.m_DataSize, streamed.m_Data, sizeof(uint32_t), 4, "m_StreamedClip.data");
    reader.Read(streamed.m_CurveCount, "m_StreamedClip.curveCount");
    DenseClip& dense = clip.m_DenseClip;
    reader.Read(dense.m_FrameCount, "m_DenseClip.m_FrameCount");
    reader.Read(dense.m_CurveCount, "m_DenseClip.m_CurveCount");
    reader.Read(dense.m_SampleRate, "m_DenseClip.m_SampleRate");
    reader.Read(dense.m_BeginTime, "m_DenseClip.m_BeginTime");
    reader.ReadArray(dense.m_SampleArraySize, dense.m_SampleArray, sizeof(float), 16, "m_DenseClip.m_SampleArray");
    reader.ReadArray(clip.m_ConstantClip.m_DataSize, clip.m_ConstantClip.m_Data, sizeof(float), 16, "m_ConstantClip.data");
    if (reader.Failed())
        return;
    ValueArrayConstant* binding = ReadValueArrayConstant(reader.Transfer(), reader.GetAllocator());
    if (binding == nullptr) {
        reader.Abandon();
        return;
    }
    clip.m_Binding.Set(binding);
    if (const char* field = FindClipFault(clip))
        reader.Refuse(field, ClipFaultReason(field));
}

} // namespace

Clip* ReadClip(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlock<Clip>(transfer, allocator, "Clip", 8, DestroyClip, ReadClipParts);
}

} // namespace gaitwork
