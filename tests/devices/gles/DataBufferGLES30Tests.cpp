// orvane-test: own-program
// Pooled GL buffers of the OpenGL ES 3.0 device: reuse by size class, frames
// in flight, the purge of idle buffers, first writes and context loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "devices/gles/RecordingGL.h"
#include "devices/gles/RecordingMapGL.h"

namespace {

// Drives the buffer pool and its buffers against a recording GL, so results are judged by the
// pool's counts and by the exact GL calls logged. A buffer goes from Acquire through Allocate or a
// write to Release, which files it as free or in flight by comparing its last-use frame with the
// pool's frame counter. OnFrameEnd advances that counter, so tests choose a buffer's age by ending
// frames before or after RecordUse. Acquire passes ownership to the caller, who must either
// release the buffer or delete it.
class DataBufferPoolTest : public ::testing::Test {
protected:
    // A buffer of the size, given back to the pool two frames after its
    // last use so that it is free at once.
    DataBufferGLES30* Pooled(int size, DataBufferKind kind = DataBufferKind::VertexDynamic)
    {
        // Release is left to the caller. Without RecordUse the last use stays at frame 0, so the
        // pool must have reached frame 2 for the buffer to be free at once.
        DataBufferGLES30* buffer = pool.Acquire(size, kind);
        buffer->Allocate(size);
        return buffer;
    }
    void EndFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            pool.OnFrameEnd();
    }

    // Declared before the pool so that it is destroyed after it, and GL calls made during the
    // pool's teardown still reach the recorder.
    RecordingGL gl;
    DataBufferPoolGLES30 pool;
};

TEST_F(DataBufferPoolTest, AcquireTakesTheSmallestLargeEnoughBufferUnderTwiceTheSize)
{
    // At frame 2 a buffer never used by a draw is already two frames old, so the releases below
    // fill the free list directly.
    EndFrames(2);
    struct Case {
        std::vector<int> pooled;
        int expected;  // the size handed back; -1: a new buffer
    };
    // For a request of 1000, 999 is too small and 2000 is exactly twice the size, which is already
    // too large; 1999 would do, but 1200 is the tighter fit.
    const Case cases[] = {
        {{999, 1500, 2000}, 1500},
        {{2000, 999}, -1},
        {{1000}, 1000},
        {{1999, 1200}, 1200},
    };
    for (const Case& c : cases) {
        // All buffers are acquired before one is released. Otherwise, in the last case, the
        // request for 1200 would be served with the freed 1999 and the pool would hold one buffer,
        // not two.
        std::vector<DataBufferGLES30*> buffers;
        for (int size : c.pooled)
            buffers.push_back(Pooled(size));
        for (DataBufferGLES30* buffer : buffers)
            buffer->Release();
        ASSERT_EQ(pool.FreeCount(), c.pooled.size());
        DataBufferGLES30* got = pool.Acquire(1000, DataBufferKind::VertexDynamic);
        if (c.expected < 0) {
            EXPECT_FALSE(got->IsAllocated());
            EXPECT_EQ(got->GetSize(), 1000);
        } else {
            EXPECT_TRUE(got->IsAllocated());
            EXPECT_EQ(got->GetSize(), c.expected);
        }
        // Another kind never takes these.
        DataBufferGLES30* other = pool.Acquire(1000, DataBufferKind::VertexStatic);
        EXPECT_FALSE(other->IsAllocated());
        // Acquired buffers no longer belong to the pool, so ForgetAll would not free these two.
        ORVANE_DELETE(got, MemoryLabel::GfxDevice);
        ORVANE_DELETE(other, MemoryLabel::GfxDevice);
        // Drops the buffers left over from this case. The frame counter is kept, so the next case
        // needs no new EndFrames.
        pool.ForgetAll();
    }
}

TEST_F(DataBufferPoolTest, ABufferReadByADrawComesBackOnlyAfterTwoFrameEnds)
{
    EndFrames(5);
    DataBufferGLES30* buffer = Pooled(256);
    buffer->RecordUse();
    buffer->Release();
    EXPECT_EQ(pool.InFlightCount(), 1u);
    // The tries happen at frames 5 and 6, when the buffer's age is 0 and 1. Each substitute is
    // deleted, not released, so it cannot be handed out in place of the awaited buffer at frame 7.
    for (int frame = 0; frame < 2; ++frame) {
        DataBufferGLES30* other = pool.Acquire(256, DataBufferKind::VertexDynamic);
        EXPECT_NE(other, buffer) << "after " << frame << " frame ends";
        ORVANE_DELETE(other, MemoryLabel::GfxDevice);
        pool.OnFrameEnd();
    }
    EXPECT_EQ(pool.InFlightCount(), 0u);
    EXPECT_EQ(pool.Acquire(256, DataBufferKind::VertexDynamic), buffer);
    ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
}

