#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainRenderer.h"
#include "Runtime/textures/Texture2D.h"
#include "Tools/DataBuilder/TerrainShaders.h"
#include "devices/gles/MesaScreen.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "scene/GameObjectTestSupport.h"
#include "textures/PictureTextures.h"

namespace TerrainRendererMesaTests {

constexpr int kSize = 64;

// The ES 3.0 context is asked of Mesa before it starts.
int MesaVersionThree()
{
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
    return 3;
}

// Two terrains of one heightmap side by side on the ES 3.0 device over Mesa,
// drawn into a 64 x 64 framebuffer that is the device's screen. The
// heightmap (65 x 65 samples of 1.5 x 1.25, 96 x 80) holds a ridge along x,
// rising over the first half of z and falling over the second, with every
// odd row along z 4 units higher: a coarser level skips those rows, so a
// seam drawn at two levels without stitching opens.
class TerrainRendererMesaTest : public ::testing::Test {
protected:
    TerrainRendererMesaTest() : m_Version(MesaVersionThree()), screen(kSize) {}

    void SetUp() override
    {
        if (!screen.mesa.started)
            GTEST_SKIP() << "no OpenGL ES 3.0 context";
        ASSERT_TRUE(screen.complete);
        SetGLESExtensionString(nullptr);
        InitCapsGLES30Device(GetGraphicsCaps());
        StartSceneRuntime();
        m_Device = std::make_unique<GfxDeviceGLES30>();
        SetCurrentGfxDevice(m_Device.get());
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].pixelLightCount = 4;
        m_Quality->SetQualitySettings(levels);
        SetManagerSlot(kQualitySettingsSlot, m_Quality);

        auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        const std::pair<const char*, std::string> shaders[] = {
            {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", SplatFirstPassShaderText()},
            {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", SplatAddPassShaderText()}};
        for (const auto& [name, text] : shaders) {
            auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
            ASSERT_TRUE(shader->SetScriptText(text.c_str())) << name << console.Text();
            ASSERT_TRUE(shader->IsSupported()) << name << console.Text();
            mapper->AddShader(shader, name);
        }

        // Above the right terrain, 8 units from the seam, looking along -x and 45 degrees down.
        GameObject* go = MakeGameObject("camera", false);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(Vector3f(40, 14, 40));
        Quaternionf look;
        ASSERT_TRUE(QuaternionLookRotation(Vector3f(-1, -1, 0), Vector3f(0, 1, 0), look));
        go->GetTransform()->SetRotation(look);
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
        camera->SetNear(0.3f);
        camera->SetFar(200.0f);

        // The sun shines along +z and down: slopes facing -z take more of it.
        GameObject* sun = MakeGameObject("sun", false);
        sun->GetTransform()->Reset();
        sun->GetTransform()->SetRotation(QuaternionFromEulerRadians(Vector3f(3.14159265f / 4.0f, 0, 0)));
        auto* light = static_cast<Light*>(AddComponentByName(*sun, "Light"));
        light->SetType(kLightDirectional);
        light->SetColor(ColorRGBA(1, 1, 1, 1));
        light->SetIntensity(0.5f);

        data = MakeTerrainData();
    }
    void TearDown() override
    {
        if (!screen.mesa.started)
            return;
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        SetManagerSlot(kScriptMapperSlot, nullptr);
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
    }

    static TerrainData* MakeTerrainData()
    {
        auto* terrain = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        std::vector<int16_t> heights(65 * 65);
        for (int x = 0; x < 65; ++x)
            for (int y = 0; y < 65; ++y) {
                const float world = 8.0f * (1.0f - float(std::abs(y - 32)) / 32.0f) + (y % 2 != 0 ? 4.0f : 0.0f);
                heights[size_t(x * 65 + y)] = int16_t(world / 16.0f * Heightmap::kStoredFullHeight);
            }
        terrain->GetHeightmap().SetData(65, 65, 2, {1.5f, 16.0f, 1.25f}, std::move(heights));
        std::vector<int> refreshed;
        terrain->GetHeightmap().RefreshStalePatches(refreshed);
        // Two white layers, half each.
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.GetSplatPrototypes().resize(2);
        for (SplatPrototype& layer : splats.GetSplatPrototypes())
            layer.texture = PPtr<Texture2D>(MakeSolidTexture(ColorRGBA(1, 1, 1, 1)));
        splats.GetAlphaTextures().push_back(PPtr<Texture2D>(MakeSolidTexture(ColorRGBA(0.5f, 0.5f, 0, 0))));
        return terrain;
    }

    // The left terrain at the finest level, the right one as coarse as the
    // neighbour rule lets it be; both submitted to the camera, then culled,
    // lit and drawn. `unstitched` redraws the left terrain's seam column as if
    // its neighbour were as fine as itself.
    void RenderTerrains(bool unstitched)
    {
        TerrainRenderer left(PPtr<TerrainData>(data), Vector3f(-64, 0, 0), -1);
        TerrainRenderer right(PPtr<TerrainData>(data), Vector3f(32, 0, 0), -1);
        left.SetNeighbors(nullptr, nullptr, &right, nullptr);
        right.SetNeighbors(&left, nullptr, nullptr, nullptr);
        left.UpdateLOD(*camera, 0, 0.001f, 1000.0f);
        right.UpdateLOD(*camera, 2, 0.001f, 1000.0f);
        left.EnforceNeighbourLevels();
        right.EnforceNeighbourLevels();
        left.Render(camera, 0, false, nullptr);
        right.Render(camera, 0, false, nullptr);
        EXPECT_EQ(right.FindPatch(0, 0, 1)->state, QuadTreeNode::kDrawn);
        if (unstitched)
            for (int y = 0; y < 4; ++y) {
                QuadTreeNode& edge = *left.FindPatch(3, y, 0);
                edge.edgeMask = 15;
                edge.flags |= QuadTreeNode::kRebuildIndices;
            }
        UpdateAllRenderers();
        camera->Cull(Camera::kCullFlagNeedsLighting);
        camera->Render(Camera::kRenderFlagSetRenderTarget);
        constexpr int32_t kRGB24 = 3;
        m_Pixels.assign(kSize * kSize * 3, 0);
        ImageReference image(kSize, kSize, kSize * 3, kRGB24, m_Pixels.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    }

    const uint8_t* At(int x, int y) const { return &m_Pixels[size_t((y * kSize + x) * 3)]; }
    int CountClearPixels() const
    {
        int count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint8_t* p = At(x, y);
                count += std::abs(p[0] - 64) <= 3 && std::abs(p[1] - 128) <= 3 && std::abs(p[2] - 191) <= 3;
            }
        return count;
    }
    // The mean red of a block of columns over the bottom rows (the right terrain, near the camera).
    double MeanRed(int firstColumn, int lastColumn) const
    {
        double sum = 0;
        int count = 0;
        for (int y = 2; y < 24; ++y)
            for (int x = firstColumn; x <= lastColumn; ++x, ++count)
                sum += At(x, y)[0];
        return sum / count;
    }

    ConsoleCapture console;
    int m_Version;  // set first: the ES version Mesa is asked for
    MesaScreen screen;
    Camera* camera = nullptr;
    TerrainData* data = nullptr;

private:
    std::unique_ptr<GfxDevice> m_Device;
    QualitySettings* m_Quality = nullptr;
    std::vector<uint8_t> m_Pixels;
};

TEST_F(TerrainRendererMesaTest, SlopesFacingTheLightAreBrighterAndTheSeamStaysClosed)
{
    RenderTerrains(false);
    // Screen right is +z: the left half looks at the slope rising towards the ridge (facing -z).
    const double facing = MeanRed(4, 24), away = MeanRed(40, 60);
    EXPECT_GT(facing, away + 20) << facing << " " << away;
    EXPECT_GT(away, 0);
    EXPECT_EQ(CountClearPixels(), 0) << console.Text();

    // The same seam without the stitched strip opens onto the clear colour.
    RenderTerrains(true);
    EXPECT_GT(CountClearPixels(), 10);
}

}  // namespace TerrainRendererMesaTests
