// orvane-test: engine-api
// The selectable base: its state from pointer and selection events, the
// canvas groups above it, how a tint is asked for, and the navigation search.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Scripts/EngineApi/CanvasRenderer.h"
#include "Scripts/EngineApi/CanvasUI/controls/Selectable.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/CanvasUI/graphics/StateColors.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Time.h"
#include "EngineApi/CanvasUI/controls/ControlsTestSupport.h"

namespace SelectableTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Color;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

// Builds image-backed selectables for the tests. They have zero size by default, so the edge point
// that the navigation search starts from falls on the control's position and the distances can be
// read straight from the places given.
class SelectableControl : public ControlScene {
protected:
    // A selectable with an image as its target graphic, at the place.
    Selectable* Control(const char* name, Vector2f place = Vector2f(0, 0), Vector2f size = Vector2f(0, 0))
    {
        OrvaneEngine::RectTransform* rect = Rect(name, nullptr, size, place);
        // The image must be there before the selectable is added, because the selectable takes its
        // target graphic in Awake.
        Add<Image>(rect);
        return Add<Selectable>(rect);
    }
    // State tints are applied to the canvas renderer, so this is where a fade or an instant tint
    // shows up.
    static Color RendererColor(Selectable* control)
    {
        return control->GetComponent<OrvaneEngine::CanvasRenderer>()->GetColor();
    }
    MoveEventInfo* Move(NavigationDirection direction)
    {
        MoveEventInfo* move = MoveEventInfo::New(events);
        move->set_direction(direction);
        return move;
    }
    // Goes from the script wrapper to the engine object behind it and adds the group there, so the
    // tests set the group's flags directly on the engine component.
    static ::CanvasGroup* Group(OrvaneEngine::RectTransform* rect)
    {
        auto* go = static_cast<::GameObject*>(ScriptApi::WrapperCachedPointer(rect->get_gameObject()));
        return static_cast<::CanvasGroup*>(AddComponentByName(*go, "CanvasGroup"));
    }
    static NavigationSettings Mode(NavigationMode mode)
    {
        NavigationSettings settings;
        settings.set_mode(mode);
        return settings;
    }
};

TEST_F(SelectableControl, APressDraggedOutWhileHeldStaysHighlighted)
{
    Selectable* control = Control("button");
    EXPECT_EQ(control->get_targetGraphic(), control->GetComponent<Image>()) << "Awake takes the own graphic";
    // The second argument becomes the press target. Here it is the control itself, so entering it
    // does not count as a press held elsewhere.
    PointerEventInfo* pointer = Pointer(Vector2(0, 0), control->get_gameObject());
    control->OnPointerEnter(pointer);
    EXPECT_EQ(control->get_visualState(), SelectionState::Highlighted);
    control->OnPointerPress(pointer);
    EXPECT_EQ(control->get_visualState(), SelectionState::Pressed);
    EXPECT_EQ(events->get_selection(), control->get_gameObject()) << "a left press selects";
    // Pressed needs the pointer inside as well as the button held. No release has been sent, and
    // the control also keeps the selection, so it falls back to Highlighted and not to Normal.
    control->OnPointerLeave(pointer);
    EXPECT_EQ(control->get_visualState(), SelectionState::Highlighted);

    // Inside, unpressed, while another object holds the press: normal.
    Selectable* other = Control("other");
    PointerEventInfo* elsewhere = Pointer(Vector2(0, 0), control->get_gameObject());
    other->OnPointerEnter(elsewhere);
    EXPECT_EQ(other->get_visualState(), SelectionState::Normal);
    // The press target was the first control, which kept this one Normal. Once it is cleared, the
    // same enter event highlights it.
    elsewhere->set_pressTarget(nullptr);
    other->OnPointerEnter(elsewhere);
    EXPECT_EQ(other->get_visualState(), SelectionState::Highlighted);
}

