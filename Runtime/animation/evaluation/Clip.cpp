/*
 * Evaluates a clip's curves at a given time. Streamed curves depend on ClipMemory: a seek moves
 * through the key stream and leaves each curve's current cubic in the cache, which the sampling
 * functions then evaluate at the same time. Dense curves are interpolated between two rows of a
 * table and constants are copied, neither needing the cache. Sampling relies on the table sizes
 * that FindClipFault checks, so a clip must pass it first.
 */
#include "Runtime/animation/evaluation/Clip.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/float4.h"

namespace gaitwork {

namespace {

// Copies the bits instead of casting the pointer, which would break the aliasing rules.
float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The cache keeps curves in groups of four, each of the five values of a
// group's curves side by side: {t0..t3, a0..a3, b0..b3, c0..c3, d0..d3}.
constexpr uint32_t kGroupFloats = 4 * kStreamedCacheFloats;

// Rounds up to whole groups so that CubicsAt can load full vectors: 5 curves take 2 groups, 40
// floats. The 32-bit arithmetic relies on the limit CreateClipMemory puts on the curve count.
uint32_t CacheFloats(uint32_t curves) { return (curves + 3) / 4 * kGroupFloats; }

// Curve 6 is lane 2 of group 1, so its key time is at float 22 and its a, b, c and d follow at 26,
// 30, 34 and 38.
float* CacheEntry(float* cache, uint32_t curve) { return cache + curve / 4 * kGroupFloats + curve % 4; }
const float* CacheEntry(const float* cache, uint32_t curve) { return cache + curve / 4 * kGroupFloats + curve % 4; }

// value k of the entry is at entry[4 · k].
float CubicAt(const float* entry, float time)
{
    // u counts from the key's own time, so at the key itself the result is d. An entry still all
    // zeros, of a curve with no key so far, gives 0 at any finite time.
    const float u = time - entry[0];
    return ((entry[4] * u + entry[8]) * u + entry[12]) * u + entry[16];
}

// The four cubics of a group in the lanes of one vector.
float4 CubicsAt(const float* group, float time)
{
    const float4 u = float4(time) - load4(group);
    return ((load4(group + 4) * u + load4(group + 8)) * u + load4(group + 12)) * u + load4(group + 16);
}

// The keys of a frame at word w, or 0 when its header or keys would pass the
// data's end (the data then ends there).
uint32_t FrameKeyCount(const StreamedClip& stream, uint32_t word)
{
    // The first test keeps the subtraction in the second from wrapping. The largest uint32_t marks
    // the end, which leaves 0 as the valid count of a frame that has a header and no keys.
    if (word > stream.m_DataSize || stream.m_DataSize - word < 2)
        return std::numeric_limits<uint32_t>::max();
    const uint32_t keys = stream.m_Data[word + 1];
    // Widened because a damaged key count could wrap in 32 bits: 0x33333334 keys times 5 would
    // come out as 4 and seem to fit.
    const uint64_t words = 2 + static_cast<uint64_t>(keys) * 5;
    return words <= stream.m_DataSize - word ? keys : std::numeric_limits<uint32_t>::max();
}

// The frame, its lower and upper sample and the fraction between them.
struct DenseSpan {
    // Both point at rows inside the clip's own table, m_CurveCount floats long, so a span is valid
    // only as long as the clip.
    const float* lower;
    const float* upper;
    float fraction;
};

// Needs at least one frame, or the clamps below get an upper bound of −1. Callers make sure by
// returning early when DenseCurveCount is 0.
DenseSpan DenseSpanAt(const DenseClip& dense, float time)
{
    const int32_t last = dense.m_FrameCount - 1;
    // With a begin time of 0 and a rate of 30, time 0.05 gives frame 1.5: rows 1 and 2, fraction
    // 0.5.
    float frame = (time - dense.m_BeginTime) * dense.m_SampleRate;
    // Past either end every sample is the end frame's: bounding the frame
    // there keeps the truncation defined (and a time that is not a number
    // reads the first frame).
    if (!(frame > -1.0f))
        frame = -1.0f;
    if (frame > static_cast<float>(dense.m_FrameCount))
        frame = static_cast<float>(dense.m_FrameCount);
    const auto whole = static_cast<int32_t>(frame);
    // On the last frame and past it both indices are the last row, so the difference is zero and
    // the fraction has no effect: of 10 frames, frame 9.5 reads row 9 twice.
    const int32_t i0 = std::clamp(whole, 0, last);
    const int32_t i1 = std::clamp(whole + 1, 0, last);
    const float* samples = dense.m_SampleArray.Get();
    return {samples + static_cast<std::size_t>(i0) * dense.m_CurveCount,
            samples + static_cast<std::size_t>(i1) * dense.m_CurveCount, frame - static_cast<float>(whole)};
}

// A time before the stream's first frame, or one that is not a number, reads
// as that frame's own time: every curve it keys holds its first key's value
// there, as a dense table holds its first sample.
float StreamTimeFrom(const StreamedClip& stream, float time)
{
    // With no first frame there is no time to hold to, and word 0 may not exist.
    if (FrameKeyCount(stream, 0) == std::numeric_limits<uint32_t>::max())
        return time;
    const float first = WordAsFloat(stream.m_Data[0]);
    return time >= first ? time : first;
}

// Whether every cached key lies at or before time.
bool KeysPrecede(const StreamedClip& stream, const ClipMemory& clipMemory, float time)
{
    const float* cache = clipMemory.m_StreamedCache.Get();
    const uint32_t curves = std::min(stream.m_CurveCount, clipMemory.m_StreamedCurveCount);
    for (uint32_t c = 0; c < curves; ++c) {
        // Written as a negation so that a key time that is not a number counts as not preceding,
        // which makes the seek start over.
        if (!(CacheEntry(cache, c)[0] <= time))
            return false;
    }
    return true;
}

// A streamed curve's value from the cache the memory was sought to time.
float CachedCurveAt(const Clip& clip, const ClipMemory& clipMemory, uint32_t curve, float time)
{
    // The smaller of the two counts bounds the index, since the memory may have been made for
    // fewer curves than the clip has.
    if (curve >= std::min(clip.m_StreamedClip.m_CurveCount, clipMemory.m_StreamedCurveCount))
        return 0.0f;
    return CubicAt(CacheEntry(clipMemory.m_StreamedCache.Get(), curve), time);
}

} // namespace

uint32_t StreamedCurveCount(const Clip& clip) { return clip.m_StreamedClip.m_CurveCount; }
uint32_t DenseCurveCount(const Clip& clip) { return clip.m_DenseClip.m_FrameCount > 0 ? clip.m_DenseClip.m_CurveCount : 0; }
uint32_t ConstantCurveCount(const Clip& clip) { return clip.m_ConstantClip.m_DataSize; }

uint32_t ClipCurveCount(const Clip& clip)
{
    // The 32-bit sum cannot wrap for a clip that FindClipFault accepts, as that is its last check.
    return StreamedCurveCount(clip) + DenseCurveCount(clip) + ConstantCurveCount(clip);
}

// ClipFaultReason in ClipTransfer.cpp picks its text by comparing these strings, so a renamed or
// added one has to be matched there.
const char* FindClipFault(const Clip& clip)
{
    const StreamedClip& stream = clip.m_StreamedClip;
    // Walks the frames exactly as the seek does. They must end on the last word: a single word
    // left over is too short for a header and is a fault.
    for (uint32_t word = 0; word < stream.m_DataSize;) {
        const uint32_t keys = FrameKeyCount(stream, word);
        if (keys == std::numeric_limits<uint32_t>::max())
            return "m_StreamedClip.data";
        for (uint32_t k = 0; k < keys; ++k) {
            // The curve index is the first word of each key: for key 2 it is word 12 of the frame.
            if (stream.m_Data[word + 2 + 5 * k] >= stream.m_CurveCount)
                return "m_StreamedClip.data";
        }
        word += 2 + 5 * keys;
    }
    const DenseClip& dense = clip.m_DenseClip;
    // Tested before the cast below, which would turn −1 into a huge count.
    if (dense.m_FrameCount < 0)
        return "m_DenseClip.m_FrameCount";
    // In 32 bits, 65536 frames of 65536 curves would come out as 0 and match an empty array.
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
    // For a total of 10 with 4 streamed and 3 dense curves, 3 constants are kept. A total below
    // the varying curves gives 0 instead of wrapping.
    clipMemory->m_ConstantCurveCount = totalCurveCount > varying ? static_cast<uint32_t>(totalCurveCount - varying) : 0;
    // Lower than any finite time, so the first seek always goes forwards from the first frame.
    clipMemory->m_CachedTime = -std::numeric_limits<float>::infinity();
    clipMemory->m_Position = 0;
    // Refuses counts for which CacheFloats would wrap: up to this limit, (streamed + 3) · 5 still
    // fits 32 bits.
    if (streamed > std::numeric_limits<uint32_t>::max() / kStreamedCacheFloats - 3 ||
        !memory::AllocateArray(clipMemory->m_StreamedCache, CacheFloats(streamed), 0.0f, 16, allocator)) {
        allocator.Deallocate(clipMemory);
        return nullptr;
    }
    return clipMemory;
}

void DestroyClipMemory(ClipMemory* clipMemory, memory::Allocator& allocator)
{
    if (clipMemory == nullptr)
        return;
    // The array goes first, because the pointer to it is a field of the record.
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
    // Set only once the values exist, so a nonzero count always has an array behind it.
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
    // Everything the clip owns is released through its fields, the record itself last.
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
        // Back within the keys in force: no curve has a key after time, so
        // the cache is what reading up to time gives (the frames passed
        // over in between key nothing, and are not read again).
        if (KeysPrecede(clip.m_StreamedClip, clipMemory, time)) {
            // For a curve keyed at 0 and 2 and read up to 5, going back to 3 ends here, while
            // going back to 1 has to start over. m_Position stays past the frames already read.
            clipMemory.m_CachedTime = time;
            return;
        }
        // A curve whose first key comes later must not keep the cubic it had.
        if (float* cache = clipMemory.m_StreamedCache.Get())
            std::memset(cache, 0, CacheFloats(clipMemory.m_StreamedCurveCount) * sizeof(float));
        // Together with the cleared cache this is the state CreateClipMemory leaves, so the loop
        // below reads from the first frame again.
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
        // A frame at exactly this time is read, so its keys are in force with u = 0. The negation
        // also stops at a frame time that is not a number.
        if (!(frameTime <= time))
            break;
        const uint32_t* key = data + word + 2;
        for (uint32_t k = 0; k < keys; ++k, key += 5) {
            // The curve's entry would lie outside what this memory's cache was made for. The key
            // is skipped, but the pointer still moves on.
            if (key[0] >= curves)
                continue;
            // Later frames overwrite earlier ones, which leaves each curve with its last key at or
            // before time. The steps of 4 keep to the curve's lane in the group.
            float* entry = CacheEntry(cache, key[0]);
            entry[0] = frameTime;
            entry[4] = WordAsFloat(key[1]);
            entry[8] = WordAsFloat(key[2]);
            entry[12] = WordAsFloat(key[3]);
            entry[16] = WordAsFloat(key[4]);
        }
        // A frame of 3 keys is 17 words long. FrameKeyCount has shown that it fits, so word never
        // passes the data's end.
        word += 2 + 5 * keys;
    }
    // Stored in bytes, at the first frame not yet read, where the next forward seek resumes.
    clipMemory.m_Position = word * 4;
    clipMemory.m_CachedTime = time;
}

