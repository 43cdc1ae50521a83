// The shared draw helpers on the OpenGL ES devices on Mesa (3.0 unless a test
// says 2.0), read back from a small framebuffer: a clear of part of the target
// drawn as a quad with the built-in clear shader, meshes drawn under the view
// of the camera being rendered, a material drawing alike after a context
// loss, and the filtering render textures get on the device.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/gles20/GraphicsCapsGLES20.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/TransformTypes.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/RenderTexture.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaGLES.h"
#include "scene/GameObjectTestSupport.h"

namespace draw_helpers_mesa_tests {

constexpr int kSize = 32;
constexpr int32_t kClearShaderLocalID = 68;

// A flat "_Color", both sides, positions as given; programs for both
// OpenGL ES versions.
std::string UnlitShaderText()
{
    return "Shader \"Test/Unlit\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
           "SubShader { Pass { Cull Off BindChannels { Bind \"vertex\", vertex }\n" +
           ProgramBlocks("attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n",
                         "    gl_Position = glstate_matrix_mvp * _glesVertex;\n", "uniform lowp vec4 _Color;\n",
                         "_Color") +
           "} } Fallback Off }";
}

// The context, a kSize x kSize framebuffer (RGBA8 colour, D24S8 depth and
// stencil) bound as the screen, the device, the scene runtime, and the
// built-in clear shader at its place in the default resources.
class DrawHelpersMesaTest : public ::testing::Test {
protected:
    explicit DrawHelpersMesaTest(int version = 3) : mesa(version), m_Version(version) {}

    void SetUp() override
    {
        ASSERT_TRUE(mesa.started) << "no OpenGL ES " << m_Version << ".0 context";
        SetGLESExtensionString(nullptr);
        if (m_Version == 2)
            InitCapsGLES20Device(GetGraphicsCaps());
        else
            InitCapsGLES30Device(GetGraphicsCaps());
        glGenRenderbuffers(2, m_Renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
        glGenFramebuffers(1, &m_Framebuffer);
        BindScreen();
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffers[1]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffers[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        StartSceneRuntime();
        SetPersistentManagerInstance(&m_PersistentManager);
        BuiltinResourcesInstance().Fill();
        if (m_Version == 2)
            device = new GfxDeviceGLES20();
        else
            device = new GfxDeviceGLES30();
        SetCurrentGfxDevice(device);
        const InstanceID id = m_PersistentManager.InstanceIDForPathAndLocalID(
            BuiltinResourceTable::kDefaultResourcesPath, kClearShaderLocalID);
        auto* clear = static_cast<Shader*>(
            Object::CreateByClassID(ClassIDs::Shader, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        clear->SetHideFlags(15);
        ASSERT_TRUE(clear->SetScriptText(ClearShaderText().c_str())) << ConsoleCapture::Text();
        ASSERT_EQ(Shader::GetClearShader(), clear);
        device->SetViewport(0, 0, kSize, kSize);
        Matrix4x4f identity;
        identity.MakeIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        SetCurrentGfxDevice(nullptr);
        delete device;
        SetPersistentManagerInstance(nullptr);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(2, m_Renderbuffers);
    }

    void BindScreen() { glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer); }

    void ClearAll(const float color[4])
    {
        device->SetViewport(0, 0, kSize, kSize);
        device->Clear(kClearColor | kClearDepth | kClearStencil, color, 1.0f, 0);
    }

    // The screen's pixels, RGBA, bottom row first.
    std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    }

    static const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return &pixels[static_cast<size_t>((y * kSize + x) * 4)];
    }

    // Pixels of the column range [x0, x1) that are not the colour.
    static int CountOther(const std::vector<uint8_t>& pixels, int x0, int x1, const uint8_t rgba[4])
    {
        int count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = x0; x < x1; ++x)
                count += std::memcmp(At(pixels, x, y), rgba, 4) != 0;
        return count;
    }

