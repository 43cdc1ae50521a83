#include "Runtime/animation/evaluation/Clip.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/float4.h"

namespace gaitwork {

namespace {

float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

float CubicAt(const float* key, float time)
{
    const float u = time - key[0];
    return ((key[1] * u + key[2]) * u + key[3]) * u + key[4];
}

// Four cached cubics evaluated in the lanes of one vector.
float4 CubicsAt(const float* cache, float time)
{
    const float* k0 = cache;
    const float* k1 = cache + kStreamedCacheFloats;
    const float* k2 = cache + 2 * kStreamedCacheFloats;
    const float* k3 = cache + 3 * kStreamedCacheFloats;
    const float4 u = float4(time) - float4(k0[0], k1[0], k2[0], k3[0]);
    const float4 a(k0[1], k1[1], k2[1], k3[1]);
    const float4 b(k0[2], k1[2], k2[2], k3[2]);
    const float4 c(k0[3], k1[3], k2[3], k3[3]);
    const float4 d(k0[4], k1[4], k2[4], k3[4]);
    return ((a * u + b) * u + c) * u + d;
}

// The keys of a frame at word w, or 0 when its header or keys would pass the
// data's end (the data then ends there).
uint32_t FrameKeyCount(const StreamedClip& stream, uint32_t word)
{
    if (word > stream.m_DataSize || stream.m_DataSize - word < 2)
        return std::numeric_limits<uint32_t>::max();
    const uint32_t keys = stream.m_Data[word + 1];
    const uint64_t words = 2 + static_cast<uint64_t>(keys) * 5;
    return words <= stream.m_DataSize - word ? keys : std::numeric_limits<uint32_t>::max();
}

// The frame, its lower and upper sample and the fraction between them.
struct DenseSpan {
    const float* lower;
    const float* upper;
    float fraction;
};

DenseSpan DenseSpanAt(const DenseClip& dense, float time)
{
    const int32_t last = dense.m_FrameCount - 1;
    float frame = (time - dense.m_BeginTime) * dense.m_SampleRate;
    // Past either end every sample is the end frame's: bounding the frame
    // there keeps the truncation defined (and a time that is not a number
    // reads the first frame).
    if (!(frame > -1.0f))
        frame = -1.0f;
    if (frame > static_cast<float>(dense.m_FrameCount))
        frame = static_cast<float>(dense.m_FrameCount);
    const auto whole = static_cast<int32_t>(frame);
    const int32_t i0 = std::clamp(whole, 0, last);
    const int32_t i1 = std::clamp(whole + 1, 0, last);
    const float* samples = dense.m_SampleArray.Get();
    return {samples + static_cast<std::size_t>(i0) * dense.m_CurveCount,
            samples + static_cast<std::size_t>(i1) * dense.m_CurveCount, frame - static_cast<float>(whole)};
}

} // namespace

uint32_t StreamedCurveCount(const Clip& clip) { return clip.m_StreamedClip.m_CurveCount; }
uint32_t DenseCurveCount(const Clip& clip) { return clip.m_DenseClip.m_FrameCount > 0 ? clip.m_DenseClip.m_CurveCount : 0; }
uint32_t ConstantCurveCount(const Clip& clip) { return clip.m_ConstantClip.m_DataSize; }

uint32_t ClipCurveCount(const Clip& clip)
{
    return StreamedCurveCount(clip) + DenseCurveCount(clip) + ConstantCurveCount(clip);
}

const char* FindClipFault(const Clip& clip)
{
    const StreamedClip& stream = clip.m_StreamedClip;
    for (uint32_t word = 0; word < stream.m_DataSize;) {
        const uint32_t keys = FrameKeyCount(stream, word);
        if (keys == std::numeric_limits<uint32_t>::max())
            return "m_StreamedClip.data";
        for (uint32_t k = 0; k < keys; ++k) {
            if (stream.m_Data[word + 2 + 5 * k] >= stream.m_CurveCount)
                return "m_StreamedClip.data";
        }
        word += 2 + 5 * keys;
    }
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_FrameCount < 0)
        return "m_DenseClip.m_FrameCount";
    const uint64_t samples = static_cast<uint64_t>(dense.m_FrameCount) * dense.m_CurveCount;
    if (samples != dense.m_SampleArraySize)
        return "m_DenseClip.m_SampleArray";
    const uint64_t curves = static_cast<uint64_t>(stream.m_CurveCount) + DenseCurveCount(clip) + ConstantCurveCount(clip);
    if (curves > std::numeric_limits<uint32_t>::max())
        return "m_StreamedClip.curveCount";
    return nullptr;
}

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    auto* clipMemory = memory::AllocateZeroedRecord<ClipMemory>(allocator, 8);
    if (clipMemory == nullptr)
        return nullptr;
    const uint32_t streamed = StreamedCurveCount(clip);
    const uint64_t varying = static_cast<uint64_t>(streamed) + DenseCurveCount(clip);
    clipMemory->m_StreamedCurveCount = streamed;
    clipMemory->m_ConstantCurveCount = totalCurveCount > varying ? static_cast<uint32_t>(totalCurveCount - varying) : 0;
    clipMemory->m_CachedTime = -std::numeric_limits<float>::infinity();
    clipMemory->m_Position = 0;
    const uint64_t cacheFloats = static_cast<uint64_t>(streamed) * kStreamedCacheFloats;
    if (cacheFloats > std::numeric_limits<uint32_t>::max() ||
        !memory::AllocateArray(clipMemory->m_StreamedCache, static_cast<uint32_t>(cacheFloats), 0.0f, 16, allocator)) {
        allocator.Deallocate(clipMemory);
        return nullptr;
    }
    return clipMemory;
}

