// Video textures without a camera: sizing for the device, the CPU buffer's
// padding, the per-frame upkeep of the registry, and the webcam texture's
// class and device names.
#include "Runtime/sound/BaseVideoTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/sound/CameraCaptureInterface.h"
#include "Runtime/sound/VideoTextureRegistry.h"
#include "Runtime/sound/WebCamTexture.h"
#include "Runtime/textures/images/PixelImage.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// A video texture that records what the registry asks of it.
class RecordingVideoTexture final : public BaseVideoTexture {
public:
    using BaseVideoTexture::BaseVideoTexture;
    ClassID GetClassID() const override { return ClassIDs::Texture; }
    void Update() override { calls.push_back("Update"); }
    // Leaves no entry in the calls, so the expected lists below begin with what the registry asked
    // for.
    void Play() override { SetPlaying(true); }
    void Pause() override
    {
        // Besides being recorded, a pause clears the playing flag, which is what makes a later
        // update pass skip this texture.
        calls.push_back("Pause");
        SetPlaying(false);
    }
    void Stop() override
    {
        calls.push_back("Stop");
        SetPlaying(false);
    }
    std::vector<std::string> calls;
};

// The row length is counted in pixels of the padded buffer, not of the picture. With rows of 4
// pixels, pixel (3, 5) starts at byte (5 * 4 + 3) * 4 = 92. Copying the bytes avoids reading them
// through a pointer of another type.
uint32_t PixelAt(const uint8_t* buffer, int rowPixels, int x, int y)
{
    uint32_t pixel;
    std::memcpy(&pixel, buffer + (static_cast<size_t>(y) * rowPixels + x) * 4, 4);
    return pixel;
}

class VideoTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        SetCurrentGfxDevice(&device);
    }
    // The graphics caps are global and the tests change them, so they go back to their defaults
    // here. The current device is cleared while the fixture's device object still exists, leaving
    // no dangling pointer.
    void TearDown() override
    {
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = GraphicsCaps();
    }

    ConsoleCapture console;
    GfxDeviceNull device;
};

