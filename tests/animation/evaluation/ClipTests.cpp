/*
 * Samples clips made of streamed, dense and constant curves and checks the values, the bounds on
 * bad times and bad data, and the ownership of the memory used. A clip is built from ClipParts and
 * sampled together with a ClipMemory, which keeps the stream position and the last time between
 * calls. Results therefore depend on the order of calls on one memory, and several tests compare a
 * memory that has been played with a fresh one. Many comparisons are made on bits, because
 * sampling one curve, several or all of them has to agree exactly.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/animation/evaluation/InPlaceAllocator.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/EvaluationTestSupport.h"

using namespace gaitwork;
using evaluation_test::BuildClip;
using evaluation_test::ClipParts;
using evaluation_test::CountingAllocator;
using evaluation_test::StreamBuilder;

namespace {

// Five streamed curves keyed at 0, 0.3 and 0.6 (curve 4 only at 0), the
// stream closed by a frame at 100 s.
std::vector<uint32_t> FiveCurveStream()
{
    // A frame takes two words, its time and its key count, and a key takes five, the curve and
    // four coefficients. The frames thus start at words 0, 27, 39 and 56 of 58, which the position
    // checks below rely on.
    StreamBuilder stream;
    stream.Frame(0.0f);
    for (uint32_t c = 0; c < 5; ++c)
        stream.Key(c, 0.5f * c, -0.25f, 1.0f + c, 0.1f * c);
    stream.Frame(0.3f).Key(1, 1, 2, 3, 4).Key(3, -1, 0.5f, 0, 2);
    stream.Frame(0.6f).Key(0, 0, 0, 2, -1).Key(2, 0.25f, 0, 0, 1).Key(1, 0, 0, 0, 7);
    stream.Frame(100.0f);
    return stream.Words();
}

// 3 streamed, 2 dense (3 frames at 10 fps) and 5 constant curves.
ClipParts MixedParts()
{
    ClipParts parts;
    StreamBuilder stream;
    // With u the time since the key, curve 0 gives u, curve 1 the constant 5 and curve 2 u cubed.
    stream.Frame(0.0f).Key(0, 0, 0, 1, 0).Key(1, 0, 0, 0, 5).Key(2, 1, 0, 0, 0);
    stream.Frame(100.0f);
    parts.stream = stream.Words();
    parts.streamedCurves = 3;
    parts.frames = 3;
    parts.denseCurves = 2;
    parts.sampleRate = 10.0f;
    // Samples are stored frame by frame: (1, 10), (3, 20), (7, 40). The first dense curve is thus
    // 1, 3, 7 and the second 10, 20, 40.
    parts.samples = {1, 10, 3, 20, 7, 40};
    parts.constants = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
    return parts;
}

uint32_t Bits(float f) { return StreamBuilder::Bits(f); }

class ClipTest : public ::testing::Test {
protected:
    Clip* Make(const ClipParts& parts) { return BuildClip(parts, heap); }
    // Passing the full curve count gives the memory room for the constants too; a count below the
    // varying curves would keep none of them.
    ClipMemory* Memory(const Clip& clip) { return CreateClipMemory(clip, ClipCurveCount(clip), heap); }
    // Curve 0 keyed at first (a, b and c all slope, d value), curve 1 only
    // at later (the constant 5), the stream closed at 100 s.
    Clip* LateKeyedClip(float first, float later, float slope, float value)
    {
        ClipParts parts;
        // The assignment copies the words while the temporary builder is still alive. A reference
        // kept to Words() would dangle after this statement.
        parts.stream = StreamBuilder()
                           .Frame(first)
                           .Key(0, slope, slope, slope, value)
                           .Frame(later)
                           .Key(1, 0, 0, 0, 5)
                           .Frame(100)
                           .Words();
        parts.streamedCurves = 2;
        return Make(parts);
    }
    CountingAllocator heap;
};

TEST_F(ClipTest, CurvesAreNumberedStreamedThenDenseThenConstant)
{
    Clip* clip = Make(MixedParts());
    EXPECT_EQ(ClipCurveCount(*clip), 10u);
    ClipMemory* memory = Memory(*clip);
    EXPECT_EQ(memory->m_ConstantCurveCount, 5u);
    const float time = 0.05f;
    // Curves 0 to 2 are streamed, 3 and 4 dense, 5 to 9 constant, so clip curve 4 is dense curve
    // 1. At 10 frames a second 0.05 s lies halfway between frames 0 and 1, and 10 and 20 give 15.
    // Curve 10 is past the end and reads 0.
    EXPECT_EQ(Bits(SampleClipCurve(*clip, *memory, 4, time)), Bits(SampleDenseClipCurve(*clip, 1, time)));
    EXPECT_FLOAT_EQ(SampleClipCurve(*clip, *memory, 4, time), 15.0f);
    EXPECT_EQ(SampleClipCurve(*clip, *memory, 5, time), 0.5f);
    EXPECT_EQ(SampleClipCurve(*clip, *memory, 9, time), 4.5f);
    EXPECT_EQ(SampleClipCurve(*clip, *memory, 10, time), 0.0f);

    float all[10];
    SampleClip(*clip, *memory, time, all);
    for (uint32_t c = 0; c < 10; ++c)
        EXPECT_EQ(Bits(all[c]), Bits(SampleClipCurve(*clip, *memory, c, time))) << c;
    EXPECT_FLOAT_EQ(all[0], 0.05f);
    EXPECT_EQ(all[1], 5.0f);
}

TEST_F(ClipTest, DenseTableInterpolatesAndHoldsItsEnds)
{
    ClipParts parts;
    parts.frames = 3;
    parts.denseCurves = 5;
    parts.sampleRate = 10.0f;
    // The last frame is tripled, so the steps are uneven: curve 0 holds 1, 2, 9. A straight line
    // would hide the use of a wrong pair of frames.
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 5; ++c)
            parts.samples.push_back(static_cast<float>((f + 1) * (c + 1) * (f == 2 ? 3 : 1)));
    Clip* clip = Make(parts);
    const float* s = clip->m_DenseClip.m_SampleArray.Get();
    struct Case {
        float time;
        int frame;
        float fraction;
    };
    // At 0.15 s the position is 1.5, so curve 0 gives 2 + 0.5 * 7 = 5.5. Less than one frame
    // before the start the first interval is extended backwards: -0.05 s is position -0.5 and
    // gives 1 - 0.5 * 1 = 0.5. Further back, as at -3 s, the first sample holds, and from the last
    // frame on the last one does.
    for (const Case& at : {Case{0.15f, 1, 0.5f}, Case{1.0f, 2, 0.0f}, Case{-0.05f, 0, -0.5f}, Case{-3.0f, 0, 0.0f},
                           Case{0.2f, 2, 0.0f}}) {
        float values[5];
        SampleDenseClip(*clip, at.time, values);
        for (int c = 0; c < 5; ++c) {
            const float lower = s[at.frame * 5 + c];
            const float upper = s[std::min(at.frame + 1, 2) * 5 + c];
            EXPECT_NEAR(values[c], lower + at.fraction * (upper - lower), 1e-4f) << at.time << " curve " << c;
            EXPECT_EQ(Bits(values[c]), Bits(SampleDenseClipCurve(*clip, static_cast<uint32_t>(c), at.time)));
        }
    }
    // A time that is not a number, or one far past the end, stays inside the table.
    float values[5];
    SampleDenseClip(*clip, std::numeric_limits<float>::quiet_NaN(), values);
    EXPECT_EQ(values[0], s[0]);
    // A time of 1e30 gives a frame number no integer type here can hold, so it must be limited
    // before it becomes an index. Sample 14 is frame 2, curve 4: 2 * 5 + 4.
    SampleDenseClip(*clip, 1e30f, values);
    EXPECT_EQ(values[4], s[14]);
}

TEST_F(ClipTest, ATableOfNoFramesHoldsNoCurves)
{
    ClipParts parts = MixedParts();
    parts.frames = 0;
    parts.samples.clear();
    Clip* clip = Make(parts);
    // The curve count of 2 is still stored, but without frames it must not count. The constants
    // then follow the streamed curves directly, so curve 3 is the first constant and the output
    // needs 8 values, not 10.
    EXPECT_EQ(DenseCurveCount(*clip), 0u);
    EXPECT_EQ(ClipCurveCount(*clip), 8u);
    EXPECT_EQ(FindClipFault(*clip), nullptr);
    ClipMemory* memory = Memory(*clip);
    float all[8];
    SampleClip(*clip, *memory, 0.5f, all);
    EXPECT_EQ(all[3], 0.5f);
    EXPECT_EQ(SampleClipCurve(*clip, *memory, 3, 0.5f), 0.5f);
}

TEST_F(ClipTest, StreamRestartsWhenSampledBackwards)
{
    ClipParts parts;
    parts.stream = FiveCurveStream();
    parts.streamedCurves = 5;
    Clip* clip = Make(parts);
    // Back past the keys at 0.3 (a restart), back within them (no key after
    // 0.4 up to 0.5), and back within them and then on past the next keys:
    // each as fresh memory reads it.
    struct Case {
        float later, back, next;
    };
    for (const Case& at : {Case{0.5f, 0.2f, 0.2f}, Case{0.5f, 0.4f, 0.4f}, Case{0.5f, 0.4f, 0.7f}}) {
        // One memory goes forward and then back, while the other sees the earlier time first. Both
        // the values and the stream position must agree, since a wrong position would show only at
        // a later sample.
        ClipMemory* played = Memory(*clip);
        ClipMemory* fresh = Memory(*clip);
        float later[5], back[5], first[5];
        SampleStreamedClip(*clip, *played, at.later, later);
        SampleStreamedClip(*clip, *played, at.back, back);
        SampleStreamedClip(*clip, *fresh, at.back, first);
        EXPECT_EQ(std::memcmp(back, first, sizeof back), 0) << at.back;
        EXPECT_EQ(played->m_Position, fresh->m_Position) << at.back;
        SampleStreamedClip(*clip, *played, at.next, back);
        SampleStreamedClip(*clip, *fresh, at.next, first);
        EXPECT_EQ(std::memcmp(back, first, sizeof back), 0) << at.next;
        EXPECT_EQ(played->m_Position, fresh->m_Position) << at.next;
    }
    ClipMemory* fresh = Memory(*clip);
    float first[5];
    SampleStreamedClip(*clip, *fresh, 0.2f, first);
    // A curve first keyed at 0.3 s reads as fresh memory does before it.
    Clip* lateClip = LateKeyedClip(0.0f, 0.3f, 0.0f, 1.0f);
    ClipMemory* lateMemory = Memory(*lateClip);
    EXPECT_EQ(SampleStreamedClipCurve(*lateClip, *lateMemory, 1, 0.5f), 5.0f);
    // Rewinding the position alone would not do: the key that curve 1 took in at 0.3 s has to be
    // dropped as well, or this would still read 5.
    EXPECT_EQ(SampleStreamedClipCurve(*lateClip, *lateMemory, 1, 0.2f), 0.0f);
    // The cubic is ((a * u + b) * u + c) * u + d. Curve 1 has its key at 0, so u is 0.2 and the
    // value 0.494.
    EXPECT_FLOAT_EQ(first[1], ((0.5f * 0.2f - 0.25f) * 0.2f + 2.0f) * 0.2f + 0.1f);
    // Keyed at 0.3: u is measured from the key's own frame.
    EXPECT_FLOAT_EQ(SampleStreamedClipCurve(*clip, *fresh, 1, 0.5f), ((1.0f * 0.2f + 2.0f) * 0.2f + 3.0f) * 0.2f + 4.0f);
}

TEST_F(ClipTest, BeforeTheFirstFrameTheFirstKeysHold)
{
    // A looping clip is sampled before its start (a state entered at 0 was
    // previously at a negative time): each curve gives its first key's value,
    // as a dense table gives its first sample, and the memory plays on from
    // there as fresh memory does.
    ClipParts parts;
    parts.stream = FiveCurveStream();
    parts.streamedCurves = 5;
    Clip* clip = Make(parts);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Holding differs from running the cubic backwards, which at -0.3 s would give about -0.536
    // for curve 1 instead of 0.1. Negative infinity is also the cached time of a fresh memory, so
    // it must not pass for a time already sampled, and NaN compares false with every frame time.
    for (float time : {-0.3f, -1e9f, -inf, nan}) {
        ClipMemory* memory = Memory(*clip);
        float values[5];
        SampleStreamedClip(*clip, *memory, time, values);
        for (uint32_t c = 0; c < 5; ++c) {
            EXPECT_EQ(Bits(values[c]), Bits(0.1f * c)) << time << " curve " << c;
            EXPECT_EQ(Bits(SampleStreamedClipCurve(*clip, *memory, c, time)), Bits(0.1f * c)) << time << " curve " << c;
        }
        ClipMemory* fresh = Memory(*clip);
        float later[5], first[5];
        // The held time must leave nothing behind in the memory that stops it from reading on, not
        // even after NaN.
        SampleStreamedClip(*clip, *memory, 0.4f, later);
        SampleStreamedClip(*clip, *fresh, 0.4f, first);
        EXPECT_EQ(std::memcmp(later, first, sizeof later), 0) << time;
    }
    // A stream opening later holds its first keys before them too; a curve
    // first keyed in a later frame still reads 0 before its key.
    Clip* lateClip = LateKeyedClip(0.5f, 0.8f, 1.0f, 3.0f);
    ClipMemory* lateMemory = Memory(*lateClip);
    // The first frame is at 0.5 s, so u would be -0.4 and the cubic would give 2.696; the held
    // value is 3.
    EXPECT_EQ(SampleStreamedClipCurve(*lateClip, *lateMemory, 0, 0.1f), 3.0f);
    EXPECT_EQ(SampleStreamedClipCurve(*lateClip, *lateMemory, 1, 0.1f), 0.0f);
    // An empty stream has no frame to hold.
    ClipParts empty;
    empty.streamedCurves = 1;
    Clip* emptyClip = Make(empty);
    EXPECT_EQ(SampleStreamedClipCurve(*emptyClip, *Memory(*emptyClip), 0, -1.0f), 0.0f);
}

TEST_F(ClipTest, SameTimeReadsNoFrameAndLanesMatchSingleCurves)
{
    ClipParts parts;
    parts.stream = FiveCurveStream();
    parts.streamedCurves = 5;
    Clip* clip = Make(parts);
    ClipMemory* memory = Memory(*clip);
    float once[5], twice[5];
    SampleStreamedClip(*clip, *memory, 0.7f, once);
    const uint32_t position = memory->m_Position;
    // A frame past the position changed now is not read by the same time.
    std::vector<uint32_t> words(clip->m_StreamedClip.m_Data.Get(),
                                clip->m_StreamedClip.m_Data.Get() + clip->m_StreamedClip.m_DataSize);
    // m_Position counts bytes and points at the first frame not yet read, hence the division by 4.
    // With its time set to 0, that frame would be taken in by any call that looked at it, and the
    // position would move.
    clip->m_StreamedClip.m_Data[position / 4] = Bits(0.0f);
    SampleStreamedClip(*clip, *memory, 0.7f, twice);
    EXPECT_EQ(memory->m_Position, position);
    for (uint32_t c = 0; c < 5; ++c) {
        EXPECT_EQ(Bits(once[c]), Bits(twice[c])) << c;
        EXPECT_EQ(Bits(once[c]), Bits(SampleStreamedClipCurve(*clip, *memory, c, 0.7f))) << c;
    }
    // At 0.7 s the three keyed frames have been read and the closing frame has not. Its two words
    // are the last of 58, so the position is 4 * 56 = 224.
    EXPECT_EQ(position, 4u * static_cast<uint32_t>(words.size() - 2));
}

TEST_F(ClipTest, CurvesSampledTogetherMatchSingleCurves)
{
    ClipParts parts = MixedParts();
    parts.stream = FiveCurveStream();
    parts.streamedCurves = 5;
    Clip* clip = Make(parts);
    // Streamed, dense and constant numbers in any order, one past the end.
    const uint32_t curves[] = {6, 1, 11, 4, 5, 12, 0, 3};
    constexpr uint32_t kCount = sizeof curves / sizeof curves[0];
    // Each way of sampling gets its own memory, so both go through the same times from the same
    // start. The times run backwards twice, which makes the stream restart in both.
    ClipMemory* together = Memory(*clip);
    ClipMemory* single = Memory(*clip);
    for (float time : {0.1f, 0.45f, -0.2f, 0.7f, 0.2f}) {
        float values[kCount];
        SampleClipCurves(*clip, *together, curves, kCount, time, values);
        for (uint32_t i = 0; i < kCount; ++i)
            EXPECT_EQ(Bits(values[i]), Bits(SampleClipCurve(*clip, *single, curves[i], time))) << time << " curve " << curves[i];
        EXPECT_EQ(together->m_Position, single->m_Position) << time;
    }
}

TEST_F(ClipTest, StreamReadsStopAtTheDataEnd)
{
    // Without a closing frame, and with a last frame cut short: every read
    // stays inside the data.
    ClipParts parts;
    parts.stream = FiveCurveStream();
    parts.stream.resize(parts.stream.size() - 2);
    // The new last frame announces three keys, which take 15 words, but two words follow its
    // header.
    parts.stream.insert(parts.stream.end(), {Bits(1.0f), 3, 0, Bits(1.0f)});
    parts.streamedCurves = 5;
    Clip* clip = Make(parts);
    // The fault check reports this stream, yet sampling it must still stay in bounds, so the
    // sampler cannot rely on the check having been made.
    EXPECT_STREQ(FindClipFault(*clip), "m_StreamedClip.data");
    ClipMemory* memory = Memory(*clip);
    float values[5];
    SampleStreamedClip(*clip, *memory, 1e9f, values);
    // The cut frame is not entered at all: the position stays at its header, four words before the
    // end.
    EXPECT_EQ(memory->m_Position, 4u * static_cast<uint32_t>(parts.stream.size() - 4));
    // A key of a curve the memory has no entry for is passed over.
    ClipParts stray;
    // The stray key comes first, so passing it over must still step across its five words to reach
    // the key of curve 0.
    stray.stream = StreamBuilder().Frame(0).Key(7, 0, 0, 0, 9).Key(0, 0, 0, 0, 3).Words();
    stray.streamedCurves = 1;
    Clip* strayClip = Make(stray);
    EXPECT_STREQ(FindClipFault(*strayClip), "m_StreamedClip.data");
    ClipMemory* strayMemory = Memory(*strayClip);
    EXPECT_EQ(SampleStreamedClipCurve(*strayClip, *strayMemory, 0, 1.0f), 3.0f);
}

TEST_F(ClipTest, FaultsNameTheirField)
{
    struct Case {
        const char* field;
        void (*damage)(ClipParts&);
    };
    // Word 2 is the curve of the first key, where 3 is just past the three streamed curves. Word 1
    // is a key count: at 20 bytes a key, 0x40000000 keys make 0x500000000 bytes, which is 0 in 32
    // bits, so the size must be computed wider. In the last case 3 * 0x80000000 does not fit 32
    // bits either.
    const Case cases[] = {
        {nullptr, [](ClipParts&) {}},
        {"m_StreamedClip.data", [](ClipParts& p) { p.stream[2] = 3; }},
        {"m_StreamedClip.data", [](ClipParts& p) { p.stream[1] = 0x40000000u; }},
        {"m_DenseClip.m_FrameCount", [](ClipParts& p) { p.frames = -1; }},
        {"m_DenseClip.m_SampleArray", [](ClipParts& p) { p.samples.pop_back(); }},
        {"m_DenseClip.m_SampleArray", [](ClipParts& p) { p.denseCurves = 0x80000000u; }},
    };
    for (const Case& c : cases) {
        ClipParts parts = MixedParts();
        c.damage(parts);
        Clip* clip = Make(parts);
        const char* fault = FindClipFault(*clip);
        // Null means no fault, and a std::string cannot be built from null, so both sides turn it
        // into "none" first.
        EXPECT_EQ(fault == nullptr ? std::string("none") : std::string(fault),
                  c.field == nullptr ? std::string("none") : std::string(c.field));
    }
}

// Fails the nth allocation and every one after it.
class FailingAllocator final : public memory::Allocator {
public:
    explicit FailingAllocator(int allowed) : m_Allowed(allowed) {}
    void* Allocate(std::size_t size, std::size_t align) override
    {
        // The first allowed requests are served: with 1, the first succeeds and the second gets
        // null. The counter goes on below zero, so later requests fail too.
        return m_Allowed-- > 0 ? heap.Allocate(size, align) : nullptr;
    }
    void Deallocate(void* pointer) override { heap.Deallocate(pointer); }
    CountingAllocator heap;

private:
    int m_Allowed;
};

TEST_F(ClipTest, CreationReleasesWhatItMadeWhenAnAllocationFails)
{
    Clip* clip = Make(MixedParts());
    // Both creations need at least two allocations here. With 0 the first one fails; with 1 the
    // second does, and the block already made has to be released.
    for (int allowed = 0; allowed < 2; ++allowed) {
        FailingAllocator failing(allowed);
        EXPECT_EQ(CreateClipMemory(*clip, 10, failing), nullptr);
        EXPECT_EQ(failing.heap.LiveBlocks(), 0u);
        FailingAllocator failingOutput(allowed);
        EXPECT_EQ(CreateClipOutput(4, failingOutput), nullptr);
        EXPECT_EQ(failingOutput.heap.LiveBlocks(), 0u);
    }
    ClipMemory* memory = CreateClipMemory(*clip, 10, heap);
    ASSERT_NE(memory, nullptr);
    // A fresh memory starts at negative infinity, so any finite time counts as later than the last
    // one sampled.
    EXPECT_TRUE(std::isinf(memory->m_CachedTime) && memory->m_CachedTime < 0);
    EXPECT_EQ(memory->m_StreamedCurveCount, 3u);
    ClipOutput* none = CreateClipOutput(0, heap);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->m_Values.IsNull());
    const std::size_t live = heap.LiveBlocks();
    DestroyClipMemory(memory, heap);
    DestroyClipOutput(none, heap);
    // The clip is still on this heap, so the test looks at the difference. An output without
    // values is one block, which leaves two for the memory.
    EXPECT_EQ(heap.LiveBlocks(), live - 3);
    // A count below the varying curves keeps no constants.
    ClipMemory* short_ = CreateClipMemory(*clip, 2, heap);
    // Three streamed and two dense curves vary, so a count of 2 does not reach the constants.
    EXPECT_EQ(short_->m_ConstantCurveCount, 0u);
}

TEST_F(ClipTest, SamplingAllocatesNothingAndMovedBlocksGiveTheSameBits)
{
    alignas(16) static unsigned char buffer[4096];
    alignas(16) static unsigned char copy[4096];
    std::memset(buffer, 0, sizeof buffer);
    memory::InPlaceAllocator arena(buffer, sizeof buffer);
    ClipParts parts = MixedParts();
    parts.stream = FiveCurveStream();
    parts.streamedCurves = 5;
    Clip* clip = BuildClip(parts, arena);
    ClipMemory* memory = CreateClipMemory(*clip, ClipCurveCount(*clip), arena);
    // The copy is made before any sampling, so both memories start in the same state. Clip and
    // memory move together with their arrays, which keeps the distances between them unchanged.
    std::memcpy(copy, buffer, arena.GetUsed());
    // Finds the copied block at the same offset in copy. Both buffers are aligned to 16 bytes, so
    // a moved block keeps its alignment.
    auto moved = [](auto* block) {
        return reinterpret_cast<decltype(block)>(copy + (reinterpret_cast<unsigned char*>(block) - buffer));
    };
    const int before = heap.allocations;
    std::vector<float> a(12), b(12), c(12);
    // The step from 0.45 back to 0.2 makes the stream restart, so the moved blocks are also read
    // again from the first frame.
    for (float time : {0.1f, 0.45f, 0.2f, 0.9f}) {
        SampleClip(*clip, *memory, time, a.data());
        SampleClip(*moved(clip), *moved(memory), time, b.data());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << time;
    }
    EXPECT_EQ(heap.allocations, before);
}

} // namespace
