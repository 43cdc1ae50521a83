// orvane-test: game-scripts
// The interface root's virtual height for each scaling mode and fit rule,
// its pixel-size factor and scale, and the interface hierarchy the tools
// build in an empty scene.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "LogRecorder.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scene/TagManager.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkOrthographicCamera.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace PelkRootTests {

namespace OE = OrvaneEngine;
using Pelk::PelkRoot;
using Pelk::PelkTools;
using Pelk::UICamera;
using Pelk::UIPanel;
using Scaling = PelkRoot::ScalingMode;

// These tests run no frame loop: each one calls Start and Update itself, in the order it needs.
class RootScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        CreateScreenManager();
    }
    void TearDown() override { ReleaseScreenManager(); }

    // Every call makes another root object, with only the scaling mode changed from its defaults.
    // Start has not run on it.
    PelkRoot* Root(Scaling scaling)
    {
        auto* root = OE::GameObject::New(ScriptString::NewUtf8("Root"))->AddComponent<PelkRoot>();
        root->scaling = scaling;
        return root;
    }
    // Called only by the tests that need the interface layer by name, so that one test can check
    // the fallback without names. The tag manager is put in its slot before the default names are
    // registered.
    void UseLayerNames()
    {
        SetManagerSlot(kTagManagerSlot, CreateSceneObject<TagManager>(ClassIDs::TagManager));
        RegisterDefaultTagsAndLayers();
    }

    // The device's surface in pixels, landscape.
    static void Surface(float width, float height)
    {
        // Reports the size through the player's own entry point, and the sizes lose their fraction
        // here. The orientation is the same in every call, so the portrait rows below are portrait
        // by their numbers alone.
        PlayerApi::SurfaceSizeChanged(static_cast<int>(width), static_cast<int>(height),
                                      ScreenManager::kLandscapeLeft);
    }
};

TEST_F(RootScene, TheVirtualHeightFollowsTheModeTheFitAndTheScreen)
{
    struct Case {
        const char* what;
        float width, height;
        Scaling scaling;
        bool fitToWidth, fitToHeight, shrinkInPortrait;
        int virtualHeight;
        float factor;
    };
    // The factor is virtual height over screen height: 1536 / 2048 = 0.75. The fixed rows follow
    // from a 1280 by 720 design: at 1024 by 768 the full width needs 1280 * 768 / 1024 = 960 units
    // of height, so containing takes the larger of 960 and 720, and covering the smaller.
    // Shrinking in portrait multiplies 1136 by 1136 / 640, about 2016, which may pass the upper
    // limit of 1536 because it comes after the clamp; the factor leaves it out and stays 1.
    const Case cases[] = {
        {"within the limits", 1136, 640, Scaling::FollowScreen, false, true, false, 640, 1.0f},
        {"below the smallest", 480, 300, Scaling::FollowScreen, false, true, false, 320, 320.0f / 300.0f},
        {"above the largest", 2732, 2048, Scaling::FollowScreen, false, true, false, 1536, 0.75f},
        {"fixed, matching the height", 1024, 768, Scaling::FixedDesign, false, true, false, 720, 720.0f / 768.0f},
        {"fixed on mobile is fixed", 1024, 768, Scaling::FixedDesignOnMobile, false, true, false, 720,
         720.0f / 768.0f},
        {"fixed, contained", 1024, 768, Scaling::FixedDesign, true, true, false, 960, 960.0f / 768.0f},
        {"fixed, covering", 1024, 768, Scaling::FixedDesign, false, false, false, 720, 720.0f / 768.0f},
        {"fixed, matching the width", 2048, 768, Scaling::FixedDesign, true, false, false, 480, 480.0f / 768.0f},
        {"portrait shrunk after the clamp", 640, 1136, Scaling::FollowScreen, false, true, true, 2016, 1.0f},
        {"portrait kept", 640, 1136, Scaling::FollowScreen, false, true, false, 1136, 1.0f},
    };
    for (const Case& c : cases) {
        // The surface is set before the root is made and asked, as the height is worked out from
        // the current screen.
        Surface(c.width, c.height);
        PelkRoot* root = Root(c.scaling);
        root->fitToWidth = c.fitToWidth;
        root->fitToHeight = c.fitToHeight;
        root->shrinkInPortrait = c.shrinkInPortrait;
        EXPECT_EQ(root->GetVirtualHeight(), c.virtualHeight) << c.what;
        EXPECT_FLOAT_EQ(root->GetPixelSizeFactor(), c.factor) << c.what;
    }
}