void DestroyClipMemory(ClipMemory* clipMemory, memory::Allocator& allocator)
{
    if (clipMemory == nullptr)
        return;
    memory::DeallocateArray(clipMemory->m_StreamedCache, allocator);
    allocator.Deallocate(clipMemory);
}

ClipOutput* CreateClipOutput(uint32_t curveCount, memory::Allocator& allocator)
{
    auto* output = memory::AllocateZeroedRecord<ClipOutput>(allocator, 8);
    if (output == nullptr)
        return nullptr;
    if (!memory::AllocateArray(output->m_Values, curveCount, 0.0f, 16, allocator)) {
        allocator.Deallocate(output);
        return nullptr;
    }
    output->m_Count = curveCount;
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    memory::DeallocateArray(output->m_Values, allocator);
    allocator.Deallocate(output);
}

void DestroyClip(Clip* clip, memory::Allocator& allocator)
{
    if (clip == nullptr)
        return;
    memory::DeallocateArray(clip->m_StreamedClip.m_Data, allocator);
    memory::DeallocateArray(clip->m_DenseClip.m_SampleArray, allocator);
    memory::DeallocateArray(clip->m_ConstantClip.m_Data, allocator);
    DestroyValueArrayConstant(clip->m_Binding.Get(), allocator);
    allocator.Deallocate(clip);
}

void SeekStreamedClip(const Clip& clip, ClipMemory& clipMemory, float time)
{
    if (time == clipMemory.m_CachedTime)
        return;
    if (time < clipMemory.m_CachedTime) {
        clipMemory.m_Position = 0;
        clipMemory.m_CachedTime = -std::numeric_limits<float>::infinity();
    }
    const StreamedClip& stream = clip.m_StreamedClip;
    const uint32_t* data = stream.m_Data.Get();
    float* cache = clipMemory.m_StreamedCache.Get();
    const uint32_t curves = std::min(stream.m_CurveCount, clipMemory.m_StreamedCurveCount);
    uint32_t word = clipMemory.m_Position / 4;
    for (;;) {
        const uint32_t keys = FrameKeyCount(stream, word);
        if (keys == std::numeric_limits<uint32_t>::max())
            break;
        const float frameTime = WordAsFloat(data[word]);
        if (!(frameTime <= time))
            break;
        const uint32_t* key = data + word + 2;
        for (uint32_t k = 0; k < keys; ++k, key += 5) {
            if (key[0] >= curves)
                continue;
            float* entry = cache + static_cast<std::size_t>(key[0]) * kStreamedCacheFloats;
            entry[0] = frameTime;
            std::memcpy(entry + 1, key + 1, 4 * sizeof(float));
        }
        word += 2 + 5 * keys;
    }
    clipMemory.m_Position = word * 4;
    clipMemory.m_CachedTime = time;
}

