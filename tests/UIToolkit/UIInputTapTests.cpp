// orvane-test: game-scripts
// orvane-test: own-program (the process's one keyboard controller)
// The input field behind the event camera: a recorded tap selects it and
// the on-screen keyboard types into it, a tap while editing puts the caret
// under the finger, and Tab moves the selection to the tab target through
// the key navigation the field added.
#include <gtest/gtest.h>

#include <string>

#include "Platform/System/ApplicationFolders.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Platform/UIKit/SystemKeyboard.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UIInput.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "TemporaryFolder.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/UICameraTestScene.h"

namespace UIInputTapTests {

namespace OE = OrvaneEngine;
using OE::KeyCode;
using Pelk::UICamera;
using Pelk::UIInput;
using Pelk::UILabel;

std::string Utf8(ScriptString* s) { return s == nullptr ? "<null>" : ScriptString::ToUtf8(s); }
ScriptString* Text(const char* s) { return ScriptString::NewUtf8(s); }

int& Submits()
{
    static int submits = 0;
    return submits;
}
void CountSubmit() { ++Submits(); }

class TappedField : public UICameraTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        SetCurrentGfxDevice(&device);
        SetDocumentsFolder(CoreString(prefsFolder.Path().c_str()));
        KeyboardDelegate::SetMainView(&keyboardView);
        Submits() = 0;
        font = PelkTestFont::MaterialFont(Root("Font"));
    }
    void TearDown() override
    {
        UICamera::SetSelectedObject(nullptr);
        KeyboardHide();
        Turns();
        KeyboardDelegate::SetMainView(nullptr);
        UIInput::focused = nullptr;
        UIInput::keyboard = nullptr;
        UIInput::waitingForKeyboard = false;
        UIInput::drawOffset = 0;
        OE::PlayerPrefs::DeleteAll();
        Scene::TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    static void Turns()
    {
        MainApplication().RunTurn();
        MainApplication().RunTurn();
    }

    // A field on a 100 × 40 button at the screen point: its label starts at
    // the button's middle (pivot left) and is 100 pixels wide.
    UIInput* Field(const char* name, float x, float y)
    {
        OE::GameObject* go = Button(name, x, y, 100, 40, 0, Panel());
        auto* label = go->AddComponent<UILabel>();
        label->SetPivotRaw(Pelk::PivotPoint::Left);
        label->SetSize(100, 20);
        label->set_bitmapFont(font);
        label->set_lineLimit(1);
        label->set_text(Text("Name"));
        auto* field = go->AddComponent<UIInput>();
        field->textLabel = label;
        Pelk::EventDelegate::Add(field->submitCallbacks, Pelk::EventDelegate::Handler::New(&CountSubmit));
        return field;
    }
    // A panel at one world unit per pixel for the fields (without one a
    // widget would find an interface root of its own, scaled to the screen).
    OE::GameObject* Panel()
    {
        if (panel == nullptr) {
            panel = Root("Panel");
            panel->AddComponent<Pelk::UIPanel>();
        }
        return panel;
    }
    // The screen point x label pixels right of the field's origin.
    OE::Vector2 At(UIInput* field, float x)
    {
        const OE::Vector3 world = field->get_transform()->TransformPoint(OE::Vector3(x, 0.0f, 0.0f));
        const OE::Vector3 screen = camera->WorldToScreenPoint(world);
        return OE::Vector2(screen.x, screen.y);
    }
    void TapAt(UIInput* field, float x)
    {
        const OE::Vector2 p = At(field, x);
        Tap(p.x, p.y);
    }
    // The frame after the selection opens the keyboard; the platform shows it.
    void KeyboardUp()
    {
        Frame();
        Turns();
        Frame();
    }

    GfxDeviceNull device{GfxRenderer::None};
    TemporaryFolder prefsFolder;
    PlainView keyboardView{{{0, 0}, {320, 480}}};
    Pelk::UIFont* font = nullptr;
    OE::GameObject* panel = nullptr;
};

TEST_F(TappedField, ATapSelectsTheFieldAndTheKeyboardTypesIntoIt)
{
    UIInput* field = Field("Field", 200, 150);
    field->prefsKey = Text("name");
    Frame();
    TapAt(field, 17.0f);
    EXPECT_EQ(UICamera::selectedObject, field->get_gameObject());
    EXPECT_TRUE(UICamera::inputFieldFocused);
    EXPECT_TRUE(field->get_isSelected());
    KeyboardUp();
    ASSERT_NE(UIInput::keyboard, nullptr);

    ASSERT_TRUE(TheSystemKeyboard().Type("Zed"));
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "Zed");
    EXPECT_FALSE(OE::PlayerPrefs::HasKey(Text("name"))) << "stored on submit, not while typing";
    ASSERT_TRUE(TheSystemKeyboard().TapDone());
    Frame();
    EXPECT_EQ(Submits(), 1);
    EXPECT_FALSE(field->get_isSelected());
    EXPECT_EQ(UICamera::selectedObject, nullptr);
    EXPECT_EQ(Utf8(OE::PlayerPrefs::GetString(Text("name"))), "Zed");
    EXPECT_EQ(Utf8(field->textLabel->get_text()), "Zed");
}

TEST_F(TappedField, ATapWhileEditingPutsTheCaretUnderTheFinger)
{
    UIInput* field = Field("Field", 200, 150);
    field->hideSystemField = true;
    field->selectAllOnFocus = false;
    field->set_value(Text("abcdef"));
    Frame();
    TapAt(field, 17.0f);
    KeyboardUp();
    EXPECT_EQ(field->get_caretIndex(), 6);
    // Letters are 8 pixels wide from the label's left edge.
    TapAt(field, 33.0f);
    EXPECT_EQ(field->get_caretIndex(), 4);
    EXPECT_EQ(field->get_selectionStartIndex(), 4);
    EXPECT_TRUE(field->get_isSelected()) << "the field stays selected";
    ASSERT_TRUE(TheSystemKeyboard().Type("X"));
    Frame();
    EXPECT_EQ(Utf8(field->get_value()), "abcdXef");
}

TEST_F(TappedField, TabMovesTheSelectionToTheTabTarget)
{
    UIInput* first = Field("First", 200, 200);
    UIInput* second = Field("Second", 200, 100);
    first->tabTarget = second->get_gameObject();
    Frame();
    TapAt(first, 17.0f);
    KeyboardUp();
    ASSERT_TRUE(first->get_isSelected());
    Key(KeyCode::Tab, true);
    Frame();
    Key(KeyCode::Tab, false);
    EXPECT_EQ(UICamera::selectedObject, second->get_gameObject());
    EXPECT_FALSE(first->get_isSelected());
    EXPECT_TRUE(second->get_isSelected());
    EXPECT_EQ(Submits(), 0) << "moving on submits nothing";
}

}  // namespace UIInputTapTests
