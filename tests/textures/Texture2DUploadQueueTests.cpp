/*
 * Checks how textures queued by a loading thread through OnAwakeThreaded are uploaded by
 * UploadQueuedTextures, and whether other threads can use the queue meanwhile. A hook in the fake
 * device starts a second loading thread in the middle of the first upload and measures whether it
 * gets through. Batches up to 524288 bytes leave the queue free during the upload, while larger
 * ones hold it until they are done.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "Runtime/textures/TextureFormat.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

// Runs a hook at the first upload of a pass.
class HookedDevice : public RecordingGfxDevice {
public:
    void UploadTexture2D(TextureID tex, int32_t dimension, const uint8_t* srcData, int srcSize, int width, int height,
                         int32_t format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int32_t usageMode,
                         int32_t colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(tex, dimension, srcData, srcSize, width, height, format, mipCount,
                                            uploadFlags, skipMipLevels, usageMode, colorSpace);
        if (onUpload) {
            // The hook is moved to a local and the member reset before the call, so it stays alive
            // while running and a later upload does not run it again.
            auto hook = std::move(onUpload);
            onUpload = nullptr;
            hook();
        }
    }
    std::function<void()> onUpload;
};

class UploadQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        GetGraphicsCaps() = GraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
    }
    void TearDown() override
    {
        // Empties the queue first, so that no texture is still waiting in it when it is destroyed.
        Texture2D::UploadQueuedTextures();
        for (Texture2D* texture : textures)
            DestroyObjectAndFree(texture);
    }
    Texture2D* Make(int width, int height)
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        EXPECT_TRUE(texture->InitTexture(width, height, TextureFormat::RGBA32, 0));
        textures.push_back(texture);
        return texture;
    }
    // Queues the textures from a loading thread.
    static void QueueFromLoadingThread(std::vector<Texture2D*> queued)
    {
        std::thread loader([queued] {
            for (Texture2D* texture : queued)
                texture->OnAwakeThreaded();
        });
        // Joining guarantees that the textures are in the queue when the caller starts its pass.
        loader.join();
    }
    // While the first upload runs, a loading thread queues late; answers
    // whether it got through within wait.
    std::future<void> QueueLateDuringUpload(Texture2D* late, std::chrono::milliseconds wait, bool& gotThrough)
    {
        // Held by shared_ptr because std::function needs a copyable hook and a promise can't be
        // copied.
        auto promise = std::make_shared<std::promise<void>>();
        std::future<void> done = promise->get_future();
        auto shared = std::make_shared<std::shared_future<void>>(done.share());
        // Captures gotThrough by reference, so the caller's variable has to outlive the pass.
        device.onUpload = [late, wait, promise, shared, &gotThrough, this] {
            // The test has to join this thread, since destroying a joinable std::thread ends the
            // program.
            loader = std::thread([late, promise] {
                late->OnAwakeThreaded();
                promise->set_value();
            });
            gotThrough = shared->wait_for(wait) == std::future_status::ready;
        };
        // Deferred: the wait runs when the caller asks for it, and dropping the future does not
        // block.
        return std::async(std::launch::deferred, [shared] { shared->wait(); });
    }

    HookedDevice device;
    std::vector<Texture2D*> textures;
    std::thread loader;
};

}  // namespace

TEST_F(UploadQueueTest, ABatchOfHalfAMegabyteIsUploadedWithTheQueueReleased)
{
    Texture2D* texture = Make(256, 512);  // exactly 524288 bytes
    Texture2D* late = Make(1, 1);
    QueueFromLoadingThread({texture});
    bool gotThrough = false;
    // The 20 seconds are an upper bound; the wait ends as soon as the late texture is queued.
    std::future<void> lateQueued = QueueLateDuringUpload(late, std::chrono::seconds(20), gotThrough);
    Texture2D::UploadQueuedTextures();
    loader.join();
    EXPECT_TRUE(gotThrough);
    EXPECT_TRUE(texture->IsUploaded());
    // The late texture waits for the next pass.
    EXPECT_FALSE(late->IsUploaded());
    Texture2D::UploadQueuedTextures();
    EXPECT_TRUE(late->IsUploaded());
}

TEST_F(UploadQueueTest, ALargerBatchKeepsLoadingThreadsWaitingUntilItIsUploaded)
{
    Texture2D* big = Make(256, 512);
    // Adds 4 bytes, for 524292 in total, just over the limit.
    Texture2D* small = Make(1, 1);
    Texture2D* late = Make(1, 1);
    QueueFromLoadingThread({big, small});
    // Starts as true, so that false proves the hook ran and timed out.
    bool gotThrough = true;
    std::future<void> lateQueued = QueueLateDuringUpload(late, std::chrono::milliseconds(200), gotThrough);
    Texture2D::UploadQueuedTextures();
    // Has to come after the pass, which is what lets the blocked thread continue.
    lateQueued.wait();
    loader.join();
    EXPECT_FALSE(gotThrough);
    EXPECT_TRUE(big->IsUploaded());
    EXPECT_TRUE(small->IsUploaded());
    EXPECT_FALSE(late->IsUploaded());
}

TEST_F(UploadQueueTest, TexturesThatLostTheirCopyAreSkipped)
{
    Texture2D* texture = Make(4, 4);
    texture->SetIsReadable(false);
    // Uploading an unreadable texture drops its pixels, so the queue later finds nothing to
    // upload.
    texture->UploadTexture(false);
    device.uploads.clear();
    QueueFromLoadingThread({texture});
    Texture2D::UploadQueuedTextures();
    EXPECT_TRUE(device.uploads.empty());
}
