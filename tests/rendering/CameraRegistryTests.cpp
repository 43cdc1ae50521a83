#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/textures/RenderTexture.h"
#include "scene/GameObjectTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

Lines& PassLog()
{
    static Lines log;
    return log;
}

// A camera that records its culls and renders; registered in place of the
// engine's camera class. A render may run a step of the test.
class RecordingCamera : public Camera {
public:
    RecordingCamera(MemoryLabel label, ObjectCreationMode mode) : Camera(label, mode) {}
    void Cull(int cullFlags) override
    {
        PassLog().push_back("cull " + std::string(GetName()) + " " + std::to_string(cullFlags));
    }
    void Render(int renderFlags) override
    {
        PassLog().push_back("render " + std::string(GetName()) + " " + std::to_string(renderFlags));
        if (onRender)
            onRender();
    }
    std::function<void()> onRender;
};

class CameraRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime(false);
        RegisterClassList();
        Object::DeclareBaseClass(ClassIDs::Behaviour);
        Object::AddClassRecord(ClassIDs::Camera, ClassIDs::Behaviour, "Camera", sizeof(RecordingCamera),
                               &ProduceObject<RecordingCamera>, false);
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        registry = CurrentCameraRegistry();
        ASSERT_NE(registry, nullptr);
        PassLog().clear();
    }

    static RecordingCamera* MakeCamera(const char* name, float depth = 0.0f)
    {
        GameObject* go = MakeGameObject(name, false);
        auto* camera = static_cast<RecordingCamera*>(AddComponentByName(*go, "Camera"));
        camera->SetDepth(depth);
        return camera;
    }

    static RenderTexture* MakeTexture()
    {
        return CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    }

    // The renders of one frame, in order.
    Lines Frame()
    {
        PassLog().clear();
        registry->RenderOffscreenCameras();
        registry->RenderCameras();
        Lines renders;
        for (const std::string& line : PassLog())
            if (line.rfind("render ", 0) == 0)
                renders.push_back(line.substr(7, line.rfind(' ') - 7));
        return renders;
    }

    CameraRegistry* registry = nullptr;
};

TEST_F(CameraRegistryTest, CamerasDrawByDepthTextureCamerasFirstEqualDepthsInOrderOfAdding)
{
    MakeCamera("first", 0.0f);
    MakeCamera("front", -1.0f);
    MakeCamera("second", 0.0f);
    RecordingCamera* offscreen = MakeCamera("offscreen", 10.0f);
    offscreen->SetTargetTexture(MakeTexture());
    MakeCamera("back", -100.0f);
    EXPECT_EQ(Frame(), (Lines{"offscreen", "back", "front", "first", "second"}));
    EXPECT_EQ(registry->GetCameraCount(CameraRegistry::kOffscreen), 1);
    EXPECT_EQ(registry->GetAllCameraCount(), 5);

    // Each camera is culled for lights (and occlusion when it asks), then drawn
    // with its render target set.
    offscreen->SetOcclusionCulling(false);
    Frame();
    EXPECT_EQ(PassLog().front(), "cull offscreen 4");
    EXPECT_EQ(PassLog()[1], "render offscreen 2");
    EXPECT_EQ(PassLog()[2], "cull back 6");

    // Losing its texture moves a camera among the on-screen ones by depth.
    offscreen->SetTargetTexture(nullptr);
    EXPECT_EQ(Frame(), (Lines{"back", "front", "first", "second", "offscreen"}));
}

TEST_F(CameraRegistryTest, ChangesDuringAPassWaitForItsEnd)
{
    RecordingCamera* first = MakeCamera("first", 0.0f);
    RecordingCamera* second = MakeCamera("second", 1.0f);
    RecordingCamera* late = nullptr;
    first->onRender = [&] {
        late = MakeCamera("late", -5.0f);
        first->SetEnabled(false);  // after its own render: still drawn this frame
    };
    second->onRender = [&] { EXPECT_TRUE(registry->IsRendering()); };
    EXPECT_EQ(Frame(), (Lines{"first", "second"}));
    EXPECT_FALSE(registry->IsRendering());
    first->onRender = nullptr;
    EXPECT_EQ(Frame(), (Lines{"late", "second"}));

    // A camera disabled during the pass before its turn is skipped at once.
    late->onRender = [&] { second->SetEnabled(false); };
    EXPECT_EQ(Frame(), (Lines{"late"}));
    // Disabled and enabled again within the pass: still registered after it.
    late->onRender = [&] {
        late->SetEnabled(false);
        late->SetEnabled(true);
    };
    EXPECT_EQ(Frame(), (Lines{"late"}));
    EXPECT_EQ(Frame(), (Lines{"late"}));

    // A pass started from a render (a capture, say) leaves the changes to the
    // outer pass, whose list stays whole.
    MakeCamera("other", 2.0f);
    bool nested = false;
    late->onRender = [&] {
        if (nested)
            return;
        nested = true;
        MakeCamera("third", 3.0f);
        late->SetEnabled(false);
        registry->RenderCameras();
        EXPECT_TRUE(registry->IsRendering());
    };
    // The inner pass skips the camera disabled in it.
    EXPECT_EQ(Frame(), (Lines{"late", "other", "other"}));
    EXPECT_EQ(Frame(), (Lines{"other", "third"}));
}