TEST_F(DataBufferPoolTest, ThePurgeDeletesIdleBuffersLargeOnesSooner)
{
    EndFrames(2);
    DataBufferGLES30* small = Pooled(100);
    small->Release();  // last used in frame 0
    EndFrames(1);
    DataBufferGLES30* large = Pooled(600000);
    large->RecordUse();  // frame 3
    large->Release();
    auto deletes = [&] { return gl.CallsTo("glDeleteBuffers").size(); };

    EndFrames(7);  // frame 10: the large one idle 7 frames
    EXPECT_EQ(deletes(), 0u);
    // The small buffer has been idle for 20 frames by now and stays, so size and not age alone
    // decides.
    EndFrames(10);  // frame 20: idle 17 frames
    EXPECT_EQ(deletes(), 1u);
    EXPECT_EQ(pool.FreeCount(), 1u);
    EndFrames(30);  // frame 50: the small one idle 50 frames
    EXPECT_EQ(pool.FreeCount(), 1u);
    EndFrames(10);  // frame 60
    EXPECT_EQ(pool.FreeCount(), 0u);
    EXPECT_EQ(deletes(), 2u);
}

TEST_F(DataBufferPoolTest, ForgetAllFreesEveryBufferWithoutAGLCall)
{
    EndFrames(3);
    DataBufferGLES30* busy = Pooled(64);
    busy->RecordUse();
    busy->Release();
    // Never used and three frames old, this one is free while the other is in flight, so ForgetAll
    // has to empty both lists.
    Pooled(128)->Release();
    gl.Calls().clear();
    pool.ForgetAll();
    EXPECT_TRUE(gl.Calls().empty());
    EXPECT_EQ(pool.InFlightCount(), 0u);
    EXPECT_EQ(pool.FreeCount(), 0u);
    EXPECT_EQ(pool.GetFrame(), 3u);
}

TEST_F(DataBufferPoolTest, GLNamesReusedAfterAContextLossAreAccountedAgainWithoutComplaint)
{
    ConsoleCapture console;
    Pooled(64)->Release();
    pool.ForgetAll();
    // Must outlive the buffer made below, whose deletion calls GL again.
    RecordingGL fresh;  // the new context hands out name 1 again
    DataBufferGLES30* buffer = Pooled(64);
    EXPECT_EQ(buffer->GetName(), 1u);
    // Had ForgetAll left name 1 in the memory accounts, registering it a second time would log
    // this message.
    EXPECT_EQ(ConsoleCapture::Text().find("already registered"), std::string::npos) << ConsoleCapture::Text();
    ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
}

