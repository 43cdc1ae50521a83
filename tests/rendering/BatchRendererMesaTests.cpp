// orvane-test: own-program
// The batch collector on the OpenGL ES 3.0 device over Mesa: two small
// meshes of one material drawn as one dynamic batch give the pixels they
// give drawn one by one.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/BatchRenderer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "devices/gles/MesaScreen.h"
#include "rendering/QuadRenderer.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Side of the square render target in pixels. The readback buffer follows it (64 × 64 × 4 = 16384
// bytes), but the lower limit of 400 green pixels is fixed, so a smaller size needs a new limit.
constexpr int kSize = 64;

}  // namespace

TEST(BatchRendererMesaTest, TwoSmallMeshesOfOneMaterialDrawAsOneBatchWithTheSamePixels)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    StartSceneRuntime();
    Tintscript::InitShaderGlobals();
    GfxDeviceGLES30 device;
    // The collector is handed no device, so the current one has to be set before anything draws.
    SetCurrentGfxDevice(&device);
    device.BeginFrame();
    Matrix4x4f identity;
    identity.MakeIdentity();
    // With identity view and projection, world units are clip units, which lets the expected
    // coverage be worked out from the corners alone.
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);

    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(FlatColorShaderText("Test/Green", "vec4(0.0, 1.0, 0.0, 1.0)").c_str());
    ASSERT_TRUE(shader->IsSupported()) << console.Text();
    Material* material = Material::NewFromShader(shader, 0);

    // Two quads of 4 vertices, placed apart by their world matrices.
    QuadRenderer renderers[2];
    Matrix4x4f worlds[2];
    for (int i = 0; i < 2; ++i) {
        Mesh* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->OnAwake(0);
        const Vector3f corners[4] = {{-0.3f, -0.2f, 0}, {0.3f, -0.2f, 0}, {0.3f, 0.2f, 0}, {-0.3f, 0.2f, 0}};
        mesh->SetVertices(corners, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetTrianglesFromScript(triangles, 6);
        renderers[i].mesh = mesh;
        worlds[i].MakeIdentity();
        // Quad 0 covers x -0.7 to -0.1 and y -0.7 to -0.3, quad 1 x 0.2 to 0.8 and y 0.4 to 0.8.
        // Both lie inside the clip square without overlapping, so draw order cannot change the
        // picture.
        worlds[i].Get(0, 3) = i ? 0.5f : -0.4f;
        worlds[i].Get(1, 3) = i ? 0.6f : -0.5f;
    }
    // Clears the target, draws both quads and returns the pixels. Flushing after each Add keeps
    // every run at one instance, which takes the single draw path.
    auto draw = [&](bool together) {
        const float black[4] = {0, 0, 0, 1};
        device.SetViewport(0, 0, kSize, kSize);
        device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
        const ChannelAssigns* channels = material->ApplyPass(0, shader->GetActiveSubShaderIndex());
        EXPECT_NE(nullptr, channels);
        BatchRenderer batch(&QuadMesh);
        // Both calls run within one frame and the counters keep adding up, so only the differences
        // are compared.
        const int drawsBefore = device.GetFrameStats().drawCalls;
        const int batchesBefore = device.GetFrameStats().batches;
        for (int i = 0; i < 2; ++i) {
            batch.Add(&renderers[i], 0, channels, worlds[i], 0);
            if (!together)
                batch.Flush();
        }
        batch.Flush();
        EXPECT_EQ(together ? 1 : 2, device.GetFrameStats().drawCalls - drawsBefore);
        EXPECT_EQ(together ? 1 : 0, device.GetFrameStats().batches - batchesBefore);
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    };
    const std::vector<uint8_t> oneByOne = draw(false);
    const std::vector<uint8_t> batched = draw(true);

    int green = 0;
    int differing = 0;
    for (size_t i = 0; i < oneByOne.size(); i += 4) {
        green += oneByOne[i + 1] == 255 && oneByOne[i] == 0;
        differing += std::memcmp(&oneByOne[i], &batched[i], 4) != 0;
    }
    // Two quads of 0.6 × 0.4 of the 2 × 2 clip square: about 0.06 × 4096 each.
    EXPECT_GT(green, 400);
    // The comparison is exact, with no tolerance per channel. The green count before it rules out
    // two equal but empty pictures.
    EXPECT_EQ(0, differing);
    device.EndFrame();
    // The device is a local, so the global pointer must not outlive it.
    SetCurrentGfxDevice(nullptr);
}
