#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/animation/evaluation/MuscleClip.h"

namespace evaluation_test {

// A key stream written frame by frame: Frame(time) opens a frame, Key adds a
// cubic to it.
class StreamBuilder {
public:
    StreamBuilder& Frame(float time)
    {
        m_Header = m_Words.size();
        m_Words.push_back(Bits(time));
        m_Words.push_back(0);
        return *this;
    }
    StreamBuilder& Key(uint32_t curve, float a, float b, float c, float d)
    {
        m_Words.push_back(curve);
        for (float f : {a, b, c, d})
            m_Words.push_back(Bits(f));
        ++m_Words[m_Header + 1];
        return *this;
    }
    const std::vector<uint32_t>& Words() const { return m_Words; }

    static uint32_t Bits(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }

private:
    std::vector<uint32_t> m_Words;
    std::size_t m_Header = 0;
};

struct ClipParts {
    std::vector<uint32_t> stream;
    uint32_t streamedCurves = 0;
    int32_t frames = 0;
    uint32_t denseCurves = 0;
    float sampleRate = 0.0f;
    float beginTime = 0.0f;
    std::vector<float> samples;
    std::vector<float> constants;
};

template <class T>
void FillArray(gaitwork::OffsetPtr<T>& array, uint32_t& count, const std::vector<T>& values,
               gaitwork::memory::Allocator& allocator)
{
    count = static_cast<uint32_t>(values.size());
    gaitwork::memory::AllocateArray(array, count, T{}, 16, allocator);
    if (count > 0)
        std::memcpy(array.Get(), values.data(), count * sizeof(T));
}

// A clip holding the parts (and no binding), its arrays from the allocator.
inline gaitwork::Clip* BuildClip(const ClipParts& parts, gaitwork::memory::Allocator& allocator)
{
    using namespace gaitwork;
    auto* clip = memory::AllocateZeroedRecord<Clip>(allocator, 16);
    FillArray(clip->m_StreamedClip.m_Data, clip->m_StreamedClip.m_DataSize, parts.stream, allocator);
    clip->m_StreamedClip.m_CurveCount = parts.streamedCurves;
    DenseClip& dense = clip->m_DenseClip;
    dense.m_FrameCount = parts.frames;
    dense.m_CurveCount = parts.denseCurves;
    dense.m_SampleRate = parts.sampleRate;
    dense.m_BeginTime = parts.beginTime;
    FillArray(dense.m_SampleArray, dense.m_SampleArraySize, parts.samples, allocator);
    FillArray(clip->m_ConstantClip.m_Data, clip->m_ConstantClip.m_DataSize, parts.constants, allocator);
    return clip;
}

// A constant over the clip with every slot unbound, an initialised delta
// pose, identity transforms and no deltas.
inline gaitwork::ClipMuscleConstant* BuildMuscleConstant(gaitwork::Clip* clip, gaitwork::memory::Allocator& allocator)
{
    using namespace gaitwork;
    auto* constant = static_cast<ClipMuscleConstant*>(allocator.Allocate(sizeof(ClipMuscleConstant), 16));
    std::memset(static_cast<void*>(constant), 0, sizeof(ClipMuscleConstant));
    InitHumanPose(constant->m_DeltaPose);
    for (xform* x : {&constant->m_StartX, &constant->m_LeftFootStartX, &constant->m_RightFootStartX,
                     &constant->m_MotionStartX, &constant->m_MotionStopX})
        *x = xform{};
    for (int32_t& slot : constant->m_IndexArray)
        slot = -1;
    constant->m_Clip.Set(clip);
    return constant;
}

} // namespace evaluation_test
