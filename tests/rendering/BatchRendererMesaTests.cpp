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
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/BatchRenderer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "devices/gles/MesaGLES.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int kSize = 64;

// The context, the device's capabilities and a 64 x 64 colour and depth
// framebuffer bound as the screen.
class MesaScreen {
public:
    MesaScreen() : mesa(3)
    {
        if (!mesa.started)
            return;
        SetGLESExtensionString(nullptr);
        InitCapsGLES30Device(GetGraphicsCaps());
        glGenRenderbuffers(2, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~MesaScreen()
    {
        if (!mesa.started)
            return;
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(2, renderbuffers);
    }

    ConsoleCapture console;
    MesaGLES mesa;
    GLuint renderbuffers[2] = {};
    GLuint framebuffer = 0;
    bool complete = false;
};

// An unlit shader: positions through the model-view-projection matrix, a
// constant green.
const char* kGreenShader = R"(Shader "Test/Green" {
    SubShader {
        Pass {
            Cull Off ZTest Always ZWrite Off Lighting Off
            BindChannels { Bind "vertex", vertex }
            Program "vp" {
                SubProgram "gles3" { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
out lowp vec4 _glesFragColor;
void main() {
    _glesFragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "gles3" { "!!GLES3" }
            }
        }
    }
    Fallback Off
})";

// A mesh renderer stand-in drawing its mesh's sub-mesh.
class QuadRenderer : public BaseRenderer {
public:
    QuadRenderer() : BaseRenderer(kRendererMesh) {}
    void Draw(int subsetIndex, const ChannelAssigns& channels) override
    {
        if (VBO* vbo = mesh->EnsureVBO(channels.GetSourceMap()))
            VBO::DrawSubMesh(*vbo, *mesh, const_cast<ChannelAssigns&>(channels), subsetIndex);
    }
    void RefreshTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int) const override { return {}; }
    Mesh* mesh = nullptr;
};

Mesh* QuadMesh(BaseRenderer& renderer) { return static_cast<QuadRenderer&>(renderer).mesh; }

}  // namespace

TEST(BatchRendererMesaTest, TwoSmallMeshesOfOneMaterialDrawAsOneBatchWithTheSamePixels)
{
    MesaScreen screen;
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    StartSceneRuntime();
    Tintscript::InitShaderGlobals();
    GfxDeviceGLES30 device;
    SetCurrentGfxDevice(&device);
    device.BeginFrame();
    Matrix4x4f identity;
    identity.MakeIdentity();
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);

    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(kGreenShader);
    ASSERT_TRUE(shader->IsSupported()) << screen.console.Text();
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
        worlds[i].Get(0, 3) = i ? 0.5f : -0.4f;
        worlds[i].Get(1, 3) = i ? 0.6f : -0.5f;
    }
    auto draw = [&](bool together) {
        const float black[4] = {0, 0, 0, 1};
        device.SetViewport(0, 0, kSize, kSize);
        device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
        const ChannelAssigns* channels = material->ApplyPass(0, shader->GetActiveSubShaderIndex());
        EXPECT_NE(nullptr, channels);
        BatchRenderer batch(&QuadMesh);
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
    EXPECT_EQ(0, differing);
    device.EndFrame();
    SetCurrentGfxDevice(nullptr);
}