TEST_F(RootScene, TheFitRuleComesFromTheTwoFlags)
{
    PelkRoot* root = Root(Scaling::FixedDesign);
    using Fit = PelkRoot::FitRule;
    // All four combinations of the flags, tried on one root: the rule has to be worked out from
    // the flags at each call and not kept from an earlier one.
    const struct {
        bool width, height;
        Fit rule;
    } cases[] = {{true, true, Fit::Contain}, {true, false, Fit::MatchWidth}, {false, true, Fit::MatchHeight},
                 {false, false, Fit::Cover}};
    for (const auto& c : cases) {
        root->fitToWidth = c.width;
        root->fitToHeight = c.height;
        EXPECT_EQ(root->GetFitRule(), c.rule);
    }
    // The mobile mode resolves to the fixed one here, which is why its row in the height table
    // also gives 720.
    EXPECT_EQ(Root(Scaling::FixedDesignOnMobile)->GetEffectiveScaling(), Scaling::FixedDesign);
}

TEST_F(RootScene, AnEmptyScreenGivesNoNonsenseHeight)
{
    // With both sizes 0 the aspect is 0 / 0, and the pixel-size factor would divide by a height of
    // 0.
    Surface(0, 0);
    for (Scaling scaling : {Scaling::FollowScreen, Scaling::FixedDesign}) {
        PelkRoot* root = Root(scaling);
        // Fitting to the width brings the aspect into the fixed height, so this also covers the
        // division by it.
        root->fitToWidth = true;
        // Update writes the scale. An infinite or NaN value there would spread to every transform
        // below the root.
        root->Update();
        const OE::Vector3 scale = root->get_transform()->get_localScale();
        EXPECT_TRUE(std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z));
        EXPECT_TRUE(std::isfinite(root->GetPixelSizeFactor()));
    }
}

TEST_F(RootScene, TheRootScalesItselfToTwoOverTheVirtualHeight)
{
    Surface(1136, 640);
    PelkRoot* root = Root(Scaling::FollowScreen);
    root->Update();
    // A camera of orthographic size 1 shows 2 units from bottom to top, so this scale makes 640
    // virtual units fill the screen's height.
    EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().y, 2.0f / 640.0f);
    EXPECT_EQ(PelkRoot::GetAllRoots()->IndexOf(root), 0);

    OE::GameObject* child = PelkTools::CreateChild(root->get_gameObject());
    EXPECT_FLOAT_EQ(PelkRoot::PixelSizeFactorOf(child), 1.0f);
    // The root's Update is not called after this change, so the new factor shows that it is worked
    // out when asked for.
    Surface(480, 300);
    EXPECT_FLOAT_EQ(PelkRoot::PixelSizeFactorOf(child), 320.0f / 300.0f);
    // An object with no root above it gets the neutral factor 1.
    EXPECT_FLOAT_EQ(PelkRoot::PixelSizeFactorOf(OE::GameObject::New()), 1.0f);
}