void SampleStreamedClip(const Clip& clip, ClipMemory& clipMemory, float time, float* output)
{
    SeekStreamedClip(clip, clipMemory, time);
    const uint32_t curves = std::min(clip.m_StreamedClip.m_CurveCount, clipMemory.m_StreamedCurveCount);
    const float* cache = clipMemory.m_StreamedCache.Get();
    uint32_t i = 0;
    for (; i + 4 <= curves; i += 4)
        store4(output + i, CubicsAt(cache + static_cast<std::size_t>(i) * kStreamedCacheFloats, time));
    for (; i < curves; ++i)
        output[i] = CubicAt(cache + static_cast<std::size_t>(i) * kStreamedCacheFloats, time);
}

float SampleStreamedClipCurve(const Clip& clip, ClipMemory& clipMemory, uint32_t curve, float time)
{
    SeekStreamedClip(clip, clipMemory, time);
    if (curve >= std::min(clip.m_StreamedClip.m_CurveCount, clipMemory.m_StreamedCurveCount))
        return 0.0f;
    return CubicAt(clipMemory.m_StreamedCache.Get() + static_cast<std::size_t>(curve) * kStreamedCacheFloats, time);
}

void SampleDenseClip(const Clip& clip, float time, float* output)
{
    const uint32_t curves = DenseCurveCount(clip);
    if (curves == 0)
        return;
    const DenseSpan span = DenseSpanAt(clip.m_DenseClip, time);
    const float4 fraction(span.fraction);
    uint32_t i = 0;
    for (; i + 4 <= curves; i += 4) {
        const float4 lower = load4(span.lower + i);
        store4(output + i, lower + fraction * (load4(span.upper + i) - lower));
    }
    for (; i < curves; ++i)
        output[i] = span.lower[i] + span.fraction * (span.upper[i] - span.lower[i]);
}

float SampleDenseClipCurve(const Clip& clip, uint32_t curve, float time)
{
    if (curve >= DenseCurveCount(clip))
        return 0.0f;
    const DenseSpan span = DenseSpanAt(clip.m_DenseClip, time);
    return span.lower[curve] + span.fraction * (span.upper[curve] - span.lower[curve]);
}

void SampleConstantClip(const Clip& clip, float* output)
{
    if (const uint32_t count = ConstantCurveCount(clip); count > 0)
        std::memcpy(output, clip.m_ConstantClip.m_Data.Get(), count * sizeof(float));
}

float SampleConstantClipCurve(const Clip& clip, uint32_t curve)
{
    return curve < ConstantCurveCount(clip) ? clip.m_ConstantClip.m_Data[curve] : 0.0f;
}

void SampleClip(const Clip& clip, ClipMemory& clipMemory, float time, float* output)
{
    const uint32_t streamed = StreamedCurveCount(clip);
    const uint32_t dense = DenseCurveCount(clip);
    SampleStreamedClip(clip, clipMemory, time, output);
    SampleDenseClip(clip, time, output + streamed);
    const uint32_t constants = std::min(ConstantCurveCount(clip), clipMemory.m_ConstantCurveCount);
    if (constants > 0)
        std::memcpy(output + streamed + dense, clip.m_ConstantClip.m_Data.Get(), constants * sizeof(float));
}

float SampleClipCurve(const Clip& clip, ClipMemory& clipMemory, uint32_t curve, float time)
{
    const uint32_t streamed = StreamedCurveCount(clip);
    if (curve < streamed)
        return SampleStreamedClipCurve(clip, clipMemory, curve, time);
    curve -= streamed;
    const uint32_t dense = DenseCurveCount(clip);
    if (curve < dense)
        return SampleDenseClipCurve(clip, curve, time);
    return SampleConstantClipCurve(clip, curve - dense);
}

} // namespace gaitwork