void SampleStreamedClip(const Clip& clip, ClipMemory& clipMemory, float time, float* output)
{
    // The seek and the cubics must use the same adjusted time. With a first frame at 1, time 0.2
    // becomes 1, so that frame is read and evaluated at u = 0; a seek to 0.2 would read nothing
    // and give zeros.
    time = StreamTimeFrom(clip.m_StreamedClip, time);
    SeekStreamedClip(clip, clipMemory, time);
    const uint32_t curves = std::min(clip.m_StreamedClip.m_CurveCount, clipMemory.m_StreamedCurveCount);
    const float* cache = clipMemory.m_StreamedCache.Get();
    uint32_t i = 0;
    // Of 14 curves, 8 are done here, 4 in the next loop and the last 2 one by one.
    for (; i + 8 <= curves; i += 8) {
        const float4 first = CubicsAt(cache + i / 4 * kGroupFloats, time);
        const float4 second = CubicsAt(cache + i / 4 * kGroupFloats + kGroupFloats, time);
        store4(output + i, first);
        store4(output + i + 4, second);
    }
    for (; i + 4 <= curves; i += 4)
        store4(output + i, CubicsAt(cache + i / 4 * kGroupFloats, time));
    // Storing a whole vector here would write past the streamed curves, where SampleClip's dense
    // values begin or the output may end.
    for (; i < curves; ++i)
        output[i] = CubicAt(CacheEntry(cache, i), time);
}

