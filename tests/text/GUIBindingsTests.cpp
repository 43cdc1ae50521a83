// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>

#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/text/GUILayer.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/GUITexture.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptString.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

// Looks a binding up by its full name and casts it to the signature the test gives. Nothing checks
// the cast, so Signature must match the registered function exactly, or the call passes its
// arguments wrongly. An unknown name is recorded as a failure, and null is still returned.
template <class Signature>
Signature* GUIRow(const char* name)
{
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

// A 200 x 100 window.
class GUIBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, 200, 100));
    }

    // A texture element over the whole viewport.
    static GUITexture* FullElement()
    {
        GameObject* go = MakeGameObject("image", false);
        go->GetTransform()->Reset();
        // Viewport units: centred at 0.5 with the unit scale left by Reset, the element runs from
        // 0 to 1 on both axes, which is 0 to 200 and 0 to 100 in window pixels.
        go->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
        return static_cast<GUITexture*>(AddComponentByName(*go, "GUITexture"));
    }
};

TEST_F(GUIBindings, ElementHitTestsTakeTheCameraRectOrTheWholeScreenAndIgnoreZ)
{
    auto* hitTest = GUIRow<int32_t(ScriptObject*, const Vector3f*, ScriptObject*)>(
        "OrvaneEngine.GUIElement::INTERNAL_CALL_HitTest");
    GUITexture* element = FullElement();
    GameObject* go = MakeGameObject("camera", false);
    auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    // The left half of the window, so through this camera the element ends at x = 100 instead of
    // 200.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    // Without a camera x = 199 hits and x = 200 misses, since the right edge is exclusive, and
    // neither z of -1e6 nor 42 changes the answer. With the camera x = 150 falls outside its half
    // and x = 99 is still inside.
    const struct {
        Vector3f point;
        bool withCamera;
        int32_t hit;
    } cases[] = {
        {{150, 50, 0}, false, 1},   {{150, 50, -1e6f}, false, 1}, {{199, 99, 42}, false, 1},
        {{200, 50, 0}, false, 0},   {{150, 50, 0}, true, 0},      {{99, 50, 0}, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitTest(Script(element), &c.point, c.withCamera ? Script(camera) : nullptr), c.hit)
            << c.point.x << " " << c.point.z << " " << c.withCamera;
    EXPECT_EQ(RaisedBy([&] { hitTest(nullptr, &cases[0].point, nullptr); }), "System.NullReferenceException:");
}

TEST_F(GUIBindings, TheLayerRowAnswersTheElementsWrapperOrNull)
{
    auto* hitTest = GUIRow<ScriptObject*(ScriptObject*, const Vector3f*)>("OrvaneEngine.GUILayer::INTERNAL_CALL_HitTest");
    GameObject* go = MakeGameObject("camera", false);
    AddComponentByName(*go, "Camera");
    auto* layer = static_cast<GUILayer*>(AddComponentByName(*go, "GUILayer"));
    GUITexture* element = FullElement();
    // Half size about the centre covers x 50 to 150 and y 25 to 75, which leaves (10, 10) outside.
    element->GetGameObject().GetTransform()->SetLocalScale(Vector3f(0.5f, 0.5f, 1));
    // The layer answers hits from the elements gathered at its last render, so without this call
    // both points would miss.
    layer->Render();
    const Vector3f inside(100, 50, 0), outside(10, 10, 0);
    EXPECT_EQ(hitTest(Script(layer), &inside), Script(element));
    EXPECT_EQ(hitTest(Script(layer), &outside), nullptr);
    EXPECT_EQ(RaisedBy([&] { hitTest(nullptr, &inside); }), "System.NullReferenceException:");
}

TEST_F(GUIBindings, TextColourAndTextureRowsReachTheElements)
{
    GameObject* go = MakeGameObject("label", false);
    auto* text = static_cast<GUIText*>(AddComponentByName(*go, "GUIText"));
    GUIRow<void(ScriptObject*, ScriptString*)>("OrvaneEngine.GUIText::set_text")(
        Script(text), ScriptString::NewUtf8("Grüße", std::strlen("Grüße")));
    EXPECT_EQ(text->GetText(), "Grüße");
    // A null string is accepted and stored as empty text, unlike a null element, which raises.
    GUIRow<void(ScriptObject*, ScriptString*)>("OrvaneEngine.GUIText::set_text")(Script(text), nullptr);
    EXPECT_EQ(text->GetText(), "");

    GUITexture* image = FullElement();
    // An alpha of 0.25 would be 63.75 in a byte, so rounding to 8 bits on the way would change it.
    const ColorRGBA red(1, 0, 0, 0.25f);
    GUIRow<void(ScriptObject*, const ColorRGBA*)>("OrvaneEngine.GUITexture::INTERNAL_set_color")(Script(image), &red);
    ColorRGBA read;
    GUIRow<void(ScriptObject*, ColorRGBA*)>("OrvaneEngine.GUITexture::INTERNAL_get_color")(Script(image), &read);
    EXPECT_EQ(read, red);

    auto* setTexture = GUIRow<void(ScriptObject*, ScriptObject*)>("OrvaneEngine.GUITexture::set_texture");
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    setTexture(Script(image), Script(texture));
    EXPECT_EQ(image->GetTexture(), texture);
    // Null is a valid texture and clears the old one; only the null element below raises.
    setTexture(Script(image), nullptr);
    EXPECT_EQ(image->GetTexture(), nullptr);
    EXPECT_EQ(RaisedBy([&] { setTexture(nullptr, Script(texture)); }), "System.NullReferenceException:");
}

}  // namespace
