/*
 * Builds a ClipMuscleConstant, with its Clip and that clip's binding, from a binary stream.
 * ReadBlock is given one function that fills a record and one that destroys it. The fillers read
 * fields in stream order, hand nested records to their own readers on the same transfer, and check
 * the whole only after everything has been read. A nested record is attached to its owner as soon
 * as it exists, so destroying the outer record releases the inner one too.
 */
#include "Runtime/animation/evaluation/ClipTransfer.h"

#include <string_view>

#include "Runtime/animation/evaluation/BlockReader.h"

namespace gaitwork {

namespace {

// Compares the text, not the pointers, with the names FindClipFault returns. The last text stands
// for the curve count and would also be given for any name not listed here.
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
    // The order of these reads is the layout of the stream: moving one makes every later field
    // read the wrong bytes.
    reader.ReadArray(streamed.m_DataSize, streamed.m_Data, sizeof(uint32_t), 4, "m_StreamedClip.data");
    reader.Read(streamed.m_CurveCount, "m_StreamedClip.curveCount");
    DenseClip& dense = clip.m_DenseClip;
    reader.Read(dense.m_FrameCount, "m_DenseClip.m_FrameCount");
    reader.Read(dense.m_CurveCount, "m_DenseClip.m_CurveCount");
    reader.Read(dense.m_SampleRate, "m_DenseClip.m_SampleRate");
    reader.Read(dense.m_BeginTime, "m_DenseClip.m_BeginTime");
    reader.ReadArray(dense.m_SampleArraySize, dense.m_SampleArray, sizeof(float), 16, "m_DenseClip.m_SampleArray");
    reader.ReadArray(clip.m_ConstantClip.m_DataSize, clip.m_ConstantClip.m_Data, sizeof(float), 16, "m_ConstantClip.data");
    // The binding is read from the transfer directly, not through this reader, so an earlier
    // failure has to stop here.
    if (reader.Failed())
        return;
    ValueArrayConstant* binding = ReadValueArrayConstant(reader.Transfer(), reader.GetAllocator());
    if (binding == nullptr) {
        reader.Abandon();
        return;
    }
    // Attached before the check below, so that DestroyClip can reach the binding if the clip is
    // refused.
    clip.m_Binding.Set(binding);
    // Needs the stream, the table and the constants complete, since it compares their sizes with
    // each other.
    if (const char* field = FindClipFault(clip))
        reader.Refuse(field, ClipFaultReason(field));
}

constexpr std::size_t kValueDeltaBytes = 8;

void ReadFlags(BlockReader& reader, ClipMuscleConstant& constant)
{
    // Listed in stream order, one byte each.
    bool* const flags[] = {&constant.m_Mirror,
                           &constant.m_LoopTime,
                           &constant.m_LoopBlend,
                           &constant.m_LoopBlendOrientation,
                           &constant.m_LoopBlendPositionY,
                           &constant.m_LoopBlendPositionXZ,
                           &constant.m_KeepOriginalOrientation,
                           &constant.m_KeepOriginalPositionY,
                           &constant.m_KeepOriginalPositionXZ,
                           &constant.m_HeightFromFeet};
    for (bool* flag : flags) {
        // Read as a number first: a bool may only hold 0 or 1, while the stream's byte can have
        // any value.
        uint8_t byte = 0;
        reader.Read(byte, "m_Mirror ... m_HeightFromFeet");
        *flag = byte != 0;
    }
    // Ten flags end two bytes short of a 4-byte boundary when the first one starts on such a
    // boundary.
    if (!reader.Failed())
        reader.Transfer().AlignTo4();
}

void ReadMuscleClipParts(BlockReader& reader, ClipMuscleConstant& constant)
{
    // Comes before every read, so it cannot overwrite a value taken from the stream.
    InitClipMuscleConstant(constant);
    // The pose reader reports its own fault.
    if (!ReadHumanPose(reader.Transfer(), constant.m_DeltaPose)) {
        reader.Abandon();
        return;
    }
    reader.Read(constant.m_StartX, "m_StartX");
    reader.Read(constant.m_LeftFootStartX, "m_LeftFootStartX");
    reader.Read(constant.m_RightFootStartX, "m_RightFootStartX");
    reader.Read(constant.m_MotionStartX, "m_MotionStartX");
    reader.Read(constant.m_MotionStopX, "m_MotionStopX");
    reader.Read(constant.m_AverageSpeed, "m_AverageSpeed");
    // ReadClip goes on from the same transfer, so it must not start after a failed read.
    if (reader.Failed())
        return;
    Clip* clip = ReadClip(reader.Transfer(), reader.GetAllocator());
    if (clip == nullptr) {
        reader.Abandon();
        return;
    }
    // From here the constant owns the clip, and DestroyClipMuscleConstant releases it.
    constant.m_Clip.Set(clip);
    reader.Read(constant.m_StartTime, "m_StartTime");
    reader.Read(constant.m_StopTime, "m_StopTime");
    reader.Read(constant.m_OrientationOffsetY, "m_OrientationOffsetY");
    reader.Read(constant.m_Level, "m_Level");
    reader.Read(constant.m_CycleOffset, "m_CycleOffset");
    reader.Read(constant.m_AverageAngularSpeed, "m_AverageAngularSpeed");
    reader.ReadStaticVector(constant.m_IndexArray, sizeof(int32_t), "m_IndexArray");
    reader.ReadArray(constant.m_ValueArrayDeltaCount, constant.m_ValueArrayDelta, kValueDeltaBytes, 4,
                     "m_ValueArrayDelta");
    ReadFlags(reader, constant);
    // The check below compares the arrays with the clip, so it runs only on a constant that was
    // read to its end.
    if (reader.Failed())
        return;
    // Any field other than m_IndexArray gets the text about deltas, so a new fault in the check
    // needs a case here.
    if (const char* field = FindClipMuscleConstantFault(constant))
        reader.Refuse(field, std::string_view(field) == "m_IndexArray" ? "names a curve the clip does not have"
                                                                       : "does not hold one delta per clip curve");
}

} // namespace

void DestroyClipMuscleConstant(ClipMuscleConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // DestroyClip accepts null, so a constant that has no clip yet can be released here too.
    DestroyClip(constant->m_Clip.Get(), allocator);
    memory::DeallocateArray(constant->m_ValueArrayDelta, allocator);
    allocator.Deallocate(constant);
}

ClipMuscleConstant* ReadClipMuscleConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlock<ClipMuscleConstant>(transfer, allocator, "ClipMuscleConstant", 16, DestroyClipMuscleConstant,
                                         ReadMuscleClipParts);
}

Clip* ReadClip(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlock<Clip>(transfer, allocator, "Clip", 8, DestroyClip, ReadClipParts);
}

} // namespace gaitwork