    // The mean column of the pixels that are not the colour; -1 for none.
    static float MeanColumnOfOther(const std::vector<uint8_t>& pixels, const uint8_t rgba[4])
    {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (std::memcmp(At(pixels, x, y), rgba, 4) != 0) {
                    sum += x;
                    ++count;
                }
        return count == 0 ? -1.0f : static_cast<float>(sum / count);
    }

    // A red unlit material.
    Material* MakeMaterial()
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        EXPECT_TRUE(shader->SetScriptText(UnlitShaderText().c_str())) << ConsoleCapture::Text();
        Material* material = Material::NewFromShader(shader, 0);
        material->SetColorProperty(ShaderPropertyID::FromName("_Color"), ColorRGBA(1, 0, 0, 1));
        return material;
    }

    // A square of side 0.5 in clip space around the origin.
    static Mesh* MakeSquare()
    {
        const Vector3f corners[4] = {{-0.25f, -0.25f, 0}, {0.25f, -0.25f, 0}, {0.25f, 0.25f, 0}, {-0.25f, 0.25f, 0}};
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->SetVertices(corners, 4);
        mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        return mesh;
    }

    void DrawWithMaterial(Material& material, Mesh& mesh)
    {
        const ChannelAssigns* channels = material.ApplyPass(0, 0);
        ASSERT_NE(channels, nullptr);
        ChannelAssigns assigns = *channels;
        Matrix4x4f identity;
        identity.MakeIdentity();
        DrawMeshWithMatrix(assigns, mesh, identity, 0, kNoScaleTransform);
    }

    // A clear of the left half after a full one: the left half takes the
    // clear colour, the right half keeps its own, and the matrices are as
    // before.
    void ClearTheLeftHalf()
    {
        const float blue[4] = {0, 0, 1, 1};
        const float red[4] = {1, 0, 0, 1};
        ClearAll(blue);
        Matrix4x4f projection;
        projection.MakeIdentity();
        projection.Get(0, 0) = 0.5f;
        device->SetProjectionMatrix(projection);
        device->SetViewport(0, 0, kSize / 2, kSize);
        GraphicsClear(kClearColor | kClearDepth, red, 1.0f, 0);
        const std::vector<uint8_t> pixels = Pixels();
        EXPECT_EQ(CountOther(pixels, 0, kSize / 2, kRed), 0);
        EXPECT_EQ(CountOther(pixels, kSize / 2, kSize, kBlue), 0);
        EXPECT_EQ(device->GetProjectionMatrix().Get(0, 0), 0.5f) << "the matrices are as before the clear";
        EXPECT_TRUE(device->GetViewMatrix().IsIdentity(1e-6f));
    }

    // A frame's pixels before and after a simulated context loss: a clear,
    // a partial clear (a fixed-function program) and a material's square.
    // The square is dynamic: a static mesh's buffer on the ES 2.0 device
    // keeps no copy to be made again from.
    void DrawAcrossAContextLoss()
    {
        Material* material = MakeMaterial();
        Mesh* square = MakeSquare();
        square->SetDynamicHint();
        auto frame = [&] {
            const float blue[4] = {0, 0, 1, 1};
            const float green[4] = {0, 1, 0, 1};
            ClearAll(blue);
            device->SetViewport(0, 0, kSize / 4, kSize);
            GraphicsClear(kClearColor, green, 1.0f, 0);
            device->SetViewport(0, 0, kSize, kSize);
            DrawWithMaterial(*material, *square);
            return Pixels();
        };
        const std::vector<uint8_t> before = frame();
        ASSERT_GT(CountOther(before, 0, kSize, kBlue), 0);
        const uint8_t green[4] = {0, 255, 0, 255};
        ASSERT_EQ(CountOther(before, 0, kSize / 4, green), 0);

        ReportGLESContextLost();
        DeleteGLObjectsOfALostContext(true);
        ASSERT_TRUE(device->HandleInvalidState());
        BindScreen();
        EXPECT_EQ(frame(), before);
    }

    static constexpr uint8_t kBlue[4] = {0, 0, 255, 255};
    static constexpr uint8_t kRed[4] = {255, 0, 0, 255};