TEST_F(RootScene, AnOrthographicCameraComponentBelowTheRootIsSwitchedOff)
{
    PelkRoot* root = Root(Scaling::FollowScreen);
    OE::GameObject* cameraObject = PelkTools::CreateChild(root->get_gameObject());
    auto* camera = cameraObject->AddComponent<OE::Camera>();
    auto* ortho = cameraObject->AddComponent<Pelk::PelkOrthographicCamera>();
    // Any size other than 1 would do: it makes the reset in Start visible.
    camera->set_orthographicSize(5.0f);
    // Created after the objects are set up, so that the single entry expected below can only come
    // from Start.
    LogRecorder log;
    {
        ConsoleCapture quiet;
        root->Start();
    }
    // The root has already scaled its children to fit a camera of size 1. A component that sizes
    // the camera by pixels would undo that with every update, so Start switches it off and sets
    // the size back.
    EXPECT_FALSE(ortho->get_enabled());
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 1.0f);
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("orthographic camera"), std::string::npos);
}

TEST_F(RootScene, TheOrthographicCameraCoversHalfItsPixelHeight)
{
    Surface(1024, 768);
    auto* camera = OE::GameObject::New()->AddComponent<OE::Camera>();
    auto* ortho = camera->get_gameObject()->AddComponent<Pelk::PelkOrthographicCamera>();
    ortho->Start();
    ortho->Update();
    EXPECT_TRUE(camera->get_orthographic());
    // Half of 768 pixels, so that one unit covers one pixel.
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 384.0f);
    // The camera now draws to half the screen, 384 pixels high, and the size follows to 192 at the
    // next Update.
    camera->set_rect({0.0f, 0.0f, 1.0f, 0.5f});
    ortho->Update();
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 192.0f);
}

