/*
 * Checks cubemaps, volume textures and sparse textures: which sizes and formats they accept, how
 * large their pixel data is and which calls reach the graphics device. Refusals are read from the
 * captured log, where each must leave exactly one message. Uploads are read from the test device's
 * record of calls, whose text includes the byte count. Sizes are small enough for each expected
 * count to be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/textures/Cubemap.h"
#include "Runtime/textures/SparseTexture.h"
#include "Runtime/textures/Texture3D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

class CubemapVolumeTest : public TextureTest {
protected:
    // Takes the message out of the log, so a test can call this after each refusal and the count
    // starts from zero again. With no entry it returns an empty string and the test fails on the
    // count.
    std::string OnlyError()
    {
        EXPECT_EQ(LogCapture::Entries().size(), 1u);
        std::string message = LogCapture::Entries().empty() ? "" : LogCapture::Entries()[0].message;
        LogCapture::Entries().clear();
        return message;
    }
    LogCapture log;
};

}  // namespace

TEST_F(CubemapVolumeTest, CubemapFacesMustBeSquarePowersOfTwo)
{
    auto* cube = Make<Cubemap>(ClassIDs::Cubemap);
    EXPECT_FALSE(cube->InitTexture(64, 32, TextureFormat::RGBA32));
    EXPECT_EQ(OnlyError(), "Cubemap faces must be square");
    EXPECT_FALSE(cube->InitTexture(48, 48, TextureFormat::RGBA32));
    EXPECT_EQ(OnlyError(), "Texture has non-power of two size");
    // Neither refused call allocated anything.
    EXPECT_EQ(cube->GetImageData(), nullptr);
    // The image count asked for is ignored: always six faces.
    ASSERT_TRUE(cube->InitTexture(1, 1, TextureFormat::RGBA32, 0, 1));
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetDimension(), 4);
}

TEST_F(CubemapVolumeTest, ACubemapUploadsItsSixFacesWholeAndClamped)
{
    auto* cube = Make<Cubemap>(ClassIDs::Cubemap);
    ASSERT_TRUE(cube->InitTexture(1, 1, TextureFormat::RGBA32, 0));
    // Initialising leaves the wrap mode at 0; it is Apply that changes it to 1 before the texture
    // goes to the device.
    EXPECT_EQ(cube->GetWrapMode(), 0);
    cube->Apply(false, false);
    EXPECT_EQ(cube->GetWrapMode(), 1);
    // The 24 bytes are six faces of one 4-byte pixel, sent in a single call.
    EXPECT_EQ(CountCalls("UploadTextureCube " + Id(cube->GetTextureID()) + " 24 4 1 4 1 1 0"), 1);
    EXPECT_EQ(CountCalls("SetTextureParams " + Id(cube->GetTextureID()) + " 4 1 1 "), 1);
    EXPECT_TRUE(device.uploads.empty());
}

TEST_F(CubemapVolumeTest, VolumeSizesCountEveryLevelsSlices)
{
    auto* volume = Make<Texture3D>(ClassIDs::Texture3D);
    ASSERT_TRUE(volume->InitTexture(16, 16, 16, TextureFormat::RGBA32, false));
    // 16 x 16 x 16 pixels of 4 bytes are 16384. With mip levels the depth halves too, so the
    // pixels are 4096 + 512 + 64 + 8 + 1 = 4681, or 18724 bytes in five levels.
    EXPECT_EQ(volume->GetDataSize(), 16384u);
    EXPECT_EQ(volume->GetImageData()[100], 0xCD);
    ASSERT_TRUE(volume->InitTexture(16, 16, 16, TextureFormat::RGBA32, true));
    EXPECT_EQ(volume->GetDataSize(), 18724u);
    EXPECT_EQ(volume->GetMipCount(), 5);
}

TEST_F(CubemapVolumeTest, VolumeRefusalsKeepTheOldData)
{
    auto* volume = Make<Texture3D>(ClassIDs::Texture3D);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, TextureFormat::Alpha8, false));
    // Kept to show that a refusal neither frees nor replaces the pixels: the pointer and the 4 x 4
    // x 4 x 1 = 64 bytes must stay the same, so the checks have to come before any allocation.
    const uint8_t* data = volume->GetImageData();
    struct Case {
        int width, height, depth;
        int32_t format;
        const char* message;
    };
    const Case cases[] = {
        {4, 4, 3, TextureFormat::RGBA32, "Texture3D has non-power of two size"},
        {4, 4, 4, TextureFormat::DXT1, "Invalid texture format for Texture3D"},
        {4, 4, 4, TextureFormat::BGRA32, "Invalid texture format for Texture3D"},
        {2048, 4, 4, TextureFormat::RGBA32, "Texture3D has out of range width / height / depth"},
        // 4 GiB: within the side limits but past 31 bits.
        {1024, 1024, 1024, TextureFormat::RGBA32, "Texture3D has out of range width / height / depth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(volume->InitTexture(c.width, c.height, c.depth, c.format, false));
        EXPECT_EQ(OnlyError(), c.message);
        EXPECT_EQ(volume->GetImageData(), data);
        EXPECT_EQ(volume->GetDataSize(), 64u);
    }
}

TEST_F(CubemapVolumeTest, WithoutVolumeSupportNothingIsUploaded)
{
    auto* volume = Make<Texture3D>(ClassIDs::Texture3D);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, TextureFormat::RGBA32, false));
    GetGraphicsCaps().has3DTextures = false;
    volume->Apply(false);
    EXPECT_FALSE(volume->IsUploaded());
    // Nothing was uploaded, so unloading must not ask the device to delete a texture either.
    volume->UnloadFromDevice(false);
    EXPECT_EQ(CountCalls("UploadTexture3D"), 0);
    EXPECT_EQ(CountCalls("DeleteTexture"), 0);

    GetGraphicsCaps().has3DTextures = true;
    // The same volume uploads once support is there, with all its 4 x 4 x 4 x 4 = 256 bytes, so
    // the earlier Apply and unload did not cost it its pixels.
    volume->Apply(false);
    EXPECT_TRUE(volume->IsUploaded());
    EXPECT_EQ(CountCalls("UploadTexture3D " + Id(volume->GetTextureID()) + " 256 4x4x4 4 1 1"), 1);
}

TEST_F(CubemapVolumeTest, VolumeSetPixelsWritesTheSlicesOfOneLevel)
{
    auto* volume = Make<Texture3D>(ClassIDs::Texture3D);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, TextureFormat::RGBA32, true));
    const ColorRGBA red(1, 0, 0, 1);
    // One pixel is enough for level 2, since 4 halved twice is 1 on each side.
    volume->SetPixels(1, &red, 2);
    // Levels 0 and 1 hold 64 and 8 pixels; level 2 one.
    const uint8_t* pixel = volume->GetImageData() + (64 + 8) * 4;
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    // This is byte 284, the start of the last pixel of level 1. It still has the fill value of new
    // pixel data, so the write did not reach back into the level before.
    EXPECT_EQ(volume->GetImageData()[(64 + 8) * 4 - 4], 0xCD);
    // A side of 4 gives levels 0 to 2, so 3 is the first one refused.
    volume->SetPixels(1, &red, 3);
    EXPECT_EQ(OnlyError(), "Invalid mip level");
}

TEST_F(CubemapVolumeTest, ASparseTextureHasNoPixelsAndNoSurface)
{
    auto* sparse = Make<SparseTexture>(ClassIDs::SparseTexture);
    PixelImage image(4, 4, TextureFormat::RGBA32);
    EXPECT_FALSE(sparse->CopyToImage(image, 0));
    EXPECT_EQ(sparse->GetMipCount(), 1);
    EXPECT_FALSE(sparse->HasMipMap());
    // With no surface on the device, unloading makes no delete call.
    sparse->UnloadFromDevice(true);
    EXPECT_EQ(CountCalls("DeleteTexture"), 0);
}