    ConsoleCapture console;
    MesaGLES mesa;
    GfxDevice* device = nullptr;

private:
    int m_Version = 3;
    GLuint m_Renderbuffers[2] = {};
    GLuint m_Framebuffer = 0;
    PathNamePersistentManager m_PersistentManager;
};

class DrawHelpersGLES20MesaTest : public DrawHelpersMesaTest {
protected:
    DrawHelpersGLES20MesaTest() : DrawHelpersMesaTest(2) {}
};

TEST_F(DrawHelpersMesaTest, AClearOfTheLeftHalfLeavesTheRightHalfAsItWas)
{
    ClearTheLeftHalf();
}

TEST_F(DrawHelpersGLES20MesaTest, AClearOfTheLeftHalfLeavesTheRightHalfAsItWas)
{
    ClearTheLeftHalf();
}

TEST_F(DrawHelpersMesaTest, AMeshLandsWhereTheViewOfTheCameraBeingRenderedPutsIt)
{
    const float blue[4] = {0, 0, 1, 1};
    Material* material = MakeMaterial();
    Mesh* square = MakeSquare();
    GameObject* go = MakeGameObject("camera", false);
    auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    ASSERT_NE(camera, nullptr);

    // Without a camera being rendered the device's own view (identity) holds.
    ClearAll(blue);
    DrawWithMaterial(*material, *square);
    EXPECT_NEAR(MeanColumnOfOther(Pixels(), kBlue), kSize / 2 - 0.5f, 0.5f);

    CurrentCameraRegistry()->SetCurrentCamera(camera);
    struct Case {
        float viewX;
        float expectedColumn;
    };
    for (const Case& c : {Case{-0.5f, kSize / 4 - 0.5f}, Case{0.5f, 3 * kSize / 4 - 0.5f}}) {
        Matrix4x4f view;
        view.MakeIdentity();
        view.Get(0, 3) = c.viewX;
        camera->SetWorldToCameraMatrix(view);
        ClearAll(blue);
        DrawWithMaterial(*material, *square);
        EXPECT_NEAR(MeanColumnOfOther(Pixels(), kBlue), c.expectedColumn, 0.5f) << c.viewX;
        EXPECT_TRUE(device->GetViewMatrix().IsIdentity(1e-6f)) << "the device's view comes back";
    }
    CurrentCameraRegistry()->SetCurrentCamera(nullptr);
}

TEST_F(DrawHelpersMesaTest, AMaterialDrawsTheSamePixelsAfterAContextLoss)
{
    DrawAcrossAContextLoss();
}

TEST_F(DrawHelpersGLES20MesaTest, AMaterialDrawsTheSamePixelsAfterAContextLoss)
{
    DrawAcrossAContextLoss();
}

TEST_F(DrawHelpersMesaTest, DepthShadowAndHalfFloatTargetsAreSampledByPoint)
{
    struct Case {
        int32_t format;
        GLint filter;
    };
    const Case cases[] = {{0, GL_LINEAR},  {1, GL_NEAREST},  {2, GL_NEAREST}, {3, GL_NEAREST},
                          {13, GL_NEAREST}, {15, GL_NEAREST}, {16, GL_LINEAR}};
    for (const Case& c : cases) {
        auto* texture = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
        texture->SetWidth(8);
        texture->SetHeight(8);
        texture->SetColorFormat(c.format);
        texture->SetFilterMode(1);
        texture->OnAwake(0);
        ASSERT_TRUE(texture->Create()) << c.format << ConsoleCapture::Text();
        const NativeTextureMap::iterator found = GetNativeTextureMap().Find(texture->GetTextureID());
        ASSERT_NE(found, GetNativeTextureMap().end()) << c.format;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(found->value));
        GLint magnify = 0, minify = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnify);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minify);
        EXPECT_EQ(magnify, c.filter) << c.format;
        EXPECT_EQ(minify, c.filter) << c.format;
        glBindTexture(GL_TEXTURE_2D, 0);
        texture->Release();
    }
}

}  // namespace draw_helpers_mesa_tests