TEST_F(SelectableControl, CanvasGroupsAboveDecideInteraction)
{
    // The walk goes from the control upwards. A group that is not interactable refuses, and a
    // group that ignores its parents ends the walk after its own flag has been read. In the third
    // case the near group therefore refuses although it ignores the interactable one above it.
    struct Case {
        bool nearInteractable;  // one level up
        bool nearIgnoresParents;
        bool farInteractable;  // two levels up
        bool expected;
    };
    const Case cases[] = {
        {true, false, false, false},  // a refusing group two levels up disables
        {true, true, false, true},    // an ignoring interactable group stops the walk
        {false, true, true, false},
        {true, false, true, true},
    };
    for (const Case& c : cases)
    {
        OrvaneEngine::RectTransform* far = Rect("far", nullptr, Vector2f(10, 10));
        OrvaneEngine::RectTransform* near = Rect("near", far, Vector2f(10, 10));
        OrvaneEngine::RectTransform* own = Rect("own", near, Vector2f(10, 10));
        auto* farGroup = Group(far);
        auto* nearGroup = Group(near);
        farGroup->SetInteractable(c.farInteractable);
        nearGroup->SetInteractable(c.nearInteractable);
        nearGroup->SetIgnoreParentGroups(c.nearIgnoresParents);
        Add<Image>(own);
        auto* control = Add<Selectable>(own);
        // Called once the flags and the control are in place, so CanInteract is judged on the
        // final setup of the groups.
        control->OnCanvasGroupChanged();
        EXPECT_EQ(control->CanInteract(), c.expected) << c.nearInteractable << c.nearIgnoresParents << c.farInteractable;
        // A refused control is only tinted as disabled. Its visual state does not report this, so
        // code that needs to know must ask CanInteract.
        if (!c.expected)
        {
            Frame(1.0);  // the fade ends
            const Color disabled = control->get_colors().get_disabledColor();
            EXPECT_NEAR(RendererColor(control).a, disabled.a, 1e-6f) << "shown disabled";
            EXPECT_EQ(control->get_visualState(), SelectionState::Normal) << "the state itself stays";
        }
    }
}

TEST_F(SelectableControl, TheTintMultipliesAllFourChannels)
{
    Selectable* control = Control("tinted");
    StateColors colours = control->get_colors();
    colours.set_highlightedColor(Color(0.5f, 0.25f, 0.1f, 0.6f));
    colours.set_tintMultiplier(2.0f);
    control->set_colors(colours);
    // The true asks for the tint at once, so no frame has to pass before the renderer is read.
    control->ApplyVisualState(SelectionState::Highlighted, true);
    const Color asked = RendererColor(control);
    // Each channel is the state colour times 2: 0.5 gives 1, 0.25 gives 0.5, 0.1 gives 0.2. Alpha
    // gives 1.2, which shows that the tint is not capped at 1.
    EXPECT_NEAR(asked.r, 1.0f, 1e-6f);
    EXPECT_NEAR(asked.g, 0.5f, 1e-6f);
    EXPECT_NEAR(asked.b, 0.2f, 1e-6f);
    EXPECT_NEAR(asked.a, 1.2f, 1e-6f);
}

TEST_F(SelectableControl, DisablingAPressedControlTintsItWhiteAtOnce)
{
    Selectable* control = Control("pressed");
    PointerEventInfo* pointer = Pointer(Vector2(0, 0), control->get_gameObject());
    control->OnPointerEnter(pointer);
    control->OnPointerPress(pointer);
    Frame(1.0);  // the fade to the pressed colour ends
    EXPECT_NEAR(RendererColor(control).r, 200.0f / 255.0f, 1e-3f);
    // No frame runs between this and the read below, so the white must be set without a fade.
    // Disabling also drops the held press.
    control->set_enabled(false);
    const Color now = RendererColor(control);
    EXPECT_EQ(now.r, 1.0f);
    EXPECT_EQ(now.a, 1.0f);
    EXPECT_FALSE(control->IsHeldDown());
    // The press is gone by now. Highlighted comes from the selection that the left press made
    // earlier.
    control->set_enabled(true);
    EXPECT_EQ(control->get_visualState(), SelectionState::Highlighted) << "it still has the selection";
}

