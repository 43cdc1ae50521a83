/*
 * Checks how a texture's pixels in memory become surfaces on the device: their sizes, the IDs they
 * are uploaded under, when they are deleted, and what happens when input is refused. A typical
 * test sets the global device caps, calls InitTexture, fills the writable data and calls Apply,
 * then reads the uploads and calls recorded by the fake device. A size the device can't take gives
 * two surfaces, a scaled one under the texture ID and a padded one under the unscaled ID. The
 * recorded lists grow across steps, so tests clear them right before the step they count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "Runtime/textures/images/PixelImage.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

class Texture2DTest : public TextureTest {
protected:
    // A texture on a device with restricted non-power-of-two support.
    Texture2D* MakeRestricted(int width, int height, int32_t format, int32_t options)
    {
        // The caps are global and not per texture, so this value also governs textures made or
        // uploaded later in the same test.
        GetGraphicsCaps().npotSupport = 1;
        Texture2D* texture = Make();
        EXPECT_TRUE(texture->InitTexture(width, height, format, options));
        return texture;
    }
};

}  // namespace

TEST_F(Texture2DTest, ATextureTheDeviceTakesIsUploadedStraightFromItsCopy)
{
    Texture2D* texture = MakeRestricted(100, 60, TextureFormat::RGBA32, 0);
    EXPECT_EQ(texture->GetGLWidth(), 100);
    EXPECT_EQ(texture->GetGLHeight(), 60);
    // Without mip maps the texture has wrap mode 1 and keeps its 100 x 60 size; the mip-mapped one
    // in the next test has mode 0 and is brought to 128 x 64.
    EXPECT_EQ(texture->GetWrapMode(), 1);
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].tex, texture->GetTextureID());
    // The same pointer shows that no temporary image was built for the upload.
    EXPECT_EQ(device.uploads[0].data, texture->GetImageData());
    EXPECT_EQ(device.uploads[0].width, 100);
    // With a single surface both IDs are the same, so code that handles the two has to allow for
    // them being equal.
    EXPECT_EQ(texture->GetUnscaledTextureID(), texture->GetTextureID());
    EXPECT_EQ(FindTextureInIDMap(texture->GetTextureID()), texture);
}

TEST_F(Texture2DTest, MipMapsOnARestrictedDeviceUploadAScaledAndAPaddedImage)
{
    Texture2D* texture = MakeRestricted(100, 60, TextureFormat::RGBA32, kTextureOptionMipMaps);
    // Level 0 a flat colour with a distinct last column, so that scaling and
    // padding can be told apart.
    uint8_t* pixels = texture->GetWritableImageData();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t* p = pixels + (y * 100 + x) * 4;
            p[0] = x == 99 ? 200 : 10;
            p[1] = p[2] = 0;
            p[3] = 255;
        }
    texture->Apply(true, false);
    EXPECT_EQ(texture->GetWrapMode(), 0);
    // Each side goes up to the next power of two: 100 to 128 and 60 to 64.
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetGLHeight(), 64);
    // The texel size follows the uploaded surface, not the data, so it is 1/128 and not 1/100.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 64);
    // The order matters to the references below: the scaled image is uploaded first, the padded
    // one second.
    ASSERT_EQ(device.uploads.size(), 2u);
    const auto& scaled = device.uploads[0];
    const auto& padded = device.uploads[1];
    EXPECT_EQ(scaled.tex, texture->GetTextureID());
    EXPECT_EQ(padded.tex, texture->GetUnscaledTextureID());
    EXPECT_NE(padded.tex, texture->GetTextureID());
    EXPECT_NE(scaled.data, texture->GetImageData());
    EXPECT_EQ(scaled.width, 128);
    EXPECT_EQ(padded.height, 64);
    // The padded image keeps the pixels in its corner and repeats the last column.
    EXPECT_EQ(padded.bytes[(10 * 128 + 98) * 4], 10);
    // The offsets use the uploaded row length of 128, not 100. Column 99 is the last original one,
    // and columns 100 to 127 repeat it.
    EXPECT_EQ(padded.bytes[(10 * 128 + 99) * 4], 200);
    EXPECT_EQ(padded.bytes[(10 * 128 + 127) * 4], 200);
    // The scaled image stretches the last column to the right edge only.
    EXPECT_EQ(scaled.bytes[(10 * 128 + 100) * 4], 10);
    // Column 127 of 128 falls near source column 99 (127 * 100 / 128), while column 100 falls near
    // 78, still in the flat area. The tolerance leaves room for filtering.
    EXPECT_NEAR(scaled.bytes[(10 * 128 + 127) * 4], 200, 2);
    EXPECT_EQ(FindTextureInIDMap(padded.tex), texture);

    device.calls.clear();
    texture->SetWrapMode(1);
    // Both surfaces need the new wrap mode, hence one call for the scaled and one for the padded
    // surface.
    EXPECT_EQ(CountCalls("SetTextureParams "), 2);

    // The upload temporaries are kept between uploads: a larger texture in
    // between, then the same images again.
    const std::vector<uint8_t> scaledBytes = scaled.bytes, paddedBytes = padded.bytes;
    Texture2D* larger = MakeRestricted(300, 200, TextureFormat::RGBA32, kTextureOptionMipMaps);
    // Leftover bytes from this larger upload would show up as 77, a value that the first texture's
    // pixels don't contain.
    std::fill_n(larger->GetWritableImageData(), larger->GetCompleteImageSize(), uint8_t(77));
    larger->Apply(false, false);
    // The references scaled and padded point into this list and must not be used after the clear;
    // the copies made above are compared instead.
    device.uploads.clear();
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].bytes, scaledBytes);
    EXPECT_EQ(device.uploads[1].bytes, paddedBytes);
}

TEST_F(Texture2DTest, DestroyingATextureReleasesBothItsIdsAndSurfacesAndDetachesItsUsers)
{
    struct Case {
        const char* name;
        int width;
        bool padded;  // a scaled and a padded surface, each under its own id
    };
    // With a height of 64, a width of 64 is already a power of two and gives one surface, while
    // 100 has to be scaled and padded.
    const Case cases[] = {{"one surface", 64, false}, {"scaled and padded", 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps().npotSupport = 1;
        // The test destroys this texture itself, so it does not come from Make.
        Texture2D* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        ASSERT_TRUE(texture->InitTexture(c.width, 64, TextureFormat::RGBA32, kTextureOptionMipMaps));
        texture->Apply(false, false);
        const TextureID id = texture->GetTextureID();
        const TextureID unscaledID = texture->GetUnscaledTextureID();
        ASSERT_EQ(unscaledID != id, c.padded);
        ASSERT_EQ(FindTextureInIDMap(unscaledID), texture);
        // Destroying the texture writes to its users, so they have to be alive at that moment;
        // here they last until the end of the loop body.
        Tintscript::TextureEnvironment users[2];
        for (Tintscript::TextureEnvironment& user : users)
            texture->AddUser(&user);
        device.calls.clear();

        DestroyObjectAndFree(texture);

        EXPECT_EQ(FindTextureInIDMap(id), nullptr);
        EXPECT_EQ(FindTextureInIDMap(unscaledID), nullptr);
        EXPECT_EQ(CountCalls("DeleteTexture " + Id(id)), 1);
        EXPECT_EQ(CountCalls("DeleteTexture " + Id(unscaledID)), 1);
        // With one surface the two checks above count the same call, so the total is what rules
        // out a second delete of a shared ID.
        EXPECT_EQ(CountCalls("DeleteTexture "), c.padded ? 2 : 1);
        for (const Tintscript::TextureEnvironment& user : users) {
            EXPECT_EQ(user.ownerTexture, nullptr);
            EXPECT_EQ(user.ownerIndex, -1);
        }
    }
}

TEST_F(Texture2DTest, DestroyingATextureDeletesOnlyTheSurfacesStillUploaded)
{
    struct Case {
        const char* name;
        bool upload;
        bool unloadFirst;  // the surfaces are deleted before the texture is
        int deletesOnDestroy;
    };
    // Destruction has to know whether a surface still exists: an ID alone is not enough, since the
    // first and third textures have one but no surface.
    const Case cases[] = {{"never uploaded", false, false, 0},
                          {"uploaded", true, false, 1},
                          {"uploaded, then unloaded", true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        ASSERT_TRUE(texture->InitTexture(64, 64, TextureFormat::RGBA32, kTextureOptionMipMaps));
        if (c.upload)
            texture->Apply(false, false);
        if (c.unloadFirst) {
            texture->UnloadFromDevice(false);
            EXPECT_EQ(CountCalls("DeleteTexture " + Id(texture->GetTextureID())), 1);
        }
        // Read before the destruction, after which the texture can't be asked any more.
        const TextureID id = texture->GetTextureID();
        device.calls.clear();

        DestroyObjectAndFree(texture);

        EXPECT_EQ(CountCalls("DeleteTexture "), c.deletesOnDestroy);
        EXPECT_EQ(FindTextureInIDMap(id), nullptr);
    }
}

TEST_F(Texture2DTest, ASixBySixDXT1TextureIsEightByEightOnEveryDevice)
{
    // Block compression works on 4 x 4 pixels, so a 6 x 6 image fills 2 x 2 blocks and covers 8 x
    // 8, whatever the device's support for other sizes.
    for (int32_t support : {0, 1, 2}) {
        SCOPED_TRACE(support);
        GetGraphicsCaps().npotSupport = support;
        device.uploads.clear();
        Texture2D* texture = Make();
        ASSERT_TRUE(texture->InitTexture(6, 6, TextureFormat::DXT1, 0));
        // 2 x 2 blocks of 8 bytes make 32. The values run from 1 to 218 without a repeat, so a
        // block copied to the wrong place would be noticed.
        for (int i = 0; i < 32; ++i)
            texture->GetWritableImageData()[i] = uint8_t(i * 7 + 1);
        EXPECT_EQ(texture->GetGLWidth(), 8);
        EXPECT_EQ(texture->GetGLHeight(), 8);
        texture->Apply(false, false);
        // Scaling needs pixels, so the first upload is decompressed to 8 * 8 * 4 = 256 bytes. The
        // padded one keeps the format, and as the blocks already cover 8 x 8 they are copied
        // unchanged.
        ASSERT_EQ(device.uploads.size(), 2u);
        EXPECT_EQ(device.uploads[0].format, TextureFormat::RGBA32);
        EXPECT_EQ(device.uploads[0].size, 8 * 8 * 4);
        EXPECT_EQ(device.uploads[1].format, TextureFormat::DXT1);
        ASSERT_EQ(device.uploads[1].size, 32);
        EXPECT_EQ(std::memcmp(device.uploads[1].bytes.data(), texture->GetImageData(), 32), 0);
    }
}

TEST_F(Texture2DTest, APaddedCompressedLevelCopiesItsBlocksAndZeroesTheRest)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(12, 4, TextureFormat::DXT1, 0));
    // 12 x 4 pixels are 3 blocks, 24 bytes. Padded to 16 x 4 there are 4 blocks, 32 bytes, and the
    // last 8 are zero instead of repeating the edge as the uncompressed padding does.
    std::memset(texture->GetWritableImageData(), 0xAB, 24);
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 2u);
    const auto& padded = device.uploads[1];
    ASSERT_EQ(padded.width, 16);
    ASSERT_EQ(padded.size, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(padded.bytes[i], i < 24 ? 0xAB : 0) << i;
}

TEST_F(Texture2DTest, AlwaysPaddedUsageUploadsThePaddedImageUnderTheTextureID)
{
    Texture2D* texture = MakeRestricted(100, 60, TextureFormat::RGBA32, kTextureOptionMipMaps);
    // This usage drops the scaled image: the padded one takes its place under the texture ID and
    // is the sole upload.
    texture->SetLightmapFormat(6);
    device.calls.clear();
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].tex, texture->GetTextureID());
    EXPECT_EQ(device.uploads[0].width, 128);
    // 43692 bytes is the whole mip chain: 8 levels from 128 x 64 down to 1 x 1 hold 10923 pixels
    // of 4 bytes. The 6 near the end is the usage set above.
    EXPECT_EQ(CountCalls("UploadTexture2D " + Id(texture->GetTextureID()) + " 2 43692 128x64 4 8 1 0 6 0"), 1);
    // The second ID stays without a surface even though the image was padded.
    EXPECT_FALSE(texture->IsUnscaledUploaded());
}

TEST_F(Texture2DTest, InitTextureRefusesBadSizesAndFormatsKeepingTheOldState)
{
    LogCapture log;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32, 0));
    // New storage is filled with 0xCD, which other tests rely on to recognise untouched pixels.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(texture->GetImageData()[i], 0xCD);
    // Kept to show that a refused call neither frees nor replaces the storage: the same address
    // must come back after each case.
    const uint8_t* storage = texture->GetImageData();

    struct Case {
        int width;
        int height;
        int32_t format;
        int32_t options;
        int imageCount;
        const char* message;
    };
    // The first three rows step just outside the accepted sides. In the last one the sides and
    // format are valid, but 10000 * 10000 * 4 bytes * 6 images is 2,400,000,000, above the largest
    // signed 32-bit value of 2,147,483,647.
    const Case cases[] = {
        {10001, 4, TextureFormat::RGBA32, 0, 1, "Texture has out of range width / height"},
        {-1, 4, TextureFormat::RGBA32, 0, 1, "Texture has out of range width / height"},
        {4, 10001, TextureFormat::RGBA32, 0, 1, "Texture has out of range width / height"},
        {4, 4, 15, 0, 1, "TextureFormat is invalid!"},
        {4, 4, 200, 0, 1, "TextureFormat is invalid!"},
        // Past 32 bits: refused without a message.
        {10000, 10000, TextureFormat::RGBA32, 0, 6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.format);
        LogCapture::Entries().clear();
        EXPECT_FALSE(texture->InitTexture(c.width, c.height, c.format, c.options, c.imageCount));
        if (c.message != nullptr) {
            ASSERT_EQ(LogCapture::Entries().size(), 1u);
            EXPECT_EQ(LogCapture::Entries()[0].message, c.message);
        } else {
            EXPECT_TRUE(LogCapture::Entries().empty());
        }
        EXPECT_EQ(texture->GetImageData(), storage);
        EXPECT_EQ(texture->GetDataWidth(), 4);
        EXPECT_EQ(texture->GetTextureFormat(), TextureFormat::RGBA32);
    }
}

TEST_F(Texture2DTest, CompressedMipMapsAreNotRebuilt)
{
    LogCapture log;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 8, TextureFormat::DXT5, kTextureOptionMipMaps));
    texture->RebuildMipMap();
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Rebuilding mipmaps of compressed textures is not supported");
    // The loop runs over the complete size, so the lower levels are shown to be untouched as well.
    for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
        ASSERT_EQ(texture->GetImageData()[i], 0xCD);
}

TEST_F(Texture2DTest, RebuiltMipMapsAverageTheLevelAbove)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(2, 2, TextureFormat::Alpha8, kTextureOptionMipMaps));
    const uint8_t level0[] = {0, 100, 200, 100};
    std::memcpy(texture->GetWritableImageData(), level0, 4);
    texture->RebuildMipMap();
    // The levels lie one after the other, so the single pixel of level 1 follows the 4 bytes of
    // level 0. Its value is (0 + 100 + 200 + 100) / 4 = 100, give or take rounding.
    EXPECT_NEAR(texture->GetImageData()[4], 100, 1);
}

TEST_F(Texture2DTest, AnUnreadableTextureDropsItsCopyAfterUpload)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32, 0));
    // Clearing the flag does not free the pixels yet; they are dropped by the upload, which still
    // needs them.
    texture->SetIsReadable(false);
    texture->Apply(false, false);
    EXPECT_EQ(texture->GetImageData(), nullptr);
    EXPECT_EQ(texture->GetCompleteImageSize(), 0);
    EXPECT_TRUE(texture->IsUploaded());
    PixelImageRef view;
    // With the copy gone there is nothing to view, and the call answers false.
    EXPECT_FALSE(texture->ExtractImage(view, 0, 0));
}

TEST_F(Texture2DTest, MadeUnreadableByApplyTheTextureIsPinnedAgainstGlobalReloads)
{
    Texture2D* pinned = Make();
    ASSERT_TRUE(pinned->InitTexture(4, 4, TextureFormat::RGBA32));
    // The second argument drops the pixels after the upload. The device then holds the sole copy,
    // so a reload that deleted the surface could not restore it; this is why the texture becomes
    // unreloadable.
    pinned->Apply(true, true);
    EXPECT_EQ(pinned->GetImageData(), nullptr);
    EXPECT_TRUE(pinned->IsUnreloadable());
    device.calls.clear();
    // Both global operations have to pass over the pinned texture: no delete and no new upload may
    // be recorded for its ID.
    SetMasterTextureLimit(1, true);
    ReloadAllTextures(true, true, false);
    EXPECT_EQ(CountCalls("DeleteTexture " + Id(pinned->GetTextureID())), 0);
    EXPECT_EQ(CountCalls("UploadTexture2D " + Id(pinned->GetTextureID())), 0);
    // A forced unload still frees the surface.
    pinned->UnloadFromDevice(true);
    EXPECT_EQ(CountCalls("DeleteTexture " + Id(pinned->GetTextureID())), 1);
}

TEST_F(Texture2DTest, ExtractImageViewsOneLevelOfOneImage)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 4, TextureFormat::RGB24, kTextureOptionMipMaps, 2));
    PixelImageRef view;
    ASSERT_TRUE(texture->ExtractImage(view, 1, 1));
    EXPECT_EQ(view.GetWidth(), 4);
    EXPECT_EQ(view.GetHeight(), 2);
    EXPECT_EQ(view.GetRowBytes(), 12);
    // GetCompleteImageSize covers one image with its mip levels, not both images, so it is the
    // distance to image 1. Level 1 then follows the 96 bytes of level 0.
    EXPECT_EQ(view.GetData(), texture->GetImageData() + texture->GetCompleteImageSize() + 8 * 4 * 3);
    // Both indices are one past the end: there are images 0 and 1, and an 8 x 4 image has levels 0
    // to 3.
    EXPECT_FALSE(texture->ExtractImage(view, 2, 0));
    EXPECT_FALSE(texture->ExtractImage(view, 0, 4));
}

namespace {

// Red grows by 40 per column and green by 60 per row, so a decoded pixel reveals its position in a
// small image. The bytes wrap around in wide images, where just the size matters.
ImageBytes EncodePNG(int width, int height)
{
    PixelImage image(width, height, TextureFormat::RGBA32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.GetRow(y) + x * 4;
            p[0] = uint8_t(x * 40);
            p[1] = uint8_t(y * 60);
            p[2] = 7;
            p[3] = 255;
        }
    ImageBytes bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    EXPECT_TRUE(EncodeImagePNG(image, bytes));
    return bytes;
}

}  // namespace

TEST_F(Texture2DTest, EncodedPNGBytesBecomeAnUploadedARGB32Texture)
{
    Texture2D* texture = Make();
    const ImageBytes png = EncodePNG(5, 3);
    ASSERT_TRUE(texture->LoadEncodedImage(png.data(), png.size(), false, false));
    EXPECT_EQ(texture->GetDataWidth(), 5);
    EXPECT_EQ(texture->GetDataHeight(), 3);
    EXPECT_EQ(texture->GetTextureFormat(), TextureFormat::ARGB32);
    ASSERT_FALSE(device.uploads.empty());
    // Only the first upload is checked, since a 5 x 3 image may need a padded one after it.
    EXPECT_EQ(device.uploads.front().tex, texture->GetTextureID());
    // A, R, G, B of pixel (4, 0) somewhere in the image.
    PixelImageRef level;
    ASSERT_TRUE(texture->ExtractImage(level, 0, 0));
    bool found = false;
    // In ARGB order byte 0 of a pixel is alpha and byte 1 is red, and column 4 has red 4 * 40 =
    // 160. Red does not depend on the row, so this says nothing about the vertical order.
    for (int y = 0; y < 3; ++y)
        found |= level.GetRow(y)[4 * 4 + 1] == 160 && level.GetRow(y)[4 * 4 + 0] == 255;
    EXPECT_TRUE(found);
}

TEST_F(Texture2DTest, UndecodableBytesLeaveTheUploadedErrorImageAndAnswerFalse)
{
    LogCapture log;
    const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // A valid PNG that decodes but is 1 pixel wider than InitTexture accepts. It has to outlive
    // the cases, which hold a pointer to its bytes.
    const ImageBytes tooWide = EncodePNG(10001, 1);
    struct Case {
        const char* what;
        const uint8_t* bytes;
        size_t size;
    };
    const Case cases[] = {
        {"garbage", garbage, sizeof(garbage)},
        {"nothing", nullptr, 0},
        {"a size InitTexture refuses", tooWide.data(), tooWide.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.uploads.clear();
        Texture2D* texture = Make();
        // Failure still leaves a usable texture: the error image is loaded and uploaded, and the
        // last argument pins it just as it would a decoded image.
        EXPECT_FALSE(texture->LoadEncodedImage(c.bytes, c.size, false, true));
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetTextureFormat(), TextureFormat::RGB24);
        ASSERT_EQ(device.uploads.size(), 1u);
        EXPECT_EQ(device.uploads[0].width, 8);
        EXPECT_TRUE(texture->IsUnreloadable());
    }
}

TEST_F(Texture2DTest, TexturesMadeFromCodeAreRegisteredUnderFreshIdsWithTheirLabel)
{
    Texture2D* first = CreateTexture2DObject(4, MemoryLabel::Texture);
    Texture2D* second = CreateTexture2DObject(4, MemoryLabel::TextureCache);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->GetInstanceID(), second->GetInstanceID());
    EXPECT_EQ(Object::FindInstanceID(first->GetInstanceID()), first);
    EXPECT_EQ(Object::FindInstanceID(second->GetInstanceID()), second);
    EXPECT_EQ(first->GetMemoryLabel(), MemoryLabel::Texture);
    EXPECT_EQ(second->GetMemoryLabel(), MemoryLabel::TextureCache);
    // Creation registers the object but does not run InitTexture, so there is no size yet.
    EXPECT_EQ(first->GetDataWidth(), 0);
    EXPECT_FALSE(first->IsPersistent());
    DestroyObjectAndFree(first);
    DestroyObjectAndFree(second);
}
