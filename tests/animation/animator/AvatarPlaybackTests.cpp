/*
 * Checks frame recording and seeking in AvatarPlayback, both as a fixed-size ring and as an
 * unbounded list. A Recorder prepares a playback, stamps each recorded memory with a distinct
 * mark, and walks the kept frames back as (mark, time) pairs. Tests compare that walk, the indices
 * and the cursor time with values worked out by hand. Capacity must be prepared before recording,
 * and a seek moves the cursor from which the next recording goes on.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/animator/AvatarPlayback.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "tests/core/memory/LogCapture.h"

using namespace gaitwork;

// Named apart: the test files of a folder are compiled as one unit.
namespace avatar_playback_tests {

// Exactly representable in binary, like the 0.25 used elsewhere, so summed frame times can be
// compared with EXPECT_EQ without a tolerance.
constexpr float kStep = 0.5f;

// A memory whose pivot weight tells the frames recorded from it apart.
class Recorder {
public:
    explicit Recorder(int32_t capacity)
    {
        m_Memory.m_PivotWeight = -1.0f;
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(playback.Prepare(capacity));
    }

    void Record(float mark, float deltaTime = kStep)
    {
        m_Memory.m_PivotWeight = mark;
        // The same memory is passed each time, so the marks Walk reads differ only if every frame
        // holds its own snapshot.
        playback.RecordFrame(m_Memory, deltaTime);
    }

    // (mark, time) of each frame from the oldest to the most recent.
    std::vector<std::pair<float, float>> Walk() const
    {
        std::vector<std::pair<float, float>> walked;
        // A start index of -1 means nothing is recorded, so there is no frame to index.
        if (playback.StartIndex() == -1)
            return walked;
        const auto& frames = playback.Frames();
        for (int32_t index = playback.StartIndex();; index = Next(index)) {
            const AvatarPlayback::Frame& frame = frames[static_cast<std::size_t>(index)];
            walked.emplace_back(frame.snapshot->m_PivotWeight, frame.time);
            // The size check keeps a full ring whose last index is never met from looping forever;
            // the surplus entry then fails the comparison.
            if (index == playback.LastIndex() || walked.size() > frames.size())
                return walked;
        }
    }

    AvatarPlayback playback{MemoryLabel::Animation};

private:
    int32_t Next(int32_t index) const
    {
        // Capacity 0 is unbounded and must not reach the modulo; with capacity 3, index 2 wraps to
        // 0.
        return playback.Capacity() > 0 ? (index + 1) % playback.Capacity() : index + 1;
    }

    AvatarMemory m_Memory{};
};

using Frames = std::vector<std::pair<float, float>>;

TEST(AvatarPlaybackRecord, RingOfThreeKeepsTheLastThree)
{
    Recorder recorder(3);
    for (int i = 0; i < 5; ++i)
        recorder.Record(static_cast<float>(i));
    EXPECT_EQ(recorder.playback.Frames().size(), 3u);
    // Marks 0 to 4 went to slots 0, 1, 2, 0, 1, so the oldest left is mark 2 in slot 2 and the
    // newest is mark 4 in slot 1.
    EXPECT_EQ(recorder.playback.StartIndex(), 2);
    EXPECT_EQ(recorder.playback.LastIndex(), 1);
    EXPECT_EQ(recorder.Walk(), (Frames{{2.0f, 1.0f}, {3.0f, 1.5f}, {4.0f, 2.0f}}));
    EXPECT_EQ(recorder.playback.CursorTime(), 2.0f);
}

TEST(AvatarPlaybackRecord, UnboundedAppendsEveryFrame)
{
    Recorder recorder(0);
    for (int i = 0; i < 4; ++i)
        recorder.Record(static_cast<float>(i), 0.25f);
    EXPECT_EQ(recorder.Walk(), (Frames{{0.0f, 0.0f}, {1.0f, 0.25f}, {2.0f, 0.5f}, {3.0f, 0.75f}}));
}

TEST(AvatarPlaybackSeek, AnswersTheLastFrameNotAfterTheTime)
{
    Recorder recorder(3);
    for (int i = 0; i < 5; ++i)
        recorder.Record(static_cast<float>(i));  // kept: 2 at 1.0, 3 at 1.5, 4 at 2.0

    struct Case {
        float time;
        float mark;
    };
    // Times before the oldest kept frame answer that frame, and times past the newest answer the
    // newest.
    for (const Case& c : {Case{-5.0f, 2.0f}, Case{0.0f, 2.0f}, Case{1.0f, 2.0f}, Case{1.2f, 2.0f},
                          Case{1.5f, 3.0f}, Case{1.99f, 3.0f}, Case{2.0f, 4.0f}, Case{99.0f, 4.0f}}) {
        float frameTime = -7.0f;
        const AvatarMemory* snapshot = recorder.playback.SeekFrame(c.time, frameTime);
        ASSERT_NE(snapshot, nullptr) << c.time;
        EXPECT_EQ(snapshot->m_PivotWeight, c.mark) << c.time;
        // Mark 3 gives 1.0 + (3 - 2) * 0.5 = 1.5, the frame's own time and not the time asked for.
        EXPECT_EQ(frameTime, 1.0f + (c.mark - 2.0f) * kStep) << c.time;
        EXPECT_EQ(recorder.playback.CursorTime(), frameTime) << c.time;
    }
}

TEST(AvatarPlaybackSeek, EmptyBufferAnswersNull)
{
    Recorder recorder(3);
    float frameTime = -7.0f;
    EXPECT_EQ(recorder.playback.SeekFrame(1.0f, frameTime), nullptr);
    // The out parameter keeps its starting value when no frame is found.
    EXPECT_EQ(frameTime, -7.0f);
    EXPECT_EQ(recorder.playback.CursorTime(), -1.0f);
}

TEST(AvatarPlaybackSeek, RecordingContinuesFromTheSoughtFrame)
{
    struct Case {
        int32_t capacity;
        float seekTime;
        Frames expected;
    };
    const Case cases[] = {
        // The ring holds 2 at 1.0, 3 at 1.5, 4 at 2.0; after 2 comes 3's slot.
        {3, 1.2f, Frames{{2.0f, 1.0f}, {9.0f, 1.25f}}},
        // After the most recent frame comes the oldest's slot.
        {3, 2.0f, Frames{{3.0f, 1.5f}, {4.0f, 2.0f}, {9.0f, 2.25f}}},
        // Unbounded: frames 0 to 4 at 0 to 2.0; after 1 comes 2's place.
        {0, 0.7f, Frames{{0.0f, 0.0f}, {1.0f, 0.5f}, {9.0f, 0.75f}}},
    };
    for (const Case& c : cases) {
        Recorder recorder(c.capacity);
        for (int i = 0; i < 5; ++i)
            recorder.Record(static_cast<float>(i));
        float frameTime = 0.0f;
        ASSERT_NE(recorder.playback.SeekFrame(c.seekTime, frameTime), nullptr);
        recorder.Record(9.0f, 0.25f);
        // Frames after the sought one leave the walk even if their slot is not overwritten: in the
        // first case mark 4 still sits in slot 1, but the walk ends at slot 0.
        EXPECT_EQ(recorder.Walk(), c.expected) << "capacity " << c.capacity << ", seek " << c.seekTime;
        EXPECT_EQ(recorder.playback.CursorTime(), c.expected.back().second);
    }
}

TEST(AvatarPlaybackRecord, UnpreparedWarnsAndRecordsNothing)
{
    AvatarPlayback playback(MemoryLabel::Animation);
    EXPECT_EQ(playback.Capacity(), -1);
    // A negative capacity is refused and leaves the playback unprepared at -1, distinct from 0 for
    // unbounded.
    EXPECT_FALSE(playback.Prepare(-2));
    EXPECT_EQ(playback.Capacity(), -1);

    LogCapture log;
    AvatarMemory memory{};
    playback.RecordFrame(memory, kStep);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Could not record Animator. Frame allocation has failed.");
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Warning);
    EXPECT_TRUE(playback.Frames().empty());
    EXPECT_EQ(playback.StartIndex(), -1);
    EXPECT_EQ(playback.CursorTime(), -1.0f);
}

TEST(AvatarPlaybackRecord, ClearFreesAndRestartsAtTimeZero)
{
    Recorder recorder(2);
    for (int i = 0; i < 3; ++i)
        recorder.Record(static_cast<float>(i));
    recorder.playback.Clear();
    EXPECT_TRUE(recorder.playback.Frames().empty());
    EXPECT_EQ(recorder.playback.CursorTime(), -1.0f);
    EXPECT_EQ(recorder.playback.Capacity(), 2);
    recorder.Record(7.0f);
    // The capacity outlives Clear, so no new Prepare is needed, and the first frame is at 0
    // whatever its delta.
    EXPECT_EQ(recorder.Walk(), (Frames{{7.0f, 0.0f}}));
}

} // namespace avatar_playback_tests