TEST_F(RootScene, AnOrthographicCameraComponentWithoutACameraRaises)
{
    auto* ortho = OE::GameObject::New()->AddComponent<Pelk::PelkOrthographicCamera>();
    // rfind with position 0 can only match at the start, so a result of 0 means that the text
    // begins with the exception's name.
    EXPECT_EQ(RaisedBy([&] { ortho->Start(); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(RaisedBy([&] { ortho->Update(); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(RootScene, BuildingInAnEmptySceneMakesRootCameraListenerAndPanel)
{
    // Without the names the builder would fall back to layer 0, and the checks for layer 5 would
    // fail.
    UseLayerNames();
    UIPanel* panel = PelkTools::BuildUIHierarchy(false);
    ASSERT_NE(panel, nullptr);
    // The panel and the root are components of the same object; the camera is a child of it.
    OE::GameObject* rootObject = panel->get_gameObject();
    auto* root = rootObject->GetComponent<PelkRoot>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(rootObject->get_layer(), 5) << "the interface layer";
    EXPECT_EQ(ScriptString::ToUtf8(rootObject->get_name()), PelkTools::kRootName2D);
    EXPECT_EQ(root->scaling, Scaling::FollowScreen);

    ASSERT_EQ(root->get_transform()->get_childCount(), 1);
    OE::GameObject* cameraObject = root->get_transform()->GetChild(0)->get_gameObject();
    auto* camera = cameraObject->GetComponent<OE::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->get_orthographic());
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 1.0f);
    // The near plane lies behind the camera, so widgets a little in front of or behind its own
    // depth are still drawn.
    EXPECT_FLOAT_EQ(camera->get_nearClipPlane(), -10.0f);
    EXPECT_FLOAT_EQ(camera->get_farClipPlane(), 10.0f);
    // There is no other camera to draw after, so the depth stays 0; with one in the scene it is
    // that camera's depth plus 1.
    EXPECT_FLOAT_EQ(camera->get_depth(), 0.0f);
    EXPECT_EQ(camera->get_clearFlags(), 2);
    // A mask with bit 5 alone: the camera draws the interface layer and nothing else.
    EXPECT_EQ(camera->get_cullingMask(), 1 << 5);
    EXPECT_NE(cameraObject->GetComponent<UICamera>(), nullptr);
    EXPECT_NE(cameraObject->GetComponent<OE::AudioListener>(), nullptr);
    EXPECT_EQ(cameraObject->get_layer(), 5);

    // A second call finds the same root and panel.
    EXPECT_EQ(PelkTools::BuildUIHierarchy(false, 5), panel);
}

TEST_F(RootScene, WithoutInterfaceLayerNamesTheRootGoesOnTheDefaultLayer)
{
    // UseLayerNames is left out on purpose. The builder finds no interface layer, takes layer 0,
    // and the camera's mask becomes 1 << 0 = 1.
    UIPanel* panel = PelkTools::BuildUIHierarchy(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_gameObject()->get_layer(), 0);
    auto* camera = panel->get_transform()->GetChild(0)->get_gameObject()->GetComponent<OE::Camera>();
    EXPECT_EQ(camera->get_cullingMask(), 1);
}

TEST_F(RootScene, OtherCamerasLoseTheInterfaceLayerAndTheNewOneDrawsAfterThem)
{
    UseLayerNames();
    auto* scene = OE::GameObject::New()->AddComponent<OE::Camera>();
    scene->set_depth(3.0f);
    scene->set_clearFlags(1);
    // All bits set, so the builder's change shows as exactly one cleared bit. If the scene camera
    // kept it, the interface would be drawn twice.
    scene->set_cullingMask(-1);
    UIPanel* panel = PelkTools::BuildUIHierarchy(false);
    auto* camera = panel->get_transform()->GetChild(0)->get_gameObject()->GetComponent<OE::Camera>();
    EXPECT_EQ(scene->get_cullingMask(), ~(1 << 5));
    // The scene camera's depth of 3 plus 1.
    EXPECT_FLOAT_EQ(camera->get_depth(), 4.0f);
    EXPECT_EQ(camera->get_clearFlags(), 3) << "the scene camera clears the colour";
}

TEST_F(RootScene, AnObjectGivenToTheBuilderEndsUpUnderThePanel)
{
    UseLayerNames();
    // Three levels, Menu, button and a child, with the middle one given to the builder. This shows
    // that it climbs to the top object and moves the whole tree, not just the part it was given.
    OE::GameObject* top = OE::GameObject::New(ScriptString::NewUtf8("Menu"));
    OE::GameObject* button = PelkTools::CreateChild(top);
    PelkTools::CreateChild(button);
    // A position that is clearly not zero, to show that the top object is placed at the panel's
    // origin when it is moved.
    top->get_transform()->set_localPosition({5.0f, 6.0f, 7.0f});
    // The -1 names no layer, and the objects still end up on interface layer 5, down to the
    // button's child.
    UIPanel* panel = PelkTools::BuildUIHierarchy(button->get_transform(), false, -1);
    EXPECT_EQ(top->get_transform()->get_parent(), panel->get_transform());
    EXPECT_FLOAT_EQ(top->get_transform()->get_localPosition().x, 0.0f);
    EXPECT_EQ(button->get_layer(), 5);
    EXPECT_EQ(button->get_transform()->GetChild(0)->get_gameObject()->get_layer(), 5);

    // Asked again for an object already under the panel: its top object is
    // the root itself, which gets a panel of its own.
    UIPanel* again = PelkTools::BuildUIHierarchy(button->get_transform(), false, -1);
    EXPECT_NE(again, panel);
    // The second panel is another component on the same object, so the hierarchy itself is
    // unchanged and Menu keeps its parent.
    EXPECT_EQ(again->get_gameObject(), panel->get_gameObject());
    EXPECT_EQ(top->get_transform()->get_parent(), panel->get_transform());
}

TEST_F(RootScene, ABroadcastWithoutItsArgumentIsAnErrorAndSendsNothing)
{
    // A root has to exist, so that the broadcasts have somewhere to go.
    Root(Scaling::FollowScreen);
    LogRecorder log;
    {
        ConsoleCapture quiet;
        // Passing null as the argument is the error; the call after it uses the overload without
        // an argument, which is allowed. Two calls must therefore leave one entry.
        PelkRoot::BroadcastToRoots(ScriptString::NewUtf8("OnScreenSizeChanged"), nullptr);
        PelkRoot::BroadcastToRoots(ScriptString::NewUtf8("OnScreenSizeChanged"));
    }
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_NE(LogRecorder::Entries()[0].message.find("argument is missing"), std::string::npos);
}

}  // namespace PelkRootTests
