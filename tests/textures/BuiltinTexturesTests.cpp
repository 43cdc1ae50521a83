/*
 * Checks the built-in textures through their default IDs, the shader parameters they are bound to
 * and the bytes of their pixels. Most tests call InitializeBuiltinTextures first and then look a
 * texture up by parameter name in the device's values. Support for volume textures must be chosen
 * before that call, because it decides whether the dither mask and the default for dimension 3
 * exist. The textures live outside the fixture, so they are cleaned up after each test.
 */
#include <gtest/gtest.h>

#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/Cubemap.h"
#include "Runtime/textures/Texture3D.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

class BuiltinTexturesTest : public TextureTest {
protected:
    void TearDown() override
    {
        // The built-in textures go first, while the base fixture they were created under is still
        // set up.
        CleanupBuiltinTextures();
        TextureTest::TearDown();
    }
    // Returns a reference into the device's own table, so callers see what is bound there at that
    // moment.
    Tintscript::TextureEnvironment& BuiltinEnvironment(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinTextureParam(name, &index)) << name;
        return device.GetBuiltinParamValues().GetTextureEnvironment(index);
    }
    static const uint8_t* Pixel(const Texture2D* texture, int x, int y)
    {
        // Rows are stored one after another: in the attenuation texture, 1024 wide with 1 byte a
        // pixel, pixel (1023, 0) is byte 1023.
        const int bytes = TextureFormatBytesPerPixel(texture->GetTextureFormat());
        return texture->GetImageData() + (y * texture->GetDataWidth() + x) * bytes;
    }
};

}  // namespace

TEST_F(BuiltinTexturesTest, DefaultsByDimensionAndBindingsWithoutVolumeTextures)
{
    InitializeBuiltinTextures();
    EXPECT_NE(DefaultTextureIDForDimension(2), kNoTextureID);
    // Dimension 5 shares the default of dimension 2. Dimension 3 gets none here, unlike in the
    // dither mask test, which turns volume textures on.
    EXPECT_EQ(DefaultTextureIDForDimension(5), DefaultTextureIDForDimension(2));
    EXPECT_NE(DefaultTextureIDForDimension(4), kNoTextureID);
    for (int dimension : {0, 1, 3, 6, -1})
        EXPECT_EQ(DefaultTextureIDForDimension(dimension), kNoTextureID) << dimension;

    EXPECT_EQ(BuiltinEnvironment("_DitherMaskLOD").texture, kNoTextureID);
    EXPECT_EQ(BuiltinEnvironment("white").texture, BuiltinWhiteTexture()->GetTextureID());
    EXPECT_EQ(BuiltinEnvironment("orvane_Lightmap").texture, BuiltinBlackTextureID());
    const Vector4f& texelSize = device.GetBuiltinParamValues().GetVector(85);
    // x and y are the reciprocals of z and w: 1 / 4 = 0.25.
    EXPECT_FLOAT_EQ(texelSize.x, 0.25f);
    EXPECT_FLOAT_EQ(texelSize.y, 0.25f);
    EXPECT_FLOAT_EQ(texelSize.z, 4.0f);
    EXPECT_FLOAT_EQ(texelSize.w, 4.0f);
    EXPECT_FLOAT_EQ(device.GetBuiltinParamValues().GetVector(91).z, 256.0f);

    // A second initialisation makes nothing new.
    Texture2D* white = BuiltinWhiteTexture();
    InitializeBuiltinTextures();
    EXPECT_EQ(BuiltinWhiteTexture(), white);
    EXPECT_EQ(white->GetHideFlags(), 13u);
    EXPECT_EQ(white->GetAnisoLevel(), 0);
}

TEST_F(BuiltinTexturesTest, PixelsFollowTheirFormulas)
{
    InitializeBuiltinTextures();
    const Texture2D* halo = BuiltinHaloTexture();
    ASSERT_EQ(halo->GetTextureFormat(), TextureFormat::Alpha8);
    // The samples fit 1 - d x d, with d the distance from (32, 32) divided by 32. At x 48, d is 16
    // / 32 = 0.5 and its square 0.25; 191.75 is then cut to 191.
    EXPECT_EQ(*Pixel(halo, 32, 32), 255);
    EXPECT_EQ(*Pixel(halo, 0, 32), 0);
    EXPECT_EQ(*Pixel(halo, 48, 32), 191);  // (1 - 0.25) x 255 + 0.5
    EXPECT_EQ(halo->GetWrapMode(), 1);

    const Texture2D* attenuation = BuiltinAttenuationTexture();
    EXPECT_EQ(attenuation->GetDataWidth(), 1024);
    EXPECT_EQ(*Pixel(attenuation, 0, 0), 255);
    EXPECT_EQ(*Pixel(attenuation, 1023, 0), 0);

    struct Case {
        const char* property;
        int x, y;
        uint8_t rgba[4];
    };
    for (const Case& c : {Case{"greyscaleRamp", 200, 1, {200, 200, 200, 200}}, Case{"white", 3, 3, {255, 255, 255, 255}},
                          Case{"black", 0, 0, {0, 0, 0, 0}}, Case{"red", 1, 2, {255, 0, 0, 0}},
                          Case{"grey", 0, 0, {127, 127, 127, 127}}, Case{"bump", 2, 1, {127, 127, 255, 127}}}) {
        const auto* texture = static_cast<const Texture2D*>(BuiltinEnvironment(c.property).ownerTexture);
        ASSERT_NE(texture, nullptr) << c.property;
        const uint8_t* pixel = Pixel(texture, c.x, c.y);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(pixel[channel], c.rgba[channel]) << c.property << " channel " << channel;
    }
    EXPECT_TRUE(static_cast<const Texture2D*>(BuiltinEnvironment("red").ownerTexture)->HasMipMap());
}

