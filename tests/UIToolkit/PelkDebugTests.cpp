// orvane-test: game-scripts
// The debug overlay's lines (at most 21 kept, Log's joined texts), its
// single object kept across levels, the ray-hit switch and the hovered
// object's path, all without drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/InputManager.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkDebug.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkDebugTests {

namespace OE = OrvaneEngine;
using Pelk::PelkDebug;
using Pelk::UICamera;

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }
// A null string becomes "<null>", so a comparison can tell it from an empty text and a failing
// check can print it.
std::string Utf8(ScriptString* text) { return text == nullptr ? "<null>" : ScriptString::ToUtf8(text); }

// Box reads the value through the address of the by-value parameter, and T alone picks the script
// class. Callers therefore spell T out: Boxed<int32_t>(3) and Boxed<float>(2.5f) make objects of
// two different classes.
template <class T>
ScriptObject* Boxed(T value)
{
    return ScriptRuntime::Get().Box(ScriptClassOf<T>(), &value);
}

// Copies the overlay's lines into plain strings, oldest first, so a test can compare the whole
// list at once.
std::vector<std::string> Lines()
{
    std::vector<std::string> texts;
    Pelk::BufferList<ScriptString*>* lines = PelkDebug::GetLines();
    for (int32_t i = 0; i < lines->size; ++i)
        texts.push_back(Utf8((*lines)[i]));
    return texts;
}

// PelkDebug and UICamera keep their state in statics that outlive a test, so the fixture resets
// them before each test and removes the overlay object after it.
class PelkDebugScene : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        PelkDebug::Clear();
        PelkDebug::showHoverPath = false;
        UICamera::rayHitObject = nullptr;
    }
    void TearDown() override
    {
        // A test that logs nothing may have no overlay, hence the check. The whole object goes,
        // not just the component, and it goes before the base scene is torn down, so the next test
        // starts with a null instance.
        if (OE::Object::op_Implicit(PelkDebug::instance))
            OE::Object::DestroyImmediate(PelkDebug::instance->get_gameObject());
        UICamera::rayHitObject = nullptr;
        Scene::TearDown();
    }
};

TEST_F(PelkDebugScene, TwentyFiveLinesLeaveTheLast21)
{
    for (int i = 0; i < 25; ++i)
        PelkDebug::AddLogText(Text(std::to_string(i).c_str()));
    std::vector<std::string> expected;
    // 25 lines less the 21 kept makes 4 the first survivor: "0" to "3" are dropped and "4" to "24"
    // stay in order.
    for (int i = 4; i < 25; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(Lines(), expected);
    PelkDebug::Clear();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(PelkDebugScene, LogJoinsTheTextsOfItsObjectsAndRefusesANullOne)
{
    // A string, an integer and a float show that each object is turned into its own text before
    // the joining.
    Array<ScriptObject*>* objects = Array<ScriptObject*>::New(3);
    (*objects)[0] = Text("speed");
    (*objects)[1] = Boxed<int32_t>(3);
    (*objects)[2] = Boxed<float>(2.5f);
    PelkDebug::Log(objects);
    EXPECT_EQ(Lines(), std::vector<std::string>{"speed, 3, 2.5"});

    (*objects)[1] = nullptr;
    // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the
    // raised text begins with the exception's name, npos otherwise.
    EXPECT_EQ(RaisedBy([&] { PelkDebug::Log(objects); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(RaisedBy([] { PelkDebug::Log(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
    // Still the one line from the good call: the failed ones added nothing, not even the "speed"
    // that stood before the null entry.
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(PelkDebugScene, TheFirstLineMakesTheSingleOverlayObject)
{
    // Nothing has been logged yet, and neither Clear nor the fixture's resets may create the
    // overlay.
    EXPECT_EQ(PelkDebug::instance, nullptr);
    PelkDebug::AddLogText(Text("one"));
    PelkDebug* made = PelkDebug::instance;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Utf8(made->get_gameObject()->get_name()), PelkDebug::kObjectName);
    PelkDebug::AddLogText(Text("two"));
    PelkDebug::set_debugRaycast(true);
    EXPECT_EQ(PelkDebug::instance, made);
    // Counting the components in the scene also catches a second overlay that the static instance
    // would not reveal.
    EXPECT_EQ(OE::Object::FindObjectsOfType<PelkDebug>()->Length(), 1u);
}

TEST_F(PelkDebugScene, TheRayHitSwitchShowsTheHoveredObjectsPathWithoutLines)
{
    OE::GameObject* top = Root("Menu");
    // The inner call runs first and makes the panel that becomes the button's parent. Both names
    // end in "(Clone)", which the expected path Menu/Panel/Button leaves out.
    OE::GameObject* button = RaceTests::NewObject("Button(Clone)", RaceTests::NewObject("Panel(Clone)", top));
    UICamera::rayHitObject = button;
    // An object is hovered but the switch is still off, so there is no text.
    EXPECT_EQ(PelkDebug::HoverText(), nullptr);

    PelkDebug::set_debugRaycast(true);
    EXPECT_TRUE(PelkDebug::get_debugRaycast());
    EXPECT_NE(PelkDebug::instance, nullptr);
    EXPECT_EQ(Utf8(PelkDebug::HoverText()), std::string(PelkDebug::kRayHitPrefix) + "Menu/Panel/Button");

    UICamera::rayHitObject = nullptr;
    EXPECT_EQ(PelkDebug::HoverText(), nullptr);
    UICamera::rayHitObject = button;
    // rayHitObject still points at the button after this. The text must treat a destroyed object
    // like a missing one instead of reading its name.
    OE::Object::DestroyImmediate(button);
    EXPECT_EQ(PelkDebug::HoverText(), nullptr);

    PelkDebug::set_debugRaycast(false);
    EXPECT_FALSE(PelkDebug::get_debugRaycast());
    EXPECT_EQ(PelkDebug::HoverText(), nullptr);
}

TEST_F(PelkDebugScene, TheEventCameraSwitchesTheRayHitDisplayAtStart)
{
    SetManagerSlot(kInputManagerSlot, CreateSceneObject<InputManager>(ClassIDs::InputManager));
    OE::GameObject* go = Root("Event camera");
    go->AddComponent<OE::Camera>();
    auto* events = RaceTests::Add<UICamera>(go);
    events->debugRaycast = true;
    events->Start();
    EXPECT_TRUE(PelkDebug::get_debugRaycast());
    // A second Start with the flag off shows that Start passes on both values and does not merely
    // switch the display on.
    events->debugRaycast = false;
    events->Start();
    EXPECT_FALSE(PelkDebug::get_debugRaycast());
}

}  // namespace PelkDebugTests
