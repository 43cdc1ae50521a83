#pragma once

#include <cstdint>
#include <cmath>
#include <cstring>
#include <functional>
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

// A fresh constant over the clip.
inline gaitwork::ClipMuscleConstant* BuildMuscleConstant(gaitwork::Clip* clip, gaitwork::memory::Allocator& allocator)
{
    using namespace gaitwork;
    auto* constant = static_cast<ClipMuscleConstant*>(allocator.Allocate(sizeof(ClipMuscleConstant), 16));
    InitClipMuscleConstant(*constant);
    constant->m_Clip.Set(clip);
    return constant;
}

// Which of the three parts the analytic curves are stored in.
enum class CurveKind { kStreamed, kDense, kConstant };

using Curve = std::function<double(double)>;

// The curves over [0, duration]: streamed as cubic Hermite keys every 0.1 s
// (closed by a frame past the end), dense at 30 frames a second, constant as
// their value at 0.
inline ClipParts AnalyticParts(const std::vector<Curve>& curves, CurveKind kind, double duration)
{
    ClipParts parts;
    const auto count = static_cast<uint32_t>(curves.size());
    if (kind == CurveKind::kConstant) {
        for (const Curve& f : curves)
            parts.constants.push_back(static_cast<float>(f(0.0)));
    } else if (kind == CurveKind::kDense) {
        parts.frames = static_cast<int32_t>(std::lround(duration * 30.0)) + 1;
        parts.denseCurves = count;
        parts.sampleRate = 30.0f;
        for (int32_t frame = 0; frame < parts.frames; ++frame)
            for (const Curve& f : curves)
                parts.samples.push_back(static_cast<float>(f(frame / 30.0)));
    } else {
        StreamBuilder stream;
        const double h = 0.1;
        const auto slope = [](const Curve& f, double t) { return (f(t + 1e-4) - f(t - 1e-4)) / 2e-4; };
        for (int key = 0; key * h <= duration + 1e-9; ++key) {
            const double t = key * h;
            stream.Frame(static_cast<float>(t));
            for (uint32_t c = 0; c < count; ++c) {
                const Curve& f = curves[c];
                const double p0 = f(t), p1 = f(t + h), m0 = slope(f, t), m1 = slope(f, t + h);
                const double b = (3 * (p1 - p0) / h - 2 * m0 - m1) / h;
                const double a = (m0 + m1 - 2 * (p1 - p0) / h) / (h * h);
                stream.Key(c, static_cast<float>(a), static_cast<float>(b), static_cast<float>(m0), static_cast<float>(p0));
            }
        }
        stream.Frame(1e9f);
        parts.stream = stream.Words();
        parts.streamedCurves = count;
    }
    return parts;
}

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Turns about the vertical axis and pitches about x, in degrees.
inline gaitwork::float4 Yaw(double degrees)
{
    const double half = degrees * 0.5 * kDegrees;
    return gaitwork::float4(0, static_cast<float>(std::sin(half)), 0, static_cast<float>(std::cos(half)));
}
inline gaitwork::float4 Pitch(double degrees)
{
    const double half = degrees * 0.5 * kDegrees;
    return gaitwork::float4(static_cast<float>(std::sin(half)), 0, 0, static_cast<float>(std::cos(half)));
}

// The motion of a walk: 1 unit a second along z while turning 30 degrees a
// second about the vertical axis (translation x, y, z, rotation x, y, z, w).
inline std::vector<Curve> WalkCurves()
{
    return {[](double) { return 0.0; },
            [](double) { return 0.0; },
            [](double t) { return t; },
            [](double) { return 0.0; },
            [](double t) { return std::sin(15.0 * kDegrees * t); },
            [](double) { return 0.0; },
            [](double t) { return std::cos(15.0 * kDegrees * t); }};
}

// A 2 s clip whose curves 0 to 6 (of the kind) bind the slots from first.
inline gaitwork::ClipMuscleConstant* BuildSlotClip(const std::vector<Curve>& curves, CurveKind kind, int first,
                                                   gaitwork::memory::Allocator& allocator)
{
    gaitwork::Clip* clip = BuildClip(AnalyticParts(curves, kind, 2.0), allocator);
    gaitwork::ClipMuscleConstant* constant = BuildMuscleConstant(clip, allocator);
    for (int lane = 0; lane < static_cast<int>(curves.size()); ++lane)
        constant->m_IndexArray[first + lane] = lane;
    constant->m_StopTime = 2.0f;
    return constant;
}

} // namespace evaluation_test