TEST_F(CameraRegistryTest, RemovingTheCurrentCameraMakesTheFirstOnscreenCameraCurrent)
{
    RecordingCamera* front = MakeCamera("front", -1.0f);
    RecordingCamera* back = MakeCamera("back", 1.0f);
    RecordingCamera* offscreen = MakeCamera("offscreen");
    offscreen->SetTargetTexture(MakeTexture());

    registry->SetCurrentCamera(back);
    back->SetEnabled(false);
    EXPECT_EQ(registry->GetCurrentCamera(), front);
    registry->SetCurrentCamera(offscreen);
    front->SetEnabled(false);
    EXPECT_EQ(registry->GetCurrentCamera(), offscreen);
    offscreen->SetEnabled(false);
    EXPECT_EQ(registry->GetCurrentCameraID(), 0);

    // A current camera that keeps drawing into a texture stays current when
    // its texture changes.
    offscreen->SetEnabled(true);
    registry->SetCurrentCamera(offscreen);
    offscreen->SetTargetTexture(MakeTexture());
    EXPECT_EQ(registry->GetCurrentCamera(), offscreen);

    // A destroyed camera leaves the lists.
    back->SetEnabled(true);
    DestroyGameObject(&back->GetGameObject());
    EXPECT_EQ(Frame(), (Lines{"offscreen"}));
}

TEST_F(CameraRegistryTest, TheWindowRectangleGivesImplicitOnscreenCamerasTheirAspect)
{
    RecordingCamera* full = MakeCamera("full");
    RecordingCamera* half = MakeCamera("half");
    half->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    RecordingCamera* fixed = MakeCamera("fixed");
    fixed->SetAspect(2.0f);
    RecordingCamera* offscreen = MakeCamera("offscreen");
    RenderTexture* texture = MakeTexture();
    texture->SetWidth(300);
    texture->SetHeight(100);
    offscreen->SetTargetTexture(texture);
    EXPECT_FLOAT_EQ(offscreen->GetAspect(), 3.0f);

    registry->SetWindowRect(Rectf(0.0f, 0.0f, 1136.0f, 640.0f));
    EXPECT_FLOAT_EQ(full->GetAspect(), 1.775f);
    EXPECT_FLOAT_EQ(half->GetAspect(), 0.8875f);
    EXPECT_FLOAT_EQ(fixed->GetAspect(), 2.0f);
    EXPECT_FLOAT_EQ(offscreen->GetAspect(), 3.0f);
    const ViewportRect viewport = registry->GetBackBufferViewport();
    EXPECT_EQ(viewport.width, 1136);
    EXPECT_EQ(viewport.height, 640);
}

TEST_F(CameraRegistryTest, RenderablesKeepQueueOrderAndLeaveByObject)
{
    struct Renderable : CameraRenderable {
        void RenderRenderable(int) override {}
    } halo, projectorA, projectorB;
    registry->AddRenderable(3000, &halo);
    registry->AddRenderable(2501, &projectorA);
    registry->AddRenderable(2501, &projectorB);
    registry->AddRenderable(3000, &projectorA);
    std::vector<const CameraRenderable*> order;
    for (const auto& [queue, renderable] : registry->GetRenderables())
        order.push_back(renderable);
    EXPECT_EQ(order, (std::vector<const CameraRenderable*>{&projectorA, &projectorB, &halo, &projectorA}));
    registry->RemoveRenderable(&projectorA);
    EXPECT_EQ(registry->GetRenderables().size(), 2u);
    EXPECT_EQ(registry->GetRenderables().begin()->second, &projectorB);
}

}  // namespace