TEST_F(SelectableControl, TheSearchScoresCosineOverDistance)
{
    // The score is the offset's dot product with the direction over its squared length: 70.71 /
    // 10000 = 0.00707 for the diagonal and 150 / 22500 = 0.00667 for the one ahead. The highest
    // score wins.
    Selectable* own = Control("own");
    // At 45 degrees and 100 away against straight ahead at 150: 0.00707 beats 0.00667.
    Selectable* diagonal = Control("diagonal", Vector2f(70.710678f, 70.710678f));
    Selectable* ahead = Control("ahead", Vector2f(150, 0));
    EXPECT_EQ(own->FindRightNeighbour(), diagonal);
    diagonal->set_interactable(false);
    EXPECT_EQ(own->FindRightNeighbour(), ahead) << "a non-interactable candidate is skipped";
    ahead->set_navigation(Mode(NavigationMode::None));
    EXPECT_EQ(own->FindRightNeighbour(), nullptr) << "so is one that cannot be navigated to";

    // Level with the edge point (dot 0) is never chosen; behind neither.
    Selectable* level = Control("level", Vector2f(0, 100));
    Control("behind", Vector2f(-100, 0));
    EXPECT_EQ(own->FindRightNeighbour(), nullptr);
    EXPECT_EQ(own->FindUpNeighbour(), level);
}

TEST_F(SelectableControl, TheSearchStartsAtTheEdgeAndTurnsWithTheControl)
{
    // A 100-wide control: the edge point is 50 to the right, so a candidate
    // at x 40 lies behind it.
    Selectable* own = Control("own", Vector2f(0, 0), Vector2f(100, 20));
    // Measured from the edge point the offset is 40 - 50 = -10, so it counts as behind although
    // its centre lies to the right of the control's centre.
    Control("inside", Vector2f(40, 0));
    EXPECT_EQ(own->FindRightNeighbour(), nullptr);
    Selectable* above = Control("above", Vector2f(0, 200));
    // A quarter turn about z carries the control's right to the world's up. The right edge point
    // becomes (0, 50), with the candidate at y 200 ahead of it. Left now points down, where
    // nothing lies.
    own->get_transform()->set_rotation(OrvaneEngine::Quaternion::AngleAxis(90.0f, Vector3(0, 0, 1)));
    EXPECT_EQ(own->FindLeftNeighbour(), nullptr);
    EXPECT_EQ(own->FindRightNeighbour(), above) << "its right is the world's up";
    // Without a rect there is no edge to find, and the result is the zero vector.
    EXPECT_EQ(Selectable::EdgePointTowards(nullptr, Vector2(1, 0)), Vector3(0, 0, 0));
}

TEST_F(SelectableControl, ModesLimitWhereAMoveGoes)
{
    Selectable* own = Control("own");
    Selectable* left = Control("left", Vector2f(-100, 0));
    Selectable* up = Control("up", Vector2f(0, 100));
    // The control must hold the selection first, or the check that a move keeps it would have
    // nothing to compare.
    events->SelectObject(own->get_gameObject());

    own->set_navigation(Mode(NavigationMode::Vertical));
    // A candidate does lie to the left, but Vertical mode answers null for left and right without
    // using it.
    EXPECT_EQ(own->FindLeftNeighbour(), nullptr);
    EXPECT_EQ(own->FindRightNeighbour(), nullptr);
    EXPECT_EQ(own->FindUpNeighbour(), up);

    NavigationSettings explicitOnly = Mode(NavigationMode::Explicit);
    // The up neighbour is deliberately the control on the left. A search by position would pick
    // the one above, so landing here proves that the explicit link was used.
    explicitOnly.set_selectOnUp(left);
    own->set_navigation(explicitOnly);
    // No left neighbour is set, and Explicit mode does not fall back to a search, although a
    // control lies in that direction.
    own->OnNavigate(Move(NavigationDirection::Left));
    EXPECT_EQ(events->get_selection(), own->get_gameObject()) << "a null explicit neighbour keeps the selection";
    own->OnNavigate(Move(NavigationDirection::Up));
    EXPECT_EQ(events->get_selection(), left->get_gameObject());
    // The visual states follow the selection: the control that gained it is highlighted and the
    // one that lost it returns to normal, with no pointer involved.
    EXPECT_EQ(left->get_visualState(), SelectionState::Highlighted);
    EXPECT_EQ(own->get_visualState(), SelectionState::Normal);
}

}  // namespace SelectableTests
