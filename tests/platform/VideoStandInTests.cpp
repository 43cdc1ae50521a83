// The video kit's stand-ins: media times, pixel buffers and the synthetic
// cameras' sessions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/UIKit/Application.h"
#include "Platform/Video/CaptureSession.h"
#include "Platform/Video/MediaTime.h"
#include "Platform/Video/PixelBuffer.h"

namespace {

TEST(MediaTimeTest, TimesCompareExactlyAcrossTimescalesAndInvalidTimesComeFirst)
{
    // The order is -1, 0 or 1 for a before, equal to or after b.
    struct Case {
        media::Time a, b;
        int order;
    };
    // Cross products show the exact order: 1/3 against 333333/1000000 is 1000000 against 999999,
    // so the first is later. The INT64_MAX rows would overflow 64-bit products or round to the
    // same double. In the last row a timescale of 0 makes a time invalid, and two invalid times
    // compare equal.
    const Case cases[] = {
        {{1, 3}, {2, 6}, 0},
        {{1, 3}, {333333, 1000000}, 1},
        {{-1, 2}, {0, 1}, -1},
        {{INT64_MAX, 1}, {INT64_MAX - 1, 1}, 1},
        {{INT64_MAX, 1000}, {INT64_MAX, 999}, -1},
        {media::Time::Invalid(), {0, 1}, -1},
        {media::Time::Invalid(), {5, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(media::Compare(c.a, c.b), c.order) << c.a.value << "/" << c.a.timescale;
        // Swapping the sides must flip the sign, which also covers an invalid time on the right.
        EXPECT_EQ(media::Compare(c.b, c.a), -c.order);
    }
    // 2.5 seconds at 600 units per second is 1500 units. The next call would need far more units
    // than 64 bits hold, so it gives an invalid time.
    EXPECT_EQ(media::Time::FromSeconds(2.5, 600), (media::Time{1500, 600}));
    EXPECT_FALSE(media::Time::FromSeconds(1e300, 600).IsValid());
    EXPECT_FALSE(media::Time::FromSeconds(1.0, 0).IsValid());
    EXPECT_DOUBLE_EQ((media::Time{3, 4}).Seconds(), 0.75);
    EXPECT_EQ(media::Time::Invalid().Seconds(), 0.0);
}

TEST(PixelBufferTest, BuffersAreRefusedBadSizesAndLocksNest)
{
    EXPECT_EQ(media::PixelBuffer::Create(0, 4), nullptr);
    EXPECT_EQ(media::PixelBuffer::Create(4, -1), nullptr);
    // Four pixels of four bytes need 16 bytes a row, so 15 is one too few.
    EXPECT_EQ(media::PixelBuffer::Create(4, 4, 15), nullptr) << "rows shorter than the pixels";
    std::shared_ptr<media::PixelBuffer> buffer = media::PixelBuffer::Create(4, 3, 32);
    ASSERT_NE(buffer, nullptr);
    // Three rows of 32 bytes: the size counts the padding after the 16 bytes of pixels.
    EXPECT_EQ(buffer->DataSize(), 96u);
    EXPECT_EQ(buffer->BaseAddress(), nullptr) << "read only while locked";
    EXPECT_FALSE(buffer->UnlockReadOnly());
    buffer->LockReadOnly();
    buffer->LockReadOnly();
    // Two locks are held, so the first unlock leaves one and the address stays available until the
    // second.
    EXPECT_TRUE(buffer->UnlockReadOnly());
    EXPECT_EQ(buffer->BaseAddress(), buffer->Bytes());
    EXPECT_TRUE(buffer->UnlockReadOnly());
    EXPECT_FALSE(buffer->IsLocked());
}

// Counts the frames it is handed.
class FrameLog final : public media::SampleBufferDelegate {
public:
    void captureOutputDidOutputSampleBuffer(media::CaptureVideoDataOutput&, const media::SampleBuffer& frame) override
    {
        // Keeps whole frames, not a number, so tests can look at their sizes, times and pixels
        // later.
        frames.push_back(frame);
    }
    std::vector<media::SampleBuffer> frames;
};

// Wires one synthetic camera through an input and an output to the log, with the application as
// the queue for delivery. The camera offers two presets, and tests depend on 640x480 being the
// larger.
class CaptureSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        camera = media::InstallCaptureDevice(
            {"Cam", media::CapturePosition::kBack, {media::kPreset352x288, media::kPreset640x480}, {{2, 30}}});
        output->setSampleBufferDelegate(log, &application);
        ASSERT_TRUE(session->addInput(media::CaptureDeviceInput::Create(camera)));
        ASSERT_TRUE(session->addOutput(output));
    }
    // Devices are installed outside the fixture, so they are removed here to keep the next test
    // from finding this camera.
    void TearDown() override { media::RemoveAllCaptureDevices(); }

    // Declared first and therefore destroyed last, after the output that was given its address as
    // a queue.
    Application application;
    media::CaptureDeviceRef camera;
    std::shared_ptr<FrameLog> log = std::make_shared<FrameLog>();
    std::shared_ptr<media::CaptureVideoDataOutput> output = std::make_shared<media::CaptureVideoDataOutput>();
    std::shared_ptr<media::CaptureSession> session = media::CaptureSession::Create();
};

TEST_F(CaptureSessionTest, ARunningSessionHandsOneNumberedFramePerTurnOfTheQueue)
{
    // The camera does not list this preset, so the call is refused and the earlier preset stays.
    EXPECT_FALSE(session->setSessionPreset(media::kPreset1280x720));
    EXPECT_EQ(session->sessionPreset(), media::kPresetHigh);
    session->startRunning();
    // Starting a running session again must not queue a second frame, as the count of one shows.
    session->startRunning();
    EXPECT_EQ(application.PendingTasks(), 1u);
    EXPECT_TRUE(log->frames.empty()) << "never inside the call";
    application.RunTurn();
    application.RunTurn();
    ASSERT_EQ(log->frames.size(), 2u);
    const media::PixelBuffer& second = *log->frames[1].imageBuffer;
    EXPECT_EQ(second.Width(), 640) << "the high preset is the camera's largest";
    EXPECT_EQ(log->frames[1].presentationTime, (media::Time{2, 30}));
    // Points at column 5 of row 7, four bytes a pixel. The expected bytes 2, 7 and 5 match the
    // frame's number, row and column.
    const uint8_t* pixel = second.Bytes() + 7 * second.BytesPerRow() + 5 * 4;
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{2, 7, 5, 255}));

    ASSERT_TRUE(session->setSessionPreset(media::kPreset352x288));
    session->stopRunning();
    // Frame 3 was queued when frame 2 was delivered, so it still arrives at the old size. As the
    // session has stopped, no frame 4 is queued behind it.
    application.RunTurn();
    EXPECT_EQ(log->frames.size(), 3u) << "the frame queued before the stop still arrives";
    EXPECT_EQ(log->frames[2].imageBuffer->Width(), 640) << "made when it was queued";
    EXPECT_EQ(application.PendingTasks(), 0u);
    session->startRunning();
    application.RunTurn();
    // Frame 4 is made after the restart and is the first to use the smaller preset; its delivery
    // queues frame 5.
    EXPECT_EQ(log->frames.back().imageBuffer->Width(), 352);
    EXPECT_EQ(camera->FramesMade(), 5u) << "frame 5 waits in the queue";
}

TEST_F(CaptureSessionTest, AQueuedFrameOutlivesItsSession)
{
    session->startRunning();
    // Drops the fixture's reference while a frame is queued. The delivery must not need the
    // session, and with it gone no further frame follows.
    session.reset();
    ASSERT_EQ(application.RunTurn(), 1u);
    EXPECT_EQ(log->frames.size(), 1u);
    EXPECT_EQ(application.PendingTasks(), 0u);
}

}  // namespace