TEST(DataBufferGLES30Test, TheKindChoosesTargetAndUsage)
{
    RecordingGL gl;
    DataBufferPoolGLES30 pool;
    // Rows are indexed by the numeric value of DataBufferKind, so a new or moved kind needs its
    // row changed here too.
    const GLenum expected[][2] = {
        {GL_ARRAY_BUFFER, GL_STATIC_DRAW},           {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
        {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY}, {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
        {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},  {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
        {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},
    };
    for (int kind = 0; kind < kDataBufferKindCount; ++kind) {
        DataBufferGLES30 buffer(&pool, 16, static_cast<DataBufferKind>(kind));
        EXPECT_EQ(buffer.GetTarget(), expected[kind][0]) << kind;
        EXPECT_EQ(buffer.GetUsage(), expected[kind][1]) << kind;
    }
}

TEST(DataBufferGLES30Test, AnInvalidKindIsReportedTwiceAndNeverPooled)
{
    RecordingGL gl;
    ConsoleCapture console;
    DataBufferPoolGLES30 pool;
    DataBufferGLES30* buffer = pool.Acquire(32, static_cast<DataBufferKind>(9));
    // One report comes from choosing the target and one from choosing the usage; each then falls
    // back to the value checked below.
    EXPECT_EQ(ConsoleCapture::Text(),
              "ERROR: Invalid DataBufferGLES30 binding: 9\nERROR: Invalid DataBufferGLES30 usage: 9\n");
    EXPECT_EQ(buffer->GetTarget(), static_cast<GLenum>(GL_COPY_WRITE_BUFFER));
    EXPECT_EQ(buffer->GetUsage(), static_cast<GLenum>(GL_DYNAMIC_DRAW));
    // Ages the buffer past the two-frame wait, so that the empty free list can only be due to its
    // kind.
    for (int i = 0; i < 3; ++i)
        pool.OnFrameEnd();
    buffer->Release();
    EXPECT_EQ(pool.FreeCount(), 0u);
    EXPECT_EQ(gl.CallsTo("glDeleteBuffers").size(), 1u);
}

TEST(DataBufferGLES30Test, WritesBindUploadAndStampFrames)
{
    RecordingGL gl;
    RecordingMapGL mapping(gl);
    DataBufferPoolGLES30 pool;
    // Moves to frame 1, so that a stamp made now differs from the initial 0.
    pool.OnFrameEnd();
    // 34962 is GL_ARRAY_BUFFER and 34963, further down, GL_ELEMENT_ARRAY_BUFFER; 35044 is
    // GL_STATIC_DRAW and 35048 GL_DYNAMIC_DRAW. The second argument of a bind is the buffer's
    // name, numbered in order of construction.
    const std::string bind = "glBindBuffer(34962, 1)", unbind = "glBindBuffer(34962, 0)";

    // A whole first write is one glBufferData with the data.
    DataBufferGLES30 whole(&pool, 64, DataBufferKind::VertexStatic);
    gl.Calls().clear();
    const char data[64] = {};
    whole.Update(0, 64, data);
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{bind, "glBufferData(34962, 64, p, 35044)", unbind}));
    EXPECT_EQ(whole.GetAllocatedFrame(), 1u);
    // A write that doubles as the allocation stamps only the allocated frame; the partial write
    // below does stamp the updated frame.
    EXPECT_EQ(whole.GetUpdatedFrame(), 0u);

    // Any other first write allocates the full size, then writes the range.
    DataBufferGLES30 part(&pool, 64, DataBufferKind::VertexDynamic);
    gl.Calls().clear();
    part.Update(16, 8, data);
    // Allocation and write each bind and unbind for themselves, hence the two pairs.
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glBindBuffer(34962, 2)", "glBufferData(34962, 64, p, 35048)",
                                                    "glBindBuffer(34962, 0)", "glBindBuffer(34962, 2)",
                                                    "glBufferSubData(34962, 16, 8, p)", "glBindBuffer(34962, 0)"}));
    EXPECT_EQ(part.GetUpdatedFrame(), 1u);

    // Storage only grows.
    gl.Calls().clear();
    part.EnsureSize(32);
    EXPECT_TRUE(gl.Calls().empty());
    part.EnsureSize(128);
    EXPECT_EQ(part.GetSize(), 128);

    // Mapping allocates first when there is no storage.
    DataBufferGLES30 mapped(&pool, 48, DataBufferKind::IndexDynamic);
    gl.Calls().clear();
    // Map, flush and unmap each leave the target unbound, since a GL mapping belongs to the buffer
    // and outlasts its binding.
    EXPECT_NE(mapped.Map(0, 48, GL_MAP_WRITE_BIT), nullptr);
    mapped.FlushMappedRange(0, 16);
    mapped.Unmap();
    EXPECT_EQ(gl.Calls(),
              (std::vector<std::string>{"glBindBuffer(34963, 3)", "glBufferData(34963, 48, p, 35048)",
                                        "glBindBuffer(34963, 0)", "glBindBuffer(34963, 3)",
                                        "glMapBufferRange(34963, 0, 48, 2)", "glBindBuffer(34963, 0)",
                                        "glBindBuffer(34963, 3)", "glFlushMappedBufferRange(34963, 0, 16)",
                                        "glBindBuffer(34963, 0)", "glBindBuffer(34963, 3)", "glUnmapBuffer(34963)",
                                        "glBindBuffer(34963, 0)"}));

    // A disowned buffer deletes nothing.
    gl.Calls().clear();
    {
        // The inner block runs the destructor before the check, while the other three buffers are
        // still alive and add no deletes.
        DataBufferGLES30 disowned(&pool, 8, DataBufferKind::VertexStatic);
        disowned.Disown();
    }
    EXPECT_TRUE(gl.CallsTo("glDeleteBuffers").empty());
}

}  // namespace
