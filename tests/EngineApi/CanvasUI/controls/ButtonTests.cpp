// orvane-test: engine-api
// The button: what presses it, the pressed look a submit leaves for the
// fade time, and the click event's former field name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "ScriptRuntime/ScriptClass.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/CanvasUI/controls/Button.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/DelegateCall.h"
#include "Scripts/EngineApi/EventAction.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "EngineApi/CanvasUI/controls/ControlsTestSupport.h"

namespace ButtonTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Color;
using OrvaneEngine::Vector2;

// The listener is a plain function pointer with nowhere to keep state, so the count sits in a
// function-local static. It outlives a test, and SetUp has to set it back to 0.
int& Clicks()
{
    static int clicks = 0;
    return clicks;
}
void CountClick() { ++Clicks(); }

class ButtonControl : public ControlScene {
protected:
    void SetUp() override
    {
        // The base comes first: it starts the script bindings, makes the event system and advances
        // past the two frames that measure no time. The rect and the components below are added
        // after that.
        ControlScene::SetUp();
        Clicks() = 0;
        rect = Rect("button", nullptr, Vector2f(40, 20));
        Add<Image>(rect);
        button = Add<Button>(rect);
        // A run-time listener: the parameterless event's calls are its own.
        button->get_onClick()->AddListenerCall(
            OrvaneEngine::DelegateCall<>::New(OrvaneEngine::EventAction<>::New(&CountClick)));
    }
    // Reads the tint on the renderer rather than the button's own colour settings, so a test sees
    // how far a fade has come.
    Color Tint() { return button->GetComponent<OrvaneEngine::CanvasRenderer>()->GetColor(); }
    // Compares red and alpha within 1e-4, because a faded value need not be bit-equal to its
    // target. Green and blue are not compared.
    static void ExpectColor(Color actual, Color expected, const char* when)
    {
        EXPECT_NEAR(actual.r, expected.r, 1e-4f) << when;
        EXPECT_NEAR(actual.a, expected.a, 1e-4f) << when;
    }

    OrvaneEngine::RectTransform* rect = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonControl, OnlyALeftClickOnAnInteractableButtonClicks)
{
    // One record serves every click and the count runs on: 0 after right and middle, 1 after left.
    // The last click is still a left one, so the interactable flag alone holds it back.
    PointerEventInfo* click = Pointer(Vector2(0, 0));
    click->set_sourceButton(PointerButton::Right);
    button->OnPointerClick(click);
    click->set_sourceButton(PointerButton::Middle);
    button->OnPointerClick(click);
    EXPECT_EQ(Clicks(), 0);
    click->set_sourceButton(PointerButton::Left);
    button->OnPointerClick(click);
    EXPECT_EQ(Clicks(), 1);
    button->set_interactable(false);
    button->OnPointerClick(click);
    EXPECT_EQ(Clicks(), 1) << "not when not interactable";
}

TEST_F(ButtonControl, ASubmitLooksPressedForTheFadeTime)
{
    // The tints fade over the same second: the pressed one is reached once
    // a second passed, while the button still waits.
    StateColors colors = button->get_colors();
    colors.set_fadeDuration(1.0f);
    button->set_colors(colors);
    Frame(0.01);
    // The click is counted before another frame runs, so a submit sends it at once and not when
    // the pressed look ends.
    button->OnSubmit(events->get_sharedEventData());
    EXPECT_EQ(Clicks(), 1);
    Frame(0.5);
    Frame(0.5);
    ExpectColor(Tint(), colors.get_pressedColor(), "pressed until the fade time passed");
    // The two frames before add up to the fade second. This one gives the wait room to end, and
    // the full second after it covers the fade back to normal.
    Frame(0.5);
    Frame(1.0);
    ExpectColor(Tint(), colors.get_normalColor(), "then back to the current state");
}

TEST_F(ButtonControl, WithNoFadeTimeTheFirstStepReturns)
{
    StateColors colors = button->get_colors();
    colors.set_fadeDuration(0.0f);
    button->set_colors(colors);
    button->OnSubmit(events->get_sharedEventData());
    EXPECT_EQ(Clicks(), 1);
    Frame(0.05);
    ExpectColor(Tint(), colors.get_normalColor(), "the pressed look was replaced at once");
}

TEST_F(ButtonControl, ASubmitUnderAGroupForbiddingInteractionDoesNothing)
{
    // The group is added to the native object behind the script wrapper. The test then calls
    // OnCanvasGroupChanged itself, so the button takes in the group's new flag before the tint is
    // read.
    auto* go = static_cast<::GameObject*>(ScriptApi::WrapperCachedPointer(rect->get_gameObject()));
    auto* group = static_cast<::CanvasGroup*>(AddComponentByName(*go, "CanvasGroup"));
    group->SetInteractable(false);
    button->OnCanvasGroupChanged();
    Frame(1.0);
    const Color disabled = button->get_colors().get_disabledColor();
    ExpectColor(Tint(), disabled, "shows disabled");
    button->OnSubmit(events->get_sharedEventData());
    // A short and a long frame after the refused submit: a pressed tint or a late return to normal
    // would have had time to show in the final comparison.
    Frame(0.05);
    Frame(1.0);
    EXPECT_EQ(Clicks(), 0);
    ExpectColor(Tint(), disabled, "no pressed look and no coroutine turning it back");
}

TEST_F(ButtonControl, TheClickEventLoadsFromItsFormerName)
{
    ScriptField* field = ScriptClassOf<Button*>()->FieldByName("m_OnClick");
    ASSERT_NE(field, nullptr);
    using Former = OrvaneEngine::Serialization::FormerlySerializedAsAttribute;
    ScriptArray* attributes = ScriptRuntime::Get().NewAttributeArray(field->Attributes());
    std::vector<std::string> names;
    for (uintptr_t i = 0; i < attributes->Length(); ++i)
    {
        // The array's data is a run of object pointers, hence the cast. The exact class is
        // compared before the downcast, so other attributes on the field are passed over.
        auto* attribute = reinterpret_cast<ScriptObject**>(attributes->Data())[i];
        if (attribute->GetClass() == ScriptClassOf<Former*>())
            names.push_back(ScriptString::ToUtf8(static_cast<Former*>(attribute)->get_oldName()));
    }
    // Comparing whole vectors also fails on a second former name or on none.
    EXPECT_EQ(names, std::vector<std::string>{"onClick"});
}

}  // namespace ButtonTests
