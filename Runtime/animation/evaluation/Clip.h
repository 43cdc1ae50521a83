#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/animation/evaluation/ValueArray.h"

namespace gaitwork {

// A clip's float curves in three parts: a stream of cubic keys, a dense
// table sampled at a fixed rate and a list of constants. Curves are numbered
// streamed first, then dense, then constant.

// The key stream, in 32-bit words: per frame its time (float), its key count
// k, then k keys of five words (curve index, then the cubic's a, b, c, d).
// A key defines its curve from the frame time t until the curve's next key as
// ((a·u + b)·u + c)·u + d with u = x − t.
struct StreamedClip {
    uint32_t m_DataSize;  // words in m_Data
    OffsetPtr<uint32_t> m_Data;
    uint32_t m_CurveCount;
};

// m_FrameCount frames of m_CurveCount samples each, frame after frame, the
// first at m_BeginTime. A table of no frames holds no curves.
struct DenseClip {
    int32_t m_FrameCount;
    uint32_t m_CurveCount;
    float m_SampleRate;
    float m_BeginTime;
    uint32_t m_SampleArraySize;
    OffsetPtr<float> m_SampleArray;
};

struct ConstantClip {
    uint32_t m_DataSize;
    OffsetPtr<float> m_Data;
};

struct Clip {
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

// Per clip and animated instance: the current cubic of every streamed curve
// ({key time, a, b, c, d} each, kept for four curves at a time lane by lane:
// the four key times, then the four a, ...) and where the stream was last read.
struct ClipMemory {
    OffsetPtr<float> m_StreamedCache;
    uint32_t m_StreamedCurveCount;
    float m_CachedTime;  // −infinity when nothing has been read
    uint32_t m_Position;  // byte offset of the next frame
    uint32_t m_ConstantCurveCount;
};

// One float per curve.
struct ClipOutput {
    uint32_t m_Count;
    OffsetPtr<float> m_Values;
};

constexpr uint32_t kStreamedFrameHeaderBytes = 8;
constexpr uint32_t kStreamedKeyBytes = 20;
constexpr uint32_t kStreamedCacheFloats = 5;

uint32_t StreamedCurveCount(const Clip& clip);
// 0 when the table has no frames.
uint32_t DenseCurveCount(const Clip& clip);
uint32_t ConstantCurveCount(const Clip& clip);
// The three counts summed.
uint32_t ClipCurveCount(const Clip& clip);

// The field of a clip whose parts do not hold together, or null: the stream's
// frames must fit its data and name only streamed curves, and the table must
// hold exactly its frames (a negative frame count is refused).
const char* FindClipFault(const Clip& clip);

// Null when an allocation fails (after releasing what was made). The memory
// keeps total − streamed − dense constant curves.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* clipMemory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t curveCount, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);
void DestroyClip(Clip* clip, memory::Allocator& allocator);

// Brings the memory's cache to the keys in force at time: backwards restarts
// from the first frame, the same time reads nothing, forwards reads each
// frame once. No read passes the stream's data.
void SeekStreamedClip(const Clip& clip, ClipMemory& clipMemory, float time);

// Writes the streamed, then dense, then constant curves one after the other;
// the constants stop at the count the memory was made for.
void SampleClip(const Clip& clip, ClipMemory& clipMemory, float time, float* output);
// One curve by its number; 0 for a number at or past ClipCurveCount.
float SampleClipCurve(const Clip& clip, ClipMemory& clipMemory, uint32_t curve, float time);
// The count curves numbered in curves, each as SampleClipCurve gives it, into
// values; the stream is sought once for them all.
void SampleClipCurves(const Clip& clip, ClipMemory& clipMemory, const uint32_t* curves, uint32_t count, float time,
                      float* values);

// Before the first frame (and at a time that is not a number) the streamed
// curves are sampled at that frame's time: each keyed there gives its first
// key's value.
void SampleStreamedClip(const Clip& clip, ClipMemory& clipMemory, float time, float* output);
float SampleStreamedClipCurve(const Clip& clip, ClipMemory& clipMemory, uint32_t curve, float time);
void SampleDenseClip(const Clip& clip, float time, float* output);
float SampleDenseClipCurve(const Clip& clip, uint32_t curve, float time);
void SampleConstantClip(const Clip& clip, float* output);
float SampleConstantClipCurve(const Clip& clip, uint32_t curve);

} // namespace gaitwork
