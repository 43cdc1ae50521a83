/*
 * Checks how the GUI state hands out control IDs, filters events per control and moves keyboard
 * focus. StartGUICall makes an owner current and resets tints and flags, GetControlID matches
 * hints against the IDs that owner keeps, and EndGUICall leaves the owner. In a key-down pass the
 * same GetControlID calls also record the owner's first, previous, next and last focusable IDs,
 * which CycleKeyboardFocus reads, so a pass has to come before cycling. The hot control and the ID
 * counter live in a separate control state that outlasts the GUI state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/GUIState.h"

namespace {

// Controls asked for with 1 enter the focus scan; those with 2, or with 0, are passed over.
constexpr int kFocusKeyboard = 1;
constexpr int kFocusPassive = 2;

// A GUI state with the mouse inside its only clip, running the GUI code of
// owners one after the other for a given event.
class GUIStateTest : public ::testing::Test {
protected:
    GUIStateTest()
    {
        GUIInputEvent event;
        event.type = GUIInputEvent::kLayout;
        state.clipState.BeginFrame(event);
    }

    void SetEventType(int64_t type) { state.currentEvent->type = type; }
    // One GUI call of the owner asking for ids with these hints.
    std::vector<int> Pass(OwnerGUIState& owner, const std::vector<int>& hints, int focusType = kFocusKeyboard)
    {
        std::vector<int> ids;
        state.StartGUICall(owner);
        for (int hint : hints)
            ids.push_back(state.GetControlID(hint, focusType));
        state.EndGUICall();
        return ids;
    }
    // The filtered type of an event of this type for the control.
    int64_t TypeFor(int64_t type, int controlID)
    {
        GUIInputEvent event;
        event.type = type;
        return state.GetEventTypeForControl(event, controlID);
    }
    // Makes the mouse lie outside the clip (a clip far from it).
    void MoveMouseOutOfClip()
    {
        // A new event has its mouse at (0, 0), far from the clip at 500. The clip stays pushed for
        // the rest of the test.
        GUIInputEvent event;
        state.clipState.Push(event, Rectf(500, 500, 10, 10), Vector2f(), Vector2f(), false);
        ASSERT_FALSE(state.clipState.IsMouseInClip());
    }

    GUIState state;
};

TEST_F(GUIStateTest, PassesOverTheSameControlsGetTheSameIDs)
{
    OwnerGUIState owner;
    const std::vector<int> first = Pass(owner, {10, 20, 10, 30});
    EXPECT_EQ(first, Pass(owner, {10, 20, 10, 30}));
    SetEventType(GUIInputEvent::kRepaint);
    EXPECT_EQ(first, Pass(owner, {10, 20, 10, 30}));
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_NE(first[i], first[i - 1]);
}

TEST_F(GUIStateTest, AnInsertedControlAndEveryLaterOneGetFreshIDsThenTheOldOnesMatchAgain)
{
    OwnerGUIState owner;
    const std::vector<int> ids = Pass(owner, {1, 2, 3});
    // If hints 1, 2, 3 had IDs 5, 6, 7, this could give 5, 8, 9, 10: hints 2 and 3 are known, but
    // they come after the unmatched 9 and so get fresh IDs too. The owner keeps the old entries,
    // so the original order matches again afterwards.
    const std::vector<int> inserted = Pass(owner, {1, 9, 2, 3});
    EXPECT_EQ(inserted[0], ids[0]);
    for (size_t i = 1; i < inserted.size(); ++i) {
        EXPECT_GT(inserted[i], ids[2]) << i;
        if (i > 1)
            EXPECT_GT(inserted[i], inserted[i - 1]);
    }
    EXPECT_EQ(Pass(owner, {1, 2, 3}), ids);
    EXPECT_EQ(Pass(owner, {1, 9, 2, 3})[1], inserted[1]);
}

TEST_F(GUIStateTest, AUsedEventGivesMinusOneAndOutsideGUICodeTheCounterCounts)
{
    OwnerGUIState owner;
    SetEventType(GUIInputEvent::kUsed);
    EXPECT_EQ(Pass(owner, {1, 2}), (std::vector<int>{-1, -1}));
    EXPECT_TRUE(owner.controlIDs.empty());

    // The event is still kUsed, yet outside a GUI call there is no owner and the counter answers
    // directly: equal hints give next and then next + 1.
    const int next = int(state.controlState->nextControlID);
    EXPECT_EQ(state.GetControlID(1, kFocusKeyboard), next);
    EXPECT_EQ(state.GetControlID(1, kFocusKeyboard, Rectf(0, 0, 5, 5)), next + 1);
}

TEST_F(GUIStateTest, GUICallsStartFromFreshTintsFlagsAndDepth)
{
    OwnerGUIState owner;
    // These values all differ from the ones checked below, so the checks show what StartGUICall
    // resets.
    state.color = state.backgroundColor = state.contentColor = ColorRGBA(0.5f, 0, 0, 1);
    state.enabled = 0;
    state.changed = 1;
    state.depth = 7;
    state.StartGUICall(owner);
    EXPECT_EQ(state.currentObjectState, &owner);
    EXPECT_EQ(state.color.r, 1.0f);
    EXPECT_EQ(state.backgroundColor.g, 1.0f);
    EXPECT_EQ(state.contentColor.b, 1.0f);
    EXPECT_EQ(state.enabled, 1);
    EXPECT_EQ(state.changed, 0);
    EXPECT_EQ(state.depth, 1);
    EXPECT_EQ(state.guiNesting, 1);
    state.EndGUICall();
    EXPECT_EQ(state.currentObjectState, nullptr);
    EXPECT_EQ(state.guiNesting, 0);
}

TEST_F(GUIStateTest, AKeyDownPassRecordsWhereFocusCanMove)
{
    OwnerGUIState owner;
    // Focusable 5, 6, 7, then a passive control.
    state.controlState->nextControlID = 5;
    auto keyDownPass = [&] {
        state.StartGUICall(owner);
        std::vector<int> ids;
        for (int hint : {1, 2, 3})
            ids.push_back(state.GetControlID(hint, kFocusKeyboard));
        ids.push_back(state.GetControlID(4, kFocusPassive));
        state.EndGUICall();
        return ids;
    };
    // This pass comes before the event is a key down and only assigns the IDs. The second one,
    // with 6 focused, records 5 as first and previous and 7 as next and last; the passive 8 is
    // left out.
    ASSERT_EQ(keyDownPass(), (std::vector<int>{5, 6, 7, 8}));
    SetEventType(GUIInputEvent::kKeyDown);
    state.keyboardControl = 6;
    keyDownPass();
    EXPECT_EQ(owner.firstKeyboardControl, 5);
    EXPECT_EQ(owner.previousKeyboardControl, 5);
    EXPECT_EQ(owner.nextKeyboardControl, 7);
    EXPECT_EQ(owner.lastKeyboardControl, 7);
    EXPECT_TRUE(owner.hasKeyboardFocus);

    OwnerGUIState* owners[] = {&owner};
    EXPECT_EQ(state.CycleKeyboardFocus(owners, true), 7u);
    // Cycling moved the focus to 7, while the owner's records still describe 6. The focus is put
    // back so that they agree; backward then gives the recorded previous, 5.
    state.keyboardControl = 6;
    EXPECT_EQ(state.CycleKeyboardFocus(owners, false), 5u);
    EXPECT_EQ(state.keyboardControl, 5u);
}

TEST_F(GUIStateTest, NoScanOutsideKeyDownOrWhileDisabled)
{
    OwnerGUIState owner;
    Pass(owner, {1, 2});
    state.keyboardControl = owner.controlIDs[0].id;
    Pass(owner, {1, 2});
    EXPECT_EQ(owner.firstKeyboardControl, -1);
    SetEventType(GUIInputEvent::kKeyDown);
    // Written out instead of using Pass, because StartGUICall sets enabled to 1 and the flag has
    // to be cleared after it.
    state.StartGUICall(owner);
    state.enabled = 0;
    state.GetControlID(1, kFocusKeyboard);
    state.GetControlID(2, kFocusKeyboard);
    state.EndGUICall();
    EXPECT_EQ(owner.firstKeyboardControl, -1);
    EXPECT_FALSE(owner.hasKeyboardFocus);
}

TEST_F(GUIStateTest, FocusCyclingWalksAcrossOwnersAndWraps)
{
    OwnerGUIState a, b, c;  // b has no focusable control
    Pass(a, {1, 2});
    Pass(b, {1}, kFocusPassive);
    Pass(c, {1, 2});
    const uint32_t a1 = a.controlIDs[0].id, a2 = a.controlIDs[1].id;
    const uint32_t c1 = c.controlIDs[0].id, c2 = c.controlIDs[1].id;
    OwnerGUIState* owners[] = {&a, &b, &c};
    // The records hold only for the control focused during the pass, and cycling changes the
    // focus, so each row needs a new pass.
    auto keyDownPass = [&](uint32_t focused) {
        SetEventType(GUIInputEvent::kKeyDown);
        state.keyboardControl = focused;
        Pass(a, {1, 2});
        Pass(b, {1}, kFocusPassive);
        Pass(c, {1, 2});
    };
    // In the first row, a records nothing after a2 and b has no focusable control, so the search
    // reaches the first one of c.
    const struct {
        uint32_t focused;
        bool forward;
        uint32_t expected;
    } cases[] = {
        {a2, true, c1},   // the last of a: the first of the next owner with one
        {c2, true, a1},   // the last of the last owner: wraps to the first
        {a1, false, c2},  // the first of the first owner: the last of the last
        {c1, false, a2},
        {0, true, a1},    // nothing focused: the first anywhere
        {0, false, c2},
    };
    for (const auto& row : cases) {
        keyDownPass(row.focused);
        EXPECT_EQ(state.CycleKeyboardFocus(owners, row.forward), row.expected)
            << row.focused << (row.forward ? " forward" : " backward");
    }
}

TEST_F(GUIStateTest, WithNothingFocusableFocusGoesToZero)
{
    OwnerGUIState a, b;
    SetEventType(GUIInputEvent::kKeyDown);
    state.keyboardControl = 3;
    Pass(a, {1}, 0);
    Pass(b, {1}, kFocusPassive);
    OwnerGUIState* owners[] = {&a, &b};
    for (bool forward : {true, false}) {
        // Set again because the first round leaves it at 0.
        state.keyboardControl = 3;
        EXPECT_EQ(state.CycleKeyboardFocus(owners, forward), 0u);
        EXPECT_EQ(state.keyboardControl, 0u);
    }
}

TEST_F(GUIStateTest, DisabledGUIIgnoresAllButRepaintLayoutAndUsed)
{
    state.enabled = 0;
    const int64_t passing[] = {GUIInputEvent::kRepaint, GUIInputEvent::kLayout, GUIInputEvent::kUsed};
    for (int64_t type : passing)
        EXPECT_EQ(TypeFor(type, 1), type);
    const int64_t ignored[] = {GUIInputEvent::kMouseDown, GUIInputEvent::kMouseUp, GUIInputEvent::kKeyDown,
                               GUIInputEvent::kScrollWheel, GUIInputEvent::kDragExited, 13};
    for (int64_t type : ignored)
        EXPECT_EQ(TypeFor(type, 1), GUIInputEvent::kIgnore) << type;
    // Being hot gives no exemption while the GUI is disabled.
    state.controlState->hotControl = 1;
    EXPECT_EQ(TypeFor(GUIInputEvent::kMouseDown, 1), GUIInputEvent::kIgnore);
    EXPECT_EQ(TypeFor(GUIInputEvent::kRepaint, 1), GUIInputEvent::kRepaint);
}

TEST_F(GUIStateTest, OutsideTheClipMouseEventsReachOnlyTheHotControl)
{
    MoveMouseOutOfClip();
    const int hot = 4, other = 5, focused = 6;
    state.keyboardControl = focused;
    // No hot control: clicks and drops outside the clip are ignored, the rest pass.
    for (int64_t type : {GUIInputEvent::kMouseDown, GUIInputEvent::kMouseUp, GUIInputEvent::kDragUpdated,
                         GUIInputEvent::kDragPerform})
        EXPECT_EQ(TypeFor(type, other), GUIInputEvent::kIgnore) << type;
    for (int64_t type : {GUIInputEvent::kMouseDrag, GUIInputEvent::kKeyDown, GUIInputEvent::kRepaint})
        EXPECT_EQ(TypeFor(type, other), type) << type;

    state.controlState->hotControl = hot;
    // With a hot control the filter depends on who asks: the hot one gets its drag, mouse up and
    // key down, the focused one gets key downs but no drags, and the other loses drags, key ups
    // and wheel events yet keeps the repaint. It also gets kDragUpdated, which was ignored while
    // nothing was hot.
    const struct {
        int64_t type;
        int control;
        int64_t expected;
    } cases[] = {
        {GUIInputEvent::kMouseDrag, hot, GUIInputEvent::kMouseDrag},
        {GUIInputEvent::kMouseDrag, other, GUIInputEvent::kIgnore},
        {GUIInputEvent::kMouseDrag, focused, GUIInputEvent::kIgnore},
        {GUIInputEvent::kMouseUp, hot, GUIInputEvent::kMouseUp},
        {GUIInputEvent::kKeyDown, focused, GUIInputEvent::kKeyDown},
        {GUIInputEvent::kKeyDown, hot, GUIInputEvent::kKeyDown},
        {GUIInputEvent::kKeyUp, other, GUIInputEvent::kIgnore},
        {GUIInputEvent::kScrollWheel, other, GUIInputEvent::kIgnore},
        {GUIInputEvent::kRepaint, other, GUIInputEvent::kRepaint},
        {GUIInputEvent::kDragUpdated, other, GUIInputEvent::kDragUpdated},
    };
    for (const auto& row : cases)
        EXPECT_EQ(TypeFor(row.type, row.control), row.expected) << row.type << " for " << row.control;
}

TEST_F(GUIStateTest, InsideTheClipEveryControlSeesMouseEventsWhileAnotherIsHot)
{
    // Control 5 is neither hot nor focused, yet both events pass because the mouse is in the clip;
    // outside it the drag would be ignored.
    state.controlState->hotControl = 4;
    EXPECT_TRUE(state.clipState.IsMouseInClip());
    EXPECT_EQ(TypeFor(GUIInputEvent::kMouseDrag, 5), GUIInputEvent::kMouseDrag);
    EXPECT_EQ(TypeFor(GUIInputEvent::kKeyDown, 5), GUIInputEvent::kKeyDown);
}

TEST(GUIStateLifeTest, TheStateLivesBetweenCreateAndDestroyAndTheControlStateOutlivesIt)
{
    // Holds only if each earlier test in the process destroyed the state it created.
    EXPECT_EQ(FindGUIState(), nullptr);
    CreateGUIState();
    GUIState* state = FindGUIState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(&GetGUIState(), state);
    EXPECT_EQ(state->currentEvent->type, GUIInputEvent::kIgnore);
    EXPECT_EQ(state->controlState, &GetGUIControlState());
    // Written through the GUI state but held by the control state, which DestroyGUIState leaves
    // alone.
    state->controlState->hotControl = 3;
    state->controlState->nextControlID = 40;
    DestroyGUIState();
    EXPECT_EQ(FindGUIState(), nullptr);
    CreateGUIState();
    EXPECT_EQ(GetGUIState().controlState->hotControl, 3u);
    // Outside a GUI call the ID is the counter itself, so 40 shows that it was kept.
    EXPECT_EQ(GetGUIState().GetControlID(0, 0), 40);
    DestroyGUIState();
}

}  // namespace
