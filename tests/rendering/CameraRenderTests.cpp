#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "devices/RecordingGfxDevice.h"
#include "rendering/RendererTestSupport.h"

namespace {

class CameraRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartRendererRuntime();
        GameObject* go = MakeGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        camera->SetClearFlags(Camera::kClearSolidColor);
        GetGraphicsCaps() = GraphicsCaps();
    }
    void TearDown() override
    {
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        GetGraphicsCaps() = GraphicsCaps();
    }

    int CountCalls(const char* prefix) const
    {
        int count = 0;
        for (const std::string& call : device.calls)
            count += call.rfind(prefix, 0) == 0;
        return count;
    }

    void SetAntiAliasing(int samples)
    {
        auto* quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        SetManagerSlot(kQualitySettingsSlot, quality);
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].antiAliasing = samples;
        quality->SetQualitySettings(levels);
    }

    ConsoleCapture console;
    RecordingGfxDevice device;
    Camera* camera = nullptr;
};

TEST_F(CameraRenderTest, ACullFromInsideTheSameCamerasCullIsRefusedAndTheOuterOneCompletes)
{
    RendererObject object = MakeRendererObject("box");
    object.gameObject->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    object.script->mask = 0x10;  // asks for "OnWillRenderObject"
    object.gameObject->UpdateMessageMask();
    UpdateAllRenderers();
    bool innerCulled = true;
    object.script->onWillRenderObject = [&] {
        CullResults inner;
        camera->CullDefault(inner);
        innerCulled = inner.culled;
    };
    CullResults results;
    camera->CullDefault(results);
    EXPECT_FALSE(innerCulled);
    EXPECT_EQ(console.Count("Recursive culling with the same camera is not possible."), 1u);
    EXPECT_TRUE(results.culled);
    ASSERT_EQ(results.nodes.size(), 1u);
    EXPECT_EQ(results.nodes[0].renderer, static_cast<BaseRenderer*>(object.renderer));
    EXPECT_FALSE(camera->IsCulling());
}

TEST_F(CameraRenderTest, RenderingACameraFromItsOwnRenderWarnsAndDrawsNothing)
{
    struct Reentry : CameraRenderable {
        Camera* camera = nullptr;
        CullResults* results = nullptr;
        void RenderRenderable(int) override { camera->Render(*results, Camera::kRenderFlagSetRenderTarget); }
    } reentry;
    CullResults results;
    camera->CullDefault(results);
    reentry.camera = camera;
    reentry.results = &results;
    CurrentCameraRegistry()->AddRenderable(2000, &reentry);
    camera->Render(results, Camera::kRenderFlagSetRenderTarget);
    CurrentCameraRegistry()->RemoveRenderable(&reentry);
    EXPECT_EQ(console.Count("Attempting to render from a camera that is currently rendering. Create a copy of "
                            "the camera (Camear.CopyFrom) if you wish to do this."),
              1u);
    EXPECT_EQ(CountCalls("Clear "), 1) << "the inner render cleared nothing";
    EXPECT_FALSE(camera->IsRendering());
}

TEST_F(CameraRenderTest, TheRenderingPathFollowsTheDevice)
{
    struct Case {
        int path;
        bool orthographic;
        bool deferredCaps;
        int shaderLevel;
        int resolved;
    };
    const Case cases[] = {
        {2, false, true, 30, 2}, {2, true, true, 30, 1}, {2, false, false, 30, 1},
        {1, false, true, 10, 0}, {2, true, true, 10, 0}, {0, false, true, 30, 0},
    };
    for (const Case& c : cases) {
        GetGraphicsCaps().supportsDeferredLighting = c.deferredCaps;
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().shaderLevel = c.shaderLevel;
        camera->SetRenderingPath(c.path);
        camera->SetOrthographic(c.orthographic);
        EXPECT_EQ(camera->ResolveRenderingPath(), c.resolved) << c.path << " " << c.orthographic;
    }
}

TEST_F(CameraRenderTest, HDRWithQualityAntiAliasingIsOffInForwardAndOnInDeferred)
{
    GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR] = true;
    GetGraphicsCaps().supportsDeferredLighting = true;
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().shaderLevel = 30;
    camera->SetHDR(true);
    SetAntiAliasing(2);
    camera->SetRenderingPath(1);
    EXPECT_FALSE(camera->UsesHDR());
    camera->SetRenderingPath(2);
    EXPECT_TRUE(camera->UsesHDR());
    GetGraphicsCaps().supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDefaultHDR] = false;
    EXPECT_FALSE(camera->UsesHDR());
}

TEST_F(CameraRenderTest, TimeValuesFollowTheSecondsSinceTheLevelLoaded)
{
    SetTimeShaderValues(device, 10.0f, 0.001f, 0.5f);
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_Time", &index));
    const Vector4f time = values.GetVector(index);
    EXPECT_FLOAT_EQ(time.x, 0.5f);
    EXPECT_FLOAT_EQ(time.y, 10.0f);
    EXPECT_FLOAT_EQ(time.z, 20.0f);
    EXPECT_FLOAT_EQ(time.w, 30.0f);
    ASSERT_TRUE(FindBuiltinVectorParam("orvane_DeltaTime", &index));
    const Vector4f delta = values.GetVector(index);
    EXPECT_FLOAT_EQ(delta.x, 0.005f) << "clamped up";
    EXPECT_FLOAT_EQ(delta.y, 200.0f);
    EXPECT_FLOAT_EQ(delta.z, 0.2f) << "clamped down";
}

TEST_F(CameraRenderTest, ClearFlagsPickTheBuffersCleared)
{
    struct Case {
        int flags;
        const char* clear;
    };
    const Case cases[] = {{1, "Clear 7 "}, {2, "Clear 7 "}, {0, "Clear 7 "}, {5, "Clear 7 "},
                          {3, "Clear 6 "}, {4, nullptr}};
    for (const Case& c : cases) {
        device.calls.clear();
        camera->SetClearFlags(c.flags);
        camera->Clear();
        EXPECT_EQ(CountCalls("Clear "), c.clear != nullptr ? 1 : 0) << c.flags;
        if (c.clear != nullptr) {
            EXPECT_EQ(CountCalls(c.clear), 1) << c.flags;
        }
    }
}

}  // namespace