TEST_F(BuiltinTexturesTest, DitherMaskSlicesWithVolumeTextures)
{
    // Has to come before the initialisation, which creates the dither mask only with this support.
    GetGraphicsCaps().has3DTextures = true;
    InitializeBuiltinTextures();
    EXPECT_NE(DefaultTextureIDForDimension(3), kNoTextureID);
    const auto* dither = static_cast<const Texture3D*>(BuiltinEnvironment("_DitherMaskLOD").ownerTexture);
    ASSERT_NE(dither, nullptr);
    EXPECT_EQ(dither->GetFilterMode(), 0);
    const uint8_t* data = dither->GetImageData();
    // Each slice is 16 bytes, one per pixel, so slice 3 starts at byte 48. Counts the pixels that
    // are fully set.
    auto countSet = [data](int slice) {
        int count = 0;
        for (int n = 0; n < 16; ++n)
            count += data[slice * 16 + n] == 255 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(countSet(0), 0);
    EXPECT_EQ(countSet(15), 16);
    EXPECT_EQ(countSet(3), 3);
    // Pattern values 0, 1 and 2 sit at pixels 0, 10 and 8.
    EXPECT_EQ(data[3 * 16 + 0], 255);
    EXPECT_EQ(data[3 * 16 + 10], 255);
    EXPECT_EQ(data[3 * 16 + 8], 255);
}

TEST_F(BuiltinTexturesTest, CubemapTexelsGetTheirFaceDirections)
{
    // Maps a direction component from -1..1 to 0..200, so -1, 0 and 1 become 0, 100 and 200 and
    // can be compared exactly.
    auto encode = [](uint8_t* pixel, float dx, float dy, float dz) {
        pixel[0] = static_cast<uint8_t>((dx + 1.0f) * 100.0f);
        pixel[1] = static_cast<uint8_t>((dy + 1.0f) * 100.0f);
        pixel[2] = static_cast<uint8_t>((dz + 1.0f) * 100.0f);
        pixel[3] = 0;
    };
    Cubemap* cube = CreateBuiltinCubemap(2, TextureFormat::RGBA32, encode);
    ASSERT_NE(cube, nullptr);
    made.push_back(cube);
    EXPECT_EQ(cube->GetWrapMode(), 1);
    struct Case {
        int face, k, j;
        uint8_t xyz[3];
    };
    // Directions are taken at a texel's corner and not normalised: with 2 texels a side, a
    // component running down from 1 is 1 at index 0 and 1 - 2 x 1 / 2 = 0 at index 1. Face 5 with
    // k 1 and j 0 therefore gets (0, 1, -1), stored as 100, 200, 0.
    for (const Case& c : {Case{0, 0, 0, {200, 200, 200}}, Case{1, 1, 1, {0, 100, 100}}, Case{2, 0, 0, {0, 200, 0}},
                          Case{5, 1, 0, {100, 200, 0}}}) {
        const uint8_t* pixel = cube->GetImageData() + c.face * cube->GetCompleteImageSize() + (c.j * 2 + c.k) * 4;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(pixel[axis], c.xyz[axis]) << "face " << c.face << " axis " << axis;
    }
}

TEST_F(BuiltinTexturesTest, UnassignedEnvironmentTakesTheDefaultOfItsDimensionOnce)
{
    InitializeBuiltinTextures();
    Tintscript::TextureEnvironment cube(Tintscript::kTexDimCube);
    cube.texture = kNoTextureID;
    TexEnvData binding;
    cube.PrepareBinding(0, -1, nullptr, binding);
    // The default is written into the environment itself. It stays there after the cleanup, so the
    // second call finds an ID already set.
    EXPECT_EQ(cube.texture, DefaultTextureIDForDimension(4));
    CleanupBuiltinTextures();
    cube.PrepareBinding(0, -1, nullptr, binding);
    EXPECT_NE(cube.texture, kNoTextureID);
}
