// orvane-test: game-scripts
// The scene helpers on cameras, lights and user-interface roots: per-layer
// cull distances, the screen-fit scale by style and limits (bad sizes
// included), run-once, the parent camera's field of view, the lightmap switch
// and the ambient colour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/FrontEnd/AmbientLightSetter.h"
#include "Scripts/FrontEnd/LayerCullDistances.h"
#include "Scripts/FrontEnd/LightmapSwitch.h"
#include "Scripts/FrontEnd/ParentFieldOfView.h"
#include "Scripts/FrontEnd/ScreenFitScaler.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestScene.h"

namespace CameraFitHelpersTests {

namespace OE = OrvaneEngine;
using FrontEnd::ScreenFitScaler;
using RaceTests::Add;
using RaceTests::NewObject;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class CameraHelpers : public PelkTestScene::Scene {
protected:
    // With no parent the camera goes on a new root object, otherwise on a child of the parent,
    // which is how the field-of-view test gets its overlay.
    OE::Camera* NewCamera(const char* name, OE::GameObject* parent = nullptr)
    {
        OE::GameObject* go = parent == nullptr ? Root(name) : NewObject(name, parent);
        return go->AddComponent<OE::Camera>();
    }
    // Goes from the script wrapper to the engine's own camera, so that the checks read what really
    // arrived there and not what the wrapper reports. The result is dereferenced at once, so the
    // wrapper must have a live engine object.
    static Camera& Engine(OE::Camera* camera)
    {
        return *static_cast<Camera*>(ScriptWrapperToObject(camera, ClassIDs::Camera));
    }
};

TEST_F(CameraHelpers, TheSecondEntryWinsOnASharedLayerAndTheOthersStayUnlimited)
{
    // Start is called by hand, with no frame run. Both entries name layer 8, and entryB takes
    // effect after entryA, so 120 replaces 50. The other 31 layers must read 0, the value that
    // stands for no limit.
    OE::Camera* camera = NewCamera("Eye");
    auto* culling = Add<FrontEnd::LayerCullDistances>(camera->get_gameObject());
    culling->entryA = {8, 50.0f};
    culling->entryB = {8, 120.0f};
    culling->Start();
    EXPECT_TRUE(Engine(camera).GetLayerCullSpherical());
    const float* distances = Engine(camera).GetLayerCullDistances();
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(distances[layer], layer == 8 ? 120.0f : 0.0f) << layer;
}

TEST_F(CameraHelpers, ABadLayerOrDistanceRaisesAndLeavesTheCamera)
{
    struct Case {
        FrontEnd::LayerDistance a, b;
        const char* raised;
    };
    // Valid layers run from 0 to 31, so 32 and -1 are the nearest bad ones on either side. In the
    // last row entryA is good and only entryB is bad, yet no distance may reach the camera: both
    // entries have to pass before either is applied.
    for (const Case& c : {Case{{32, 10.0f}, {3, 5.0f}, "System.IndexOutOfRangeException"},
                          Case{{-1, 10.0f}, {3, 5.0f}, "System.IndexOutOfRangeException"},
                          Case{{2, kNaN}, {3, 5.0f},
                               "System.ArgumentException:Eye (LayerCullDistances): A layer cull distance is not a "
                               "finite number"},
                          Case{{2, 1.0f}, {3, -kInf}, "System.ArgumentException"}}) {
        OE::Camera* camera = NewCamera("Eye");
        auto* culling = camera->get_gameObject()->AddComponent<FrontEnd::LayerCullDistances>();
        culling->entryA = c.a;
        culling->entryB = c.b;
        // rfind with position 0 can match only at the start of the text, so a row may give just
        // the exception's class or the class with its whole message.
        EXPECT_EQ(RaisedBy([&] { culling->Start(); }).rfind(c.raised, 0), 0u) << c.raised;
        // The spherical flag is checked as well as the distances, because a failed Start must not
        // leave the camera half configured.
        EXPECT_FALSE(Engine(camera).GetLayerCullSpherical());
        for (int layer = 0; layer < 32; ++layer)
            EXPECT_EQ(Engine(camera).GetLayerCullDistances()[layer], 0.0f);
    }
}

// A UI root, its camera over a window of the test's size, and a scaled object.
class ScreenFit : public CameraHelpers {
protected:
    void SetUp() override
    {
        // The base scene is set up first, since the camera, the root and the scaled object are all
        // created in it. The design size of 1024 x 768 set below is what the factors in the tests
        // are worked out from.
        CameraHelpers::SetUp();
        camera = NewCamera("UI Camera");
        OE::GameObject* rootObject = Root("UI Root");
        root = Add<Pelk::PelkRoot>(rootObject);
        scaled = NewObject("Backdrop", rootObject);
        scaler = scaled->AddComponent<ScreenFitScaler>();
        scaler->uiCamera = camera;
        scaler->root = root;
        scaler->designWidth = 1024.0f;
        scaler->designHeight = 768.0f;
    }
    static void SetWindow(float width, float height)
    {
        // The window size goes through the camera registry. The scaler is not told here, so a test
        // must call UpdateScale, run a frame or invoke the resize notification for it to count.
        CurrentCameraRegistry()->SetWindowRect(Rectf(0.0f, 0.0f, width, height));
    }
    // Only x is read, so the tests say nothing about the other two axes.
    float Scale() { return scaled->get_transform()->get_localScale().x; }
    // The scale a design-to-screen factor gives on a screen of that height.
    float ScaleOf(float factor, float height) { return factor * static_cast<float>(root->GetVirtualHeight()) / height; }