TEST_F(VideoTextureTest, TheTextureSizeFollowsTheDevicesPowerOfTwoSupportAndPadsOnePixelWhereThereIsRoom)
{
    struct Case {
        int npotSupport;
        int width, height;
        int textureWidth, textureHeight, paddedWidth, paddedHeight;
        float uvX, uvY;
    };
    // Without support, 100 x 50 grows to 128 x 64, which leaves room for one extra pixel each way:
    // 101 x 51. The UV scale uses the unpadded size: 100 / 128 = 50 / 64 = 0.78125. A size of 64 x
    // 32 is already a power of two, so there is no room to pad. With support 1 the size is kept as
    // it is.
    const Case cases[] = {
        {0, 100, 50, 128, 64, 101, 51, 0.78125f, 0.78125f},
        {0, 64, 32, 64, 32, 64, 32, 1.0f, 1.0f},
        {1, 100, 50, 100, 50, 100, 50, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Set before the video memory is initialised, because the sizes are worked out from it
        // there.
        GetGraphicsCaps().npotSupport = c.npotSupport;
        RecordingVideoTexture texture(MemoryLabel::Texture, ObjectCreationMode::Register);
        texture.InitVideoMemory(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(texture.GetDataWidth(), c.width);
        EXPECT_EQ(texture.GetGLWidth(), c.textureWidth);
        EXPECT_EQ(texture.GetGLHeight(), c.textureHeight);
        EXPECT_EQ(texture.GetPaddedWidth(), c.paddedWidth);
        EXPECT_EQ(texture.GetPaddedHeight(), c.paddedHeight);
        EXPECT_FLOAT_EQ(texture.GetUVScaleX(), c.uvX);
        EXPECT_FLOAT_EQ(texture.GetUVScaleY(), c.uvY);
        // Four bytes for each pixel of the full texture, not of the padded area: 128 * 64 * 4 =
        // 32768 in the first case.
        EXPECT_EQ(texture.GetMemoryFootprint(), size_t(c.textureWidth) * c.textureHeight * 4);
        EXPECT_TRUE(texture.IsUpdatedThisFrame());
    }
}

TEST_F(VideoTextureTest, TheCPUBufferStartsAtTheFillValueAndAFrameRepeatsItsLastRowAndColumnIntoThePadding)
{
    // Without support, 3 x 5 becomes a 4 x 8 texture with a padded area of 4 x 6, so both a spare
    // column and a spare row exist.
    GetGraphicsCaps().npotSupport = 0;
    RecordingVideoTexture texture(MemoryLabel::Texture, ObjectCreationMode::Register);
    texture.InitVideoMemory(3, 5);
    ASSERT_EQ(texture.GetGLHeight(), 8);
    ASSERT_EQ(texture.GetPaddedWidth(), 4);
    ASSERT_EQ(texture.GetPaddedHeight(), 6);
    uint8_t* buffer = texture.GetImageBuffer();
    ASSERT_NE(buffer, nullptr);
    // Covers all 24 pixels of the padded area, so the spare column and row are filled too.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(PixelAt(buffer, 4, x, y), 255u) << x << ", " << y;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            // The top byte holds the row plus one and the low bits the column, so each pixel is
            // unique and none equals the fill value of 255. Pixel (2, 4) becomes 0x05000002.
            const uint32_t value = 0x01000000u * (y + 1) + x;
            std::memcpy(buffer + (y * 4 + x) * 4, &value, 4);
        }
    // Cleared first, so that the check after the upload proves the upload set it.
    texture.SetUpdatedThisFrame(false);
    texture.UploadFrame();
    EXPECT_TRUE(texture.IsUpdatedThisFrame());
    EXPECT_EQ(PixelAt(buffer, 4, 3, 0), PixelAt(buffer, 4, 2, 0)) << "the last column repeated";
    EXPECT_EQ(PixelAt(buffer, 4, 1, 5), PixelAt(buffer, 4, 1, 4)) << "the last row repeated";
    // The corner lies in both the spare row and the spare column, and must take the last real
    // pixel, 0x05000002.
    EXPECT_EQ(PixelAt(buffer, 4, 3, 5), PixelAt(buffer, 4, 2, 4)) << "the corner";

    PixelImage copy(3, 5, 5);
    ASSERT_TRUE(texture.ExtractImage(copy));
    // Row 1 is compared because row 0 would match whatever the row length. It starts 4 pixels, or
    // 16 bytes, into the buffer, and only its 3 real pixels are compared.
    EXPECT_EQ(std::memcmp(copy.GetRow(1), buffer + 4 * 4, 3 * 4), 0) << "rows padded width apart";
}

TEST_F(VideoTextureTest, AnOverflowingSizeIsReportedAndMakesNoBuffer)
{
    GetGraphicsCaps().npotSupport = 2;
    RecordingVideoTexture texture(MemoryLabel::Texture, ObjectCreationMode::Register);
    // The negative width makes the size calculation fail. That must give one console message, a
    // null buffer and an updated flag that stays false.
    texture.InitVideoMemory(-5, 10);
    EXPECT_EQ(texture.GetImageBuffer(), nullptr);
    EXPECT_FALSE(texture.IsUpdatedThisFrame()) << "no texture was made";
    EXPECT_EQ(ConsoleCapture::Count("integer overflow in multiplication"), 1u) << ConsoleCapture::Text();
}

TEST_F(VideoTextureTest, TheUpkeepUpdatesOnlyPlayingTexturesPausesAndStopsThemAll)
{
    RecordingVideoTexture playing(MemoryLabel::Texture, ObjectCreationMode::Register);
    RecordingVideoTexture idle(MemoryLabel::Texture, ObjectCreationMode::Register);
    {
        // A texture enters the registry when constructed and leaves it when destroyed: three are
        // listed inside this block, and afterwards the other two in the order they were made.
        RecordingVideoTexture gone(MemoryLabel::Texture, ObjectCreationMode::Register);
        EXPECT_EQ(VideoTextureRegistry::Textures().size(), 3u);
    }
    ASSERT_EQ(VideoTextureRegistry::Textures(), (std::vector<BaseVideoTexture*>{&playing, &idle}));
    playing.Play();
    // Set by hand to show that the upkeep clears the flag even on a texture it does not update.
    idle.SetUpdatedThisFrame(true);
    VideoTextures::UpdateAll();
    EXPECT_EQ(playing.calls, std::vector<std::string>{"Update"});
    EXPECT_TRUE(idle.calls.empty());
    EXPECT_FALSE(idle.IsUpdatedThisFrame());

    VideoTextures::PauseAll();
    // The pause has cleared the playing flag, so this second pass adds no further "Update" to the
    // list. Pause and Stop, by contrast, also reach the idle texture, which never played.
    VideoTextures::UpdateAll();
    VideoTextures::StopAll();
    EXPECT_EQ(playing.calls, (std::vector<std::string>{"Update", "Pause", "Stop"}));
    EXPECT_EQ(idle.calls, (std::vector<std::string>{"Pause", "Stop"}));
}

TEST_F(VideoTextureTest, WebCamTextureIsClass158AndWithoutACaptureHasNoCamera)
{
    auto* webcam = CreateSceneObject<WebCamTexture>(ClassIDs::WebCamTexture);
    ASSERT_NE(webcam, nullptr);
    EXPECT_EQ(webcam->GetClassID(), 158);
    EXPECT_TRUE(Object::IsDerivedFrom(webcam->GetClassID(), ClassIDs::Texture));
    EXPECT_EQ(webcam->GetBufferTextureFormat(), 14);
    EXPECT_EQ(webcam->GetDataWidth(), 16);
    // The rest of the test depends on there being no capture interface, so it stops here if one is
    // set.
    ASSERT_EQ(CameraCaptureInterface(), nullptr);
    EXPECT_TRUE(WebCamTexture::EnumerateDevices().empty());
    // With no camera, playing logs one message and creates no texture, yet the object still counts
    // as playing.
    webcam->Play();
    EXPECT_FALSE(webcam->IsCreated());
    EXPECT_TRUE(webcam->IsPlaying());
    EXPECT_EQ(ConsoleCapture::Count("No available webcams are found."), 1u);
    EXPECT_EQ(webcam->GetVideoRotationAngle(), 0);
    DestroyObjectAndFree(webcam);
}

}  // namespace
