/*
 * Draws a skybox into a recording device and checks three things: the matrices that place the
 * cube, how the material's pass count decides the drawing path, and which material a camera ends
 * up with. The fixture builds a scene with render settings and one camera, whose position and clip
 * distances feed the expected numbers. Buffered faces land in the device's streaming buffer, while
 * immediate-mode vertices and matrix changes go into lists that the tests read back, clearing them
 * where a later check needs a fresh start.
 */
#include "Runtime/rendering/Skybox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"
#include "shading/EmptyPassesMaterial.h"

namespace {

// A streaming buffer that keeps the faces it draws.
class FaceVBO : public DynamicVBO {
public:
    bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t, int, void** vertices, void** indices) override
    {
        chunkChannels = channels;
        // A vertex is five floats, three of position and two of texture coordinate, so a face of 4
        // vertices takes 20.
        staging.assign(maxVertices * 5, 0.0f);
        *vertices = staging.data();
        *indices = nullptr;
        return true;
    }
    // Trimming comes before the draw, so the copy DrawChunk keeps holds just the vertices really
    // written.
    void ReleaseChunk(uint32_t actualVertices, uint32_t) override { staging.resize(actualVertices * 5); }
    void DrawChunk(const ChannelAssigns&) override { drawn.push_back(staging); }

    uint32_t chunkChannels = 0;
    std::vector<float> staging;
    std::vector<std::vector<float>> drawn;
};

class SkyboxDevice : public RecordingGfxDevice {
public:
    DynamicVBO& GetDynamicVBO() override { return faces; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override
    {
        // Recorded and then forwarded, so GetWorldMatrix still reports the current matrix when a
        // test checks that it was restored.
        worlds.push_back(matrix);
        GfxDeviceNull::SetWorldMatrix(matrix);
    }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override
    {
        projections.push_back(matrix);
        GfxDeviceNull::SetProjectionMatrix(matrix);
    }
    void ImmediateTexCoordAll(float x, float y, float z) override { texCoords.push_back({x, y, z}); }

    FaceVBO faces;
    std::vector<Matrix4x4f> worlds;
    std::vector<Matrix4x4f> projections;
    std::vector<Vector3f> texCoords;
};

class SkyboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        StartSceneRuntime();
        Tintscript::InitShaderGlobals();
        settings = CreateSceneObject<RenderSettings>(ClassIDs::RenderSettings);
        settings->Reset();
        // The slot holds a raw pointer to this test's settings, so TearDown clears it before the
        // next test starts.
        SetManagerSlot(kRenderSettingsSlot, settings);
        GameObject* go = MakeGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        camera->SetFar(1000.0f);
        camera->SetNear(0.3f);
        go->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    }
    void TearDown() override { SetManagerSlot(kRenderSettingsSlot, nullptr); }

    static Material* MaterialWithPasses(int passes) { return EmptyPassesMaterial("Sky", passes); }

    SkyboxDevice device;
    RenderSettings* settings = nullptr;
    Camera* camera = nullptr;
};

TEST_F(SkyboxTest, CubeSitsAroundTheCameraJustInsideTheFarEnd)
{
    const Matrix4x4f world = SkyboxWorldMatrix(Vector3f(1, 2, 3), camera->GetFar());
    // The scale is ten times the far distance of 1000, and the last column carries the camera
    // position.
    EXPECT_FLOAT_EQ(10000.0f, world.Get(0, 0));
    EXPECT_FLOAT_EQ(10000.0f, world.Get(2, 2));
    EXPECT_FLOAT_EQ(3.0f, world.Get(2, 3));

    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic);
        camera->SetOrthographic(orthographic);
        const Matrix4x4f projection = SkyboxProjection(*camera);
        EXPECT_FLOAT_EQ(0.003f * -1.999999f, projection.Get(2, 3));
        // At distance d in perspective, depth is 0.999999 - 0.006 / d after the divide: about
        // 0.9999984 at 10000. It stays below 1 however far away the cube is, so the camera's far
        // plane can't clip it.
        EXPECT_FLOAT_EQ(-0.999999f, projection.Get(2, 2));
        EXPECT_FLOAT_EQ(-1.0f, projection.Get(3, 2));
        // The orthographic case keeps its 1 here beside the -1 above, so w becomes d + 1 and the
        // sky still shrinks with distance.
        EXPECT_FLOAT_EQ(orthographic ? 1.0f : 0.0f, projection.Get(3, 3));
        if (!orthographic) {
            EXPECT_FLOAT_EQ(camera->ProjectionWithNear(0.003f).Get(0, 0), projection.Get(0, 0));
        }
    }
}