    OE::Camera* camera = nullptr;
    Pelk::PelkRoot* root = nullptr;
    OE::GameObject* scaled = nullptr;
    ScreenFitScaler* scaler = nullptr;
};

TEST_F(ScreenFit, EachStyleAndLimitGivesItsFactor)
{
    struct Case {
        int32_t style;
        float width, height;
        float minVisibleWidth, maxWidth;
        float factor;
    };
    // The two ratios are width / 1024 and height / 768. Style 0 takes the larger: 2436 x 1125
    // gives 2.38 and 1.46, so 2.38. Style 1 takes the width's ratio, style 2 the height's, and the
    // unknown style 7 gives 0. With maxWidth 1024 the 2048 window counts as 1024, so 1024 / 1024 =
    // 1. With minVisibleWidth 4096 the divisor grows, so 2048 / 4096 = 0.5.
    const Case cases[] = {
        {0, 2048, 1536, 0, 0, 2.0f},                 // 4 : 3 either way
        {0, 2436, 1125, 0, 0, 2436.0f / 1024.0f},    // wider: the width covers
        {0, 1024, 1536, 0, 0, 2.0f},                 // taller: the height covers
        {1, 1024, 1536, 0, 0, 1.0f},
        {2, 2436, 1125, 0, 0, 1125.0f / 768.0f},
        {7, 2048, 1536, 0, 0, 0.0f},
        {1, 2048, 1536, 0, 1024, 1.0f},              // the width used is at most 1024
        {1, 2048, 1536, 4096, 0, 0.5f},              // 4096 design pixels stay visible
    };
    // One scaler serves all rows without a reset. The row with style 7 leaves a scale of 0, and
    // the next row still has to reach its full value, so the result must not be built on the scale
    // already there.
    for (const Case& c : cases) {
        SetWindow(c.width, c.height);
        scaler->style = c.style;
        scaler->minVisibleWidth = c.minVisibleWidth;
        scaler->maxWidth = c.maxWidth;
        scaler->UpdateScale();
        EXPECT_NEAR(Scale(), ScaleOf(c.factor, c.height), 1e-5f) << c.style << " " << c.width << " x " << c.height;
        // The stored screen size is the real window, also in the row where maxWidth limits the
        // width used for the factor: it stays 2048, not 1024.
        EXPECT_EQ(scaler->screenSize.x, c.width);
        EXPECT_EQ(scaler->screenSize.y, c.height);
    }
}

TEST_F(ScreenFit, ZeroSizesLeaveTheScaleAndBadNumbersRaiseNamingTheObject)
{
    SetWindow(2048, 1536);
    // A scale of 3 is a marker that none of these settings would produce, so finding it afterwards
    // shows that nothing was written.
    scaled->get_transform()->set_localScale(OE::Vector3(3.0f, 3.0f, 3.0f));
    // One design side at a time is zero. Zero is quietly skipped, unlike the values that are not
    // finite further down, which raise.
    for (auto [w, h] : {std::pair{0.0f, 768.0f}, std::pair{1024.0f, 0.0f}}) {
        scaler->designWidth = w;
        scaler->designHeight = h;
        scaler->UpdateScale();
        EXPECT_EQ(Scale(), 3.0f);
    }
    // A window without height: nothing to divide by.
    scaler->designWidth = 1024.0f;
    scaler->designHeight = 768.0f;
    SetWindow(2048, 0);
    // An empty text from RaisedBy means that nothing was raised.
    EXPECT_EQ(RaisedBy([&] { scaler->UpdateScale(); }), "");
    EXPECT_EQ(Scale(), 3.0f);

    // The window gets a usable height again, so that the bad setting is the only thing left to
    // stop the scaling.
    SetWindow(2048, 1536);
    for (float* setting : {&scaler->designWidth, &scaler->designHeight, &scaler->maxWidth, &scaler->minVisibleHeight})
        for (float bad : {kNaN, kInf, -kInf}) {
            // The old value is put back after each try, so only one setting is bad at a time and
            // the error can come from no other.
            const float kept = *setting;
            *setting = bad;
            EXPECT_EQ(RaisedBy([&] { scaler->UpdateScale(); }),
                      "System.ArgumentException:Backdrop (ScreenFitScaler): A design size or screen limit is not a "
                      "finite number");
            EXPECT_EQ(Scale(), 3.0f);
            *setting = kept;
        }
}

TEST_F(ScreenFit, RunOnceScalesAtStartThenSwitchesOffButOthersFollowEveryResize)
{
    SetWindow(2048, 1536);
    // Set before the first frame, because Start runs in that frame and the scaler then decides
    // whether to switch itself off.
    scaler->runOnce = true;
    Frame();
    EXPECT_NEAR(Scale(), ScaleOf(2.0f, 1536), 1e-5f);
    EXPECT_TRUE(scaler->started);
    EXPECT_FALSE(scaler->get_enabled());
    SetWindow(1024, 768);
    Frame();
    EXPECT_NEAR(Scale(), ScaleOf(2.0f, 1536), 1e-5f);

    // A plain scaler follows the screen-resize notification.
    scaler->runOnce = false;
    // Enabling must subscribe the scaler to the resize notification: the next line invokes the
    // delegate without a null check, and no frame runs in between.
    scaler->set_enabled(true);
    Pelk::UICamera::onScreenSizeChanged->Invoke();
    EXPECT_NEAR(Scale(), ScaleOf(1.0f, 768), 1e-5f);
    scaler->set_enabled(false);
    SetWindow(2048, 1536);
    // Disabling unsubscribes, and a delegate that has lost its last handler may be null, hence the
    // check. If another handler remains, the call must still leave this scaler alone.
    if (Pelk::UICamera::onScreenSizeChanged != nullptr)
        Pelk::UICamera::onScreenSizeChanged->Invoke();
    EXPECT_NEAR(Scale(), ScaleOf(1.0f, 768), 1e-5f);
}

TEST_F(CameraHelpers, AChildCameraFollowsItsParentsFieldOfViewEveryFrame)
{
    OE::Camera* parent = NewCamera("Chase");
    OE::Camera* child = NewCamera("Overlay", parent->get_gameObject());
    Add<FrontEnd::ParentFieldOfView>(child->get_gameObject());
    // Three values in turn show that the copy is made in every frame and not just once at the
    // start. The parent changes before the frame, and the child must have the new value when that
    // frame ends.
    for (float fov : {60.0f, 64.5f, 71.0f}) {
        parent->set_fieldOfView(fov);
        Frame();
        EXPECT_FLOAT_EQ(child->get_fieldOfView(), fov);
    }

    // Without a parent camera: one error naming the object, then silence.
    auto* orphan = Add<FrontEnd::ParentFieldOfView>(Root("Orphan"));
    // Capturing begins before the first frame, where the error appears. The second frame would log
    // it again if the component had not disabled itself.
    ConsoleCapture console;
    Frame();
    Frame();
    EXPECT_EQ(console.Count("Orphan (ParentFieldOfView): needs a camera"), 1u) << console.Text();
    EXPECT_FALSE(orphan->get_enabled());
}

TEST_F(CameraHelpers, TheLightmapSwitchInstallsOnePairAndClearsAndTheAmbientColourIsSet)
{
    // The scripts reach the lightmap and render settings through the manager slots, so both
    // objects are installed before any component runs.
    auto* settings = CreateSceneObject<LightmapSettings>(ClassIDs::LightmapSettings);
    SetManagerSlot(kLightmapSettingsSlot, settings);
    auto* render = CreateSceneObject<RenderSettings>(ClassIDs::RenderSettings);
    render->Reset();
    SetManagerSlot(kRenderSettingsSlot, render);
    OE::Texture2D* far = OE::Texture2D::New(4, 4);
    OE::Texture2D* near = OE::Texture2D::New(4, 4);
    OE::GameObject* go = Root("Lighting");
    // The object stays inactive while the component is added and its textures are assigned, so
    // that activation finds both. On an active object the switch could act before the fields were
    // filled.
    go->SetActive(false);
    auto* lightmaps = go->AddComponent<FrontEnd::LightmapSwitch>();
    lightmaps->mainLightmap = far;
    lightmaps->secondLightmap = near;
    go->SetActive(true);
    ASSERT_EQ(settings->GetLightmaps().size(), 1u);
    // Which texture lands where matters: mainLightmap becomes m_Lightmap and secondLightmap
    // becomes m_IndirectLightmap. Instance ids are compared because the engine side holds
    // references, not script wrappers.
    EXPECT_EQ(settings->GetLightmaps()[0].m_Lightmap.GetInstanceID(), far->instanceId);
    EXPECT_EQ(settings->GetLightmaps()[0].m_IndirectLightmap.GetInstanceID(), near->instanceId);
    lightmaps->set_enabled(false);
    EXPECT_TRUE(settings->GetLightmaps().empty());

    auto* ambient = go->AddComponent<FrontEnd::AmbientLightSetter>();
    // The object is already active here, so the colour is assigned after the component was added
    // and has to be picked up during the frame.
    ambient->color = OE::Color(0.1f, 0.2f, 0.3f, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(render->GetAmbientLight().g, 0.2f);
    // The slots are emptied at the end so that a later test does not find this scene's settings in
    // them.
    SetManagerSlot(kLightmapSettingsSlot, nullptr);
    SetManagerSlot(kRenderSettingsSlot, nullptr);
}

}  // namespace CameraFitHelpersTests
