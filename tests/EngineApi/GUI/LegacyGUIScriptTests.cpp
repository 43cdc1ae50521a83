// orvane-test: engine-api
// The script faces of fonts, gradients and the screen-space GUI elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/GUILayer.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/GUITexture.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/GUI/GUIText.h"
#include "Scripts/EngineApi/GUI/GUITexture.h"
#include "Scripts/EngineApi/GUI/Gradient.h"
#include "Scripts/EngineApi/GUILayer.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "text/BitmapTextFont.h"

namespace LegacyGUIScriptTests {

using ScriptFont = OrvaneEngine::Font;

// Runs the script classes against real engine objects. The tests change one side and read the
// other, or call in as the engine would and look at what the listeners heard.
class LegacyGUIScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        // The pixel positions in the hit tests depend on this window of 200 by 100.
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, 200, 100));
        Heard().clear();
    }

    // Collects the calls in the order they arrive. The listeners are static functions without an
    // object of their own, so they share this list, and SetUp empties it for each test.
    static std::vector<std::string>& Heard()
    {
        static std::vector<std::string> heard;
        return heard;
    }
    // Notes a missing font separately, so that the comparison with "first" also checks that the
    // font was passed on.
    static void First(ScriptFont* font) { Heard().push_back(font != nullptr ? "first" : "first without font"); }
    static void Second(ScriptFont*) { Heard().push_back("second"); }
    static void Own() { Heard().push_back("own"); }

    // A texture element over the middle quarter of the window, and the layer
    // of a camera drawing it.
    static GUITexture* CentredElement()
    {
        GameObject* go = MakeGameObject("image", false);
        go->GetTransform()->Reset();
        // Position and scale are fractions of the window: centred at (100, 50) and half as large
        // each way, the element covers x 50 to 150 and y 25 to 75.
        go->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
        go->GetTransform()->SetLocalScale(Vector3f(0.5f, 0.5f, 1));
        return static_cast<GUITexture*>(AddComponentByName(*go, "GUITexture"));
    }
    static GUILayer* CameraLayer()
    {
        GameObject* go = MakeGameObject("camera", false);
        // The layer goes on the same object as the camera, which is added first.
        AddComponentByName(*go, "Camera");
        return static_cast<GUILayer*>(AddComponentByName(*go, "GUILayer"));
    }
};

TEST_F(LegacyGUIScript, AGradientOwnsItsRecordAndFinalisingOneAlreadyFreedIsHarmless)
{
    auto* gradient = NewScriptObject<OrvaneEngine::Gradient>();
    ScriptObject* raised = nullptr;
    // The constructor makes the native record. It is run through the script API, so that a script
    // exception would arrive in raised.
    ScriptApi::RunDefaultConstructor(gradient, &raised);
    ASSERT_EQ(raised, nullptr);
    ASSERT_NE(gradient->m_Ptr, nullptr);

    // Cleanup frees the record and sets the pointer to null. That null is what makes the later
    // finaliser do nothing.
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    // The record is gone: finalising frees nothing and raises nothing.
    gradient->Finalize();
    EXPECT_EQ(gradient->m_Ptr, nullptr);

    // Collected with a record and without one (the address checker sees any
    // second free).
    auto* owning = NewScriptObject<OrvaneEngine::Gradient>();
    ScriptApi::RunDefaultConstructor(owning, &raised);
    ASSERT_NE(owning->m_Ptr, nullptr);
    // With both pointers dropped the collector may finalise the two objects: one still owns its
    // record, the other has none left.
    owning = nullptr;
    gradient = nullptr;
    ScriptApi::CollectGarbage(0);
}

TEST_F(LegacyGUIScript, GradientKeysStoreTheirFields)
{
    const OrvaneEngine::GradientColorKey colour(OrvaneEngine::Color(1.0f, 0.5f, 0.25f, 1.0f), 0.75f);
    // The numbers used here are exact in binary, so the floats can be compared with plain
    // equality.
    EXPECT_EQ(colour.color.g, 0.5f);
    EXPECT_EQ(colour.time, 0.75f);
    const OrvaneEngine::GradientAlphaKey alpha(0.25f, 1.0f);
    EXPECT_EQ(alpha.alpha, 0.25f);
    EXPECT_EQ(alpha.time, 1.0f);
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    // The engine keeps its own table of common classes; its entries must be the very classes the
    // script side uses.
    EXPECT_EQ(common.gradientColorKey, ScriptClassOf<OrvaneEngine::GradientColorKey>());
    EXPECT_EQ(common.gradientAlphaKey, ScriptClassOf<OrvaneEngine::GradientAlphaKey>());
}