float SampleStreamedClipCurve(const Clip& clip, ClipMemory& clipMemory, uint32_t curve, float time)
{
    time = StreamTimeFrom(clip.m_StreamedClip, time);
    SeekStreamedClip(clip, clipMemory, time);
    return CachedCurveAt(clip, clipMemory, curve, time);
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
        // Rows are packed without padding: with 5 curves, row 1 starts at float 5, which is not on
        // a 16-byte boundary.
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
    // An empty list may have no array, and memcpy must not be given a null pointer even for 0
    // bytes.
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
    // The offsets follow the curve numbering: with 4 streamed and 3 dense curves, the constants
    // start at output[7]. The output needs room for all three parts.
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
    // Turns the number into an index within the next part: with 4 streamed and 3 dense curves,
    // curve 5 is dense curve 1 and curve 8 is constant 1.
    curve -= streamed;
    const uint32_t dense = DenseCurveCount(clip);
    if (curve < dense)
        return SampleDenseClipCurve(clip, curve, time);
    return SampleConstantClipCurve(clip, curve - dense);
}

void SampleClipCurves(const Clip& clip, ClipMemory& clipMemory, const uint32_t* curves, uint32_t count, float time,
                      float* values)
{
    const uint32_t streamed = StreamedCurveCount(clip);
    // Only streamed curves use the adjusted time; the others get the caller's, as the dense table
    // does its own bounding.
    const float streamTime = StreamTimeFrom(clip.m_StreamedClip, time);
    bool sought = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (curves[i] >= streamed) {
            // Dense and constant curves leave the memory alone, so the cache stays at streamTime
            // between streamed ones.
            values[i] = SampleClipCurve(clip, clipMemory, curves[i], time);
            continue;
        }
        // The seek waits for the first streamed curve, so a list without one does not touch the
        // memory.
        if (!sought) {
            SeekStreamedClip(clip, clipMemory, streamTime);
            sought = true;
        }
        values[i] = CachedCurveAt(clip, clipMemory, curves[i], streamTime);
    }
}

} // namespace gaitwork