TEST_F(SkyboxTest, SixPassShadersDrawOneFacePerPassOthersTheWholeCubePerPass)
{
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    RenderSkybox(MaterialWithPasses(6), *camera);
    ASSERT_EQ(6u, device.faces.drawn.size());
    EXPECT_EQ((1u << 0) | (1u << 3), device.faces.chunkChannels);
    // +z, -z, +x, -x, +y, -y: the mean of each face's corners is its normal.
    const Vector3f normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int face = 0; face < 6; ++face) {
        const std::vector<float>& v = device.faces.drawn[static_cast<size_t>(face)];
        ASSERT_EQ(20u, v.size());
        // Corner k starts at float 5k. Across a face two coordinates cancel out between -1 and 1,
        // leaving the face's direction.
        const Vector3f mean((v[0] + v[5] + v[10] + v[15]) / 4, (v[1] + v[6] + v[11] + v[16]) / 4,
                            (v[2] + v[7] + v[12] + v[17]) / 4);
        EXPECT_EQ(normals[face], mean) << face;
        // The first corner's texture coordinate pins where the face starts, which the mean can't
        // show.
        EXPECT_EQ(0.0f, v[3]);
        EXPECT_EQ(1.0f, v[4]);
    }
    EXPECT_FLOAT_EQ(10000.0f, device.worlds.at(0).Get(1, 1));
    // The matrices are back as they were.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(savedWorld[i], device.GetWorldMatrix()[i]);

    device.faces.drawn.clear();
    RenderSkybox(MaterialWithPasses(1), *camera);
    EXPECT_TRUE(device.faces.drawn.empty());
    // Six faces of four corners. The list was not cleared after the six-pass draw, so 24 also
    // proves that path sent no immediate coordinates.
    ASSERT_EQ(24u, device.texCoords.size());
    EXPECT_EQ(Vector3f(-1, 1, 1), device.texCoords[0]);

    // Nothing for no material.
    device.worlds.clear();
    RenderSkybox(nullptr, *camera);
    EXPECT_TRUE(device.worlds.empty());
}

TEST_F(SkyboxTest, CameraTakesItsOwnEnabledSkyboxElseTheSceneOne)
{
    // Both materials come from the same helper, so the checks below compare identity, not content.
    Material* scene = MaterialWithPasses(1);
    Material* own = MaterialWithPasses(1);
    settings->SetSkyboxMaterial(PPtr<Material>(scene));
    EXPECT_EQ(scene, SkyboxMaterialForCamera(*camera));

    auto* skybox = static_cast<Skybox*>(AddComponentByName(camera->GetGameObject(), "Skybox"));
    ASSERT_NE(nullptr, skybox);
    EXPECT_EQ(scene, SkyboxMaterialForCamera(*camera));  // empty
    skybox->SetMaterial(own);
    EXPECT_EQ(own, SkyboxMaterialForCamera(*camera));
    skybox->SetEnabled(false);
    EXPECT_EQ(scene, SkyboxMaterialForCamera(*camera));
    // Enabled again first, so that the fallback below can come only from the missing material.
    skybox->SetEnabled(true);
    skybox->SetMaterial(nullptr);
    EXPECT_EQ(nullptr, skybox->GetMaterial());
    EXPECT_EQ(scene, SkyboxMaterialForCamera(*camera));
}

}  // namespace