TEST_F(LegacyGUIScript, ARebuiltFontTellsTheClassWideListenersThenItsOwnCallback)
{
    auto* native = CreateSceneObject<::Font>(ClassIDs::Font);
    native->Reset();
    auto* font = Script<ScriptFont>(native);
    ASSERT_NE(font, nullptr);
    // Kept in a variable because the same delegate is needed again to take the listener off.
    auto* first = ScriptFont::TextureRebuiltHandler::New(&First);
    auto* second = ScriptFont::TextureRebuiltHandler::New(&Second);
    // Static, so these listeners hear of every font, while the callback set below belongs to this
    // one font.
    ScriptFont::add_textureRebuilt(first);
    ScriptFont::add_textureRebuilt(second);
    font->set_textureRebuildCallback(ScriptFont::TextureRebuildCallback::New(&Own));

    // The engine calls it by the name it looked up at start-up.
    ScriptMethod* invoke = ScriptingManagerInstance().GetCommonClasses().fontInvokeTextureRebuilt;
    ASSERT_NE(invoke, nullptr);
    void* args[] = {font};
    ScriptObject* raised = nullptr;
    // The method is static, hence the null target. The font is an object, so the argument array
    // holds its pointer directly.
    ScriptApi::RuntimeInvoke(invoke, nullptr, args, &raised);
    EXPECT_EQ(raised, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first", "second", "own"}));

    Heard().clear();
    ScriptFont::remove_textureRebuilt(first);
    font->set_textureRebuildCallback(nullptr);
    // One class-wide listener and the font's own callback are gone by now, so a null callback must
    // be skipped and only the second listener heard.
    ScriptFont::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"second"}));

    // A listener of another delegate type does not combine into the event.
    auto* wrongType = reinterpret_cast<ScriptFont::TextureRebuiltHandler*>(
        ScriptFont::TextureRebuildCallback::New(&Own));
    // Takes off the last listener, so the event is empty when the delegate of the wrong type is
    // offered. The reinterpret_cast gets it past the compiler, leaving the check to the runtime.
    ScriptFont::remove_textureRebuilt(second);
    EXPECT_EQ(RaisedBy([&] { ScriptFont::add_textureRebuilt(wrongType); }).rfind("System.InvalidCastException:", 0),
              0u);
    Heard().clear();
    // The refused delegate must not have been stored: raising the event again reaches nobody.
    ScriptFont::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(LegacyGUIScript, FontMembersForwardToTheFont)
{
    auto* native = CreateSceneObject<::Font>(ClassIDs::Font);
    native->Reset();
    BitmapTextFont::Fill(*native);
    // The name is added by hand, so the script array is expected to hold exactly this one entry.
    native->GetFontNames().emplace_back("Race Sans");
    auto* font = Script<ScriptFont>(native);

    EXPECT_EQ(font->get_fontSize(), BitmapTextFont::kSize);
    EXPECT_FALSE(font->get_dynamic());
    EXPECT_TRUE(font->HasCharacter(u'W'));
    // A Chinese character, which the bitmap font does not contain.
    EXPECT_FALSE(font->HasCharacter(u'\u4e00'));
    Array<ScriptString*>* names = font->get_fontNames();
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->Count(), 1);
    EXPECT_EQ(ScriptString::ToUtf8((*names)[0]), "Race Sans");

    OrvaneEngine::CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(u'W', &info));
    EXPECT_EQ(info.index, u'W');
    EXPECT_EQ(info.width, BitmapTextFont::kWideAdvance);
    EXPECT_EQ(info.vert.width, 9.0f);
    EXPECT_EQ(info.uv.x, BitmapTextFont::Uv(u'W').x);
    EXPECT_EQ(info.style, OrvaneEngine::FontStyle::Normal);
    EXPECT_FALSE(info.flipped);
    OrvaneEngine::CharacterInfo untouched;
    // A marker value: a failed lookup must return false and leave the caller's structure as it
    // was.
    untouched.width = -1.0f;
    EXPECT_FALSE(font->GetCharacterInfo(u'\u4e00', &untouched));
    EXPECT_EQ(untouched.width, -1.0f);
}

TEST_F(LegacyGUIScript, ElementsHitTestOverTheWholeScreenAndTheLayerFindsThem)
{
    GUITexture* native = CentredElement();
    GUILayer* layer = CameraLayer();
    layer->Render();
    auto* element = Script<OrvaneEngine::GUITexture>(native);
    auto* scriptLayer = Script<OrvaneEngine::GUILayer>(layer);

    // The middle of the element, which covers x 50 to 150 and y 25 to 75. The z of -3 has no
    // influence on the hit.
    EXPECT_TRUE(element->HitTest(OrvaneEngine::Vector3(100, 50, -3)));
    EXPECT_FALSE(element->HitTest(OrvaneEngine::Vector3(10, 10, 0)));
    // The layer has to return the same script object that already stands for the native element,
    // so the pointers are compared.
    EXPECT_EQ(scriptLayer->HitTest(OrvaneEngine::Vector3(100, 50, 0)), element);
    // Empty screen: no element.
    EXPECT_EQ(scriptLayer->HitTest(OrvaneEngine::Vector3(10, 10, 0)), nullptr);
    EXPECT_EQ(ScriptApi::ClassName(ScriptApi::ObjectClass(element)), std::string("GUITexture"));
}

TEST_F(LegacyGUIScript, TextureAndTextChangesReachTheElements)
{
    GUITexture* native = CentredElement();
    auto* element = Script<OrvaneEngine::GUITexture>(native);
    // The channels all differ, so a mix-up on the way to the engine or back would show.
    element->set_color(OrvaneEngine::Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(native->GetColor().g, 0.5f);
    const OrvaneEngine::Color read = element->get_color();
    EXPECT_EQ(read.b, 0.75f);
    // Null is a valid texture for an element and must arrive as null on the engine's side.
    element->set_texture(nullptr);
    EXPECT_EQ(native->GetTexture(), nullptr);

    GameObject* go = MakeGameObject("readout", false);
    // Setting the text needs no camera or layer, so the element stands alone on its object.
    auto* text = static_cast<GUIText*>(AddComponentByName(*go, "GUIText"));
    Script<OrvaneEngine::GUIText>(text)->set_text(ScriptString::NewUtf8("Lap 2/3"));
    EXPECT_STREQ(text->GetText().c_str(), "Lap 2/3");
}

}  // namespace LegacyGUIScriptTests
