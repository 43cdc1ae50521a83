// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// A dynamic font's glyph texture, filled with "Orvane 0123" at 32 pixels,
// drawn texel for pixel with the built-in font shader onto a 256 x 256
// screen and read back: light falls only where the texture's main-memory
// copy has coverage. The picture is kept as FontGlyphTexture.png in the
// test's working folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaScreen.h"
#include "scene/GameObjectTestSupport.h"
#include "text/FontTestSupport.h"

namespace {

// Side of the screen in pixels and of the glyph texture in texels. The two must agree for one
// texel to land on one pixel; the test asserts the texture's side after the request.
constexpr int kSize = 256;

const FontFixtureFolder kFixture({{"DejaVuSans.ttf", "sans.ttf"}});

// One vertex as the chunk memory expects it for the mask used below: position, packed colour, then
// uv. The memory is written through this struct, so its members must stay in step with that mask.
struct QuadVertex {
    Vector3f position;
    uint32_t color;
    float u, v;
};

// Saves the screen's pixels for the eye only. Nothing is asserted here, and a failed encode or
// open just leaves no new picture; the test's verdict rests on the pixels themselves.
void WritePicture(const std::vector<uint8_t>& rgba)
{
    auto* image = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    image->Reset();
    if (!image->InitTexture(kSize, kSize, TextureFormat::RGBA32, 0, 1))
        return;
    // Images keep their bottom row first: the rows go in reversed, so that
    // the picture shows the texture as it is laid out, glyphs upright.
    for (int y = 0; y < kSize; ++y)
        std::memcpy(image->GetWritableImageData() + static_cast<size_t>(kSize - 1 - y) * kSize * 4,
                    rgba.data() + static_cast<size_t>(y) * kSize * 4, static_cast<size_t>(kSize) * 4);
    LabeledArray<uint8_t> png{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    if (image->EncodeToPNG(png))
        if (std::FILE* file = std::fopen("FontGlyphTexture.png", "wb")) {
            std::fwrite(png.data(), 1, png.size(), file);
            std::fclose(file);
        }
    DestroyObjectAndFree(image);
}

}  // namespace

TEST(FontGlyphMesaTest, TheGlyphTextureLightsOnlyWhereItsCopyHasCoverage)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started);
    StartSceneRuntime();
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);
    // Set before the font and its texture are made, so that the glyph bytes can be read back
    // through GetImageData as the reference for the drawn picture.
    GetGraphicsCaps().glyphTexturesInMainMemory = true;

    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    mapper->AddShader(shader, "Hidden/Internal-Font");
    ASSERT_TRUE(shader->SetScriptText(FontShaderText().c_str()));
    ASSERT_TRUE(shader->IsSupported());

    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    texture->Reset();
    auto* font = CreateSceneObject<Font>(ClassIDs::Font);
    font->Reset();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(32);
    font->GetFontNames().emplace_back("DejaVu Sans");
    font->GetFontData() = ReadPackagedFont("DejaVuSans.ttf");
    font->SetTexture(texture);
    // Awakened last, once the convert case, size, names, data and texture that it works from are
    // all in place.
    font->OnAwake(0);
    const std::u16string text = u"Orvane 0123";
    ASSERT_TRUE(font->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()),
                                                 static_cast<int32_t>(text.size()), 32, 0));
    // A texture that had grown to fit the text would break both the one-to-one drawing and the `y
    // * kSize + x` indexing of the coverage bytes.
    ASSERT_EQ(texture->GetDataWidth(), kSize);
    ASSERT_EQ(texture->GetDataHeight(), kSize);
    const uint8_t* coverage = texture->GetImageData();
    ASSERT_NE(coverage, nullptr);

    Material* material = Material::NewFromShader(shader, 0);
    material->SetTextureProperty(ShaderPropertyID::FromName("_MainTex"), texture);
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetViewport(0, 0, kSize, kSize);
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    const ChannelAssigns* channels = material->ApplyPassWithShader(0, shader, shader->GetActiveSubShaderIndex());
    ASSERT_NE(channels, nullptr);

    // The whole texture over the whole screen: texel row y on screen row y.
    DynamicVBO& buffer = device.GetDynamicVBO();
    void* memory = nullptr;
    void* indices = nullptr;
    const uint32_t mask = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV);
    ASSERT_TRUE(buffer.GetChunk(mask, 4, 0, kDrawQuads, &memory, &indices));
    auto* quad = static_cast<QuadVertex*>(memory);
    const uint32_t white = 0xFFFFFFFFu;
    // With identity matrices these are clip space corners, so the quad fills the viewport. Pixel x
    // has its centre at u = (x + 0.5) / 256, which is the centre of texel x, so no neighbouring
    // texel is meant to blend in.
    quad[0] = {Vector3f(-1, -1, 0), white, 0, 0};
    quad[1] = {Vector3f(-1, 1, 0), white, 0, 1};
    quad[2] = {Vector3f(1, 1, 0), white, 1, 1};
    quad[3] = {Vector3f(1, -1, 0), white, 1, 0};
    buffer.ReleaseChunk(4, 0);
    buffer.DrawChunk(*channels);

    std::vector<uint8_t> pixels(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    WritePicture(pixels);

    // Allows one texel of slack around a lit pixel: pixel (10, 10) counts as covered if any texel
    // from (9, 9) to (11, 11) is nonzero. The bounds test keeps pixels on the border from reading
    // outside the texture.
    auto covered = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int cx = x + dx, cy = y + dy;
                if (cx >= 0 && cy >= 0 && cx < kSize && cy < kSize && coverage[cy * kSize + cx] != 0)
                    return true;
            }
        return false;
    };
    int lit = 0, stray = 0, coveredTexels = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            coveredTexels += coverage[y * kSize + x] > 128;
            // White text on black has equal channels, so red alone tells the brightness; values up
            // to 16 count as dark.
            if (pixels[(y * kSize + x) * 4] > 16) {
                ++lit;
                stray += !covered(x, y);
            }
        }
    // These two keep the stray check from passing on a black screen, which has no stray pixels
    // either. With 400 well covered texels, more than 200 pixels must be lit.
    EXPECT_GT(coveredTexels, 300);
    EXPECT_GT(lit, coveredTexels / 2);
    EXPECT_EQ(stray, 0);

    GetGraphicsCaps().glyphTexturesInMainMemory = false;
    DestroyObjectAndFree(material);
    // The device is a local object, so the global pointer to it is cleared before it goes out of
    // scope. The material is destroyed while the device is still current.
    SetCurrentGfxDevice(nullptr);
}
