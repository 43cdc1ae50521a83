// The toolkit's shaders on the OpenGL ES 3.0 device over Mesa: every one
// builds and links, and a quad drawn through the one-level clipped form is
// coloured inside its clip range, clear outside and ramps at a soft edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Tools/DataBuilder/PelkShaders.h"
#include "devices/gles/MesaScreen.h"
#include "scene/GameObjectTestSupport.h"
#include "textures/PictureTextures.h"

namespace PelkShadersMesaTests {

// Compiles each shader text of the set into a shader and a material, applies its first pass on the
// device, and keeps the material of the one-level clipped form. That material is given a clip
// range, draws a white quad over the view, and has its middle pixel row read back and compared. A
// console capture spans the whole run, so that a message from any step counts at the end. The
// device has to be current before textures and materials are made.
constexpr int kSize = 64;

Material* MaterialFor(const PelkShaderText& entry)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    // These are EXPECT checks because ASSERT needs a function returning void. The entry's name in
    // the output tells which form failed, and the loop goes on to the next one.
    EXPECT_TRUE(shader->SetScriptText(entry.text.c_str())) << entry.name;
    EXPECT_TRUE(shader->IsSupported()) << entry.name;
    return Material::NewFromShader(shader, 0);
}

// A quad over the whole view in clip space, white.
Mesh* ScreenQuad()
{
    Mesh* mesh = CreateMeshObject(4, MemoryLabel::BaseObject);
    const Vector3f vertices[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    const Vector2f uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const ColorRGBA32 colors[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                   {255, 255, 255, 255}};
    // Two triangles that share the diagonal from corner 0 to corner 2. With identity matrices the
    // corners at -1 and 1 land on the edges of the view.
    const int32_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetVertices(vertices, 4);
    mesh->SetUV(0, uvs, 4);
    mesh->SetColors32(colors, 4);
    mesh->SetTrianglesFromScript(indices, 6);
    return mesh;
}

// The red channel along the middle row.
std::vector<int> MiddleRow(GfxDeviceGLES30& device)
{
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    std::vector<int> row;
    // Four bytes a pixel with red first: x = 10 in row 32 reads byte (32 * 64 + 10) * 4 = 8232.
    for (int x = 0; x < kSize; ++x)
        row.push_back(pixels[static_cast<size_t>(((kSize / 2) * kSize + x) * 4)]);
    return row;
}

}  // namespace PelkShadersMesaTests

TEST(PelkShadersMesaTest, EveryFormLinksAndTheLevelFormFadesAtItsEdges)
{
    using namespace PelkShadersMesaTests;
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started);
    StartSceneRuntime();
    // Declared after the screen, so it is destroyed before the screen is.
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);

    // White texture, white clip texture and white vertex colours leave the clip fade as the only
    // thing that changes the red that is read back.
    Texture2D* white = MakeSolidTexture(ColorRGBA(1, 1, 1, 1));
    Material* oneLevel = nullptr;
    for (const PelkShaderText& entry : PelkShaderSet()) {
        Material* material = MaterialFor(entry);
        material->SetTextureProperty(ShaderPropertyID::FromName("_MainTex"), white);
        material->SetTextureProperty(ShaderPropertyID::FromName(PelkShaderNames::kClipTexture), white);
        Shader* shader = material->ShaderOrDefault();
        EXPECT_NE(material->ApplyPass(0, shader->GetActiveSubShaderIndex()), nullptr) << entry.name;
        if (entry.name == std::string(PelkShaderNames::kHiddenPrefix) + PelkShaderNames::kDefault + " 1")
            oneLevel = material;
    }
    ASSERT_NE(oneLevel, nullptr);

    // Clip range x in (-0.5, 0.5) of the view, y unclipped; a sharpness of 4
    // in x ramps over the outer quarter of the range on each side.
    oneLevel->SetColorProperty(ShaderPropertyID::FromName(PelkShaderNames::kClipRange[0]),
                               ColorRGBA(0.0f, 0.0f, 2.0f, 0.5f));
    oneLevel->SetColorProperty(ShaderPropertyID::FromName(PelkShaderNames::kClipArgs[0]),
                               ColorRGBA(4.0f, 1000.0f, 0.0f, 1.0f));
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetViewport(0, 0, kSize, kSize);
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    const float clear[4] = {0, 0, 0, 0};
    device.Clear(kClearColor | kClearDepth, clear, 1.0f, 0);
    // The pass is applied again because the loop ended on another entry's material or ran before
    // the clip values were set.
    const ChannelAssigns* channels = oneLevel->ApplyPass(0, oneLevel->ShaderOrDefault()->GetActiveSubShaderIndex());
    ASSERT_NE(channels, nullptr);
    ChannelAssigns assigns = *channels;
    DrawMeshImmediate(assigns, *ScreenQuad(), identity, 0);

    const std::vector<int> row = MiddleRow(device);
    // The range covers pixels 16 to 47. Pixel 2 has its centre at 2.5 / 32 - 1 = -0.92, well
    // outside, and pixel 61 mirrors it.
    EXPECT_EQ(row[2], 0) << "outside the range";
    EXPECT_EQ(row[kSize - 3], 0) << "outside the range";
    EXPECT_GT(row[kSize / 2], 250) << "inside";
    // Half the range is 16 pixels, so the ramp is 4 pixels wide. The centre of pixel 19 lies 3.5
    // pixels in, which gives 3.5 / 4 = 0.875, or about 223 of 255. The bounds leave room for
    // rounding but shut out both clear and full white.
    EXPECT_GT(row[kSize / 4 + 3], 30) << "on the ramp";
    EXPECT_LT(row[kSize / 4 + 3], 230) << "on the ramp";
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(ConsoleCapture::Count("rror"), 0u) << ConsoleCapture::Text();
    // The device is a local variable, so the current pointer is cleared before it goes out of
    // scope.
    SetCurrentGfxDevice(nullptr);
}
