// orvane-test: engine-api
// The input modules: the shared helpers of the module base (move
// classification, hover walks, the first usable hit, the drag step), then
// the standalone and touch modules over a real camera, physics scene, the
// input manager and the headless touch source.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "EngineApi/CanvasUI/events/InputFrameSupport.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/InputManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PhysicsRaycaster.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/StandaloneInputModule.h"
#include "Scripts/EngineApi/CanvasUI/events/TouchInputModule.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Input.h"

namespace InputModulesTests {

namespace OE = OrvaneEngine;
using namespace OrvaneEngine::CanvasUI;

// What receivers heard, in order: "<object> <event>".
std::vector<std::string>& Heard()
{
    // One list for the whole process, made on first use and shared by all the receiver classes
    // here. It outlives a test, so SetUp clears it, and Frame clears it again before the frame it
    // reports on.
    static std::vector<std::string> heard;
    return heard;
}
// Click streaks in the order Recorder heard them. Frame leaves this list alone, unlike Heard(), so
// a test can compare the streaks of several frames at its end; SetUp empties it between tests.
std::vector<int32_t>& Streaks()
{
    static std::vector<int32_t> streaks;
    return streaks;
}

// Hears every pointer, drag and selection event; consumes the SelectedTick
// record when told to.
struct Recorder : OE::ScriptBehaviour {
    // When true, OnSelectedTick consumes the record, after which the standalone module sends the
    // selection no navigate, submit or cancel in that frame.
    bool consumesTick;
    // The line starts with the object's own name, so the strings a test expects depend on the
    // names it gave to Box or Node.
    void Note(const char* event)
    {
        Heard().push_back(ScriptString::ToUtf8(get_gameObject()->get_name()) + " " + event);
    }
    void OnPointerEnter(PointerEventInfo*) { Note("Enter"); }
    void OnPointerLeave(PointerEventInfo*) { Note("Leave"); }
    void OnPointerPress(PointerEventInfo*) { Note("Press"); }
    void OnPointerRelease(PointerEventInfo*) { Note("Release"); }
    void OnPointerClick(PointerEventInfo* eventData)
    {
        Note("Click");
        Streaks().push_back(eventData->get_clickStreak());
    }
    void OnDragPrepare(PointerEventInfo*) { Note("DragPrepare"); }
    void OnDragStart(PointerEventInfo*) { Note("DragStart"); }
    void OnDragMove(PointerEventInfo*) { Note("DragMove"); }
    void OnDragEnd(PointerEventInfo*) { Note("DragEnd"); }
    void OnDragDrop(PointerEventInfo*) { Note("DragDrop"); }
    // Notes nothing, so the lines expected of a frame with a selected Recorder hold no entry for
    // the tick.
    void OnSelectedTick(UIEventData* eventData)
    {
        if (consumesTick)
            eventData->Consume();
    }
    void OnSelected(UIEventData*) { Note("Selected"); }
    void OnDeselected(UIEventData*) { Note("Deselected"); }
    void OnNavigate(MoveEventInfo* eventData)
    {
        // Indexed by the integer value of NavigationDirection, so the order must follow that enum:
        // Left is 0 and None is 4. A value past None would read beyond the array.
        static const char* const kDirections[] = {"Left", "Up", "Right", "Down", "None"};
        // The joined string is a temporary that lives to the end of this statement. That is long
        // enough, because Note copies the text into Heard() before it returns.
        Note((std::string("Navigate ") + kDirections[static_cast<int>(eventData->get_direction())]).c_str());
    }
    void OnSubmit(UIEventData*) { Note("Submit"); }
    void OnCancel(UIEventData*) { Note("Cancel"); }
};

// Hears only the hover events.
struct HoverRecorder : OE::ScriptBehaviour {
    void Note(const char* event)
    {
        Heard().push_back(ScriptString::ToUtf8(get_gameObject()->get_name()) + " " + event);
    }
    void OnPointerEnter(PointerEventInfo*) { Note("Enter"); }
    void OnPointerLeave(PointerEventInfo*) { Note("Leave"); }
};

// A button: hears presses and clicks, does not drag.
struct Presser : OE::ScriptBehaviour {
    void Note(const char* event)
    {
        Heard().push_back(ScriptString::ToUtf8(get_gameObject()->get_name()) + " " + event);
    }
    // With no enter, leave or drag methods on this class, those events can go to an ancestor
    // instead. The touch tests use that: a panel hears Enter for its button, and a list takes the
    // drag begun on its item.
    void OnPointerPress(PointerEventInfo*) { Note("Press"); }
    void OnPointerRelease(PointerEventInfo*) { Note("Release"); }
    void OnPointerClick(PointerEventInfo*) { Note("Click"); }
};

// A scrolling panel: hears the drag events only.
struct Dragger : OE::ScriptBehaviour {
    void Note(const char* event)
    {
        Heard().push_back(ScriptString::ToUtf8(get_gameObject()->get_name()) + " " + event);
    }
    void OnDragPrepare(PointerEventInfo*) { Note("DragPrepare"); }
    void OnDragStart(PointerEventInfo*) { Note("DragStart"); }
    void OnDragMove(PointerEventInfo*) { Note("DragMove"); }
    void OnDragEnd(PointerEventInfo*) { Note("DragEnd"); }
    void OnDragDrop(PointerEventInfo*) { Note("DragDrop"); }
};

}  // namespace InputModulesTests

// In these registrations a handler appears twice, as the interface it answers (IMPLEMENTS) and as
// the method itself (METHOD). A handler added to one of the structs needs both entries.
ORVANE_SCRIPT_CLASS(InputModulesTests::Presser, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerPressReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerReleaseReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerClickReceiver), METHOD(OnPointerPress),
                    METHOD(OnPointerRelease), METHOD(OnPointerClick));
ORVANE_SCRIPT_CLASS(InputModulesTests::Dragger, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragPrepareReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragStartReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragMoveReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragEndReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragDropReceiver), METHOD(OnDragPrepare), METHOD(OnDragStart),
                    METHOD(OnDragMove), METHOD(OnDragEnd), METHOD(OnDragDrop));
// Besides the handler pairs, consumesTick is listed as a field. Note is left out because it is a
// plain helper, called from the handlers in C++.
ORVANE_SCRIPT_CLASS(
    InputModulesTests::Recorder, OrvaneEngine::ScriptBehaviour,
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerEnterReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerLeaveReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerPressReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerReleaseReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerClickReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragPrepareReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragStartReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragMoveReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragEndReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragDropReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::ISelectedTickReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::ISelectedReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDeselectedReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::INavigateReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::ISubmitReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::ICancelReceiver),
    FIELD(consumesTick), METHOD(OnPointerEnter), METHOD(OnPointerLeave), METHOD(OnPointerPress),
    METHOD(OnPointerRelease), METHOD(OnPointerClick), METHOD(OnDragPrepare), METHOD(OnDragStart), METHOD(OnDragMove),
    METHOD(OnDragEnd), METHOD(OnDragDrop), METHOD(OnSelectedTick), METHOD(OnSelected), METHOD(OnDeselected),
    METHOD(OnNavigate), METHOD(OnSubmit), METHOD(OnCancel));
ORVANE_SCRIPT_CLASS(InputModulesTests::HoverRecorder, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerEnterReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerLeaveReceiver), METHOD(OnPointerEnter),
                    METHOD(OnPointerLeave));

namespace InputModulesTests {

using Lines = std::vector<std::string>;

using InputFrameSupport::kHeight;
using InputFrameSupport::kWidth;
using InputFrameSupport::Node;

// An orthographic camera with a physics raycaster over the screen, and an
// event system with the module under test on its own object.
class InputModuleScene : public testing::Test {
protected:
    // The world has to start first, since the nodes and components made below need the script
    // runtime and the managers. The two lists are cleared because they still hold what the
    // previous test left.
    void SetUp() override
    {
        world.Start();
        Heard().clear();
        Streaks().clear();
        // The eye stands at z = -100 with no rotation and the boxes lie at z = 0, so they are 100
        // units deep, between the clip planes at 0.3 and 1000.
        InputFrameSupport::CameraAt("Eye", OE::Vector3(0, 0, -100), true)
            ->get_gameObject()
            ->AddComponent(TypeOf<PhysicsRaycaster>());
        // AddModule puts modules on this same object. The system is kept in a member because
        // world.Frame calls its Update directly.
        systemObject = Node("EventSystem");
        system = static_cast<EventSystem*>(systemObject->AddComponent(TypeOf<EventSystem>()));
        // Taken after world.Start(), which creates the input manager; until then world.input is
        // null.
        input = world.input;
    }
    void TearDown() override { world.Stop(); }

    template <class T>
    T* AddModule()
    {
        return static_cast<T*>(systemObject->AddComponent(TypeOf<T>()));
    }

    // A box of w × h pixels centred on the screen point, with a receiver of
    // the class given.
    template <class R = Recorder>
    static OE::GameObject* Box(const char* name, float x, float y, OE::GameObject* parent = nullptr, float w = 60,
                               float h = 40)
    {
        OE::GameObject* go = Node(name, parent);
        // The collider is added to the native object behind the script wrapper. The cast gives
        // null if the component is not a BoxCollider, and the next line relies on it being one.
        auto* box = dynamic_cast<BoxCollider*>(AddComponentByName(*InputFrameSupport::NativeOf(go), "BoxCollider"));
        box->SetSize(Vector3f(w, h, 1));
        // The world origin is the centre of the screen, so half the screen is taken off: the point
        // (100, 100) becomes (100 - 200, 100 - 150) = (-100, -50). With the default size that box
        // covers x 70 to 130 and y 80 to 120 in pixels. The position is set after the parent, so a
        // child is placed by its screen point and not relative to its parent.
        go->get_transform()->set_position(OE::Vector3(x - kWidth / 2, y - kHeight / 2, 0));
        go->AddComponent(TypeOf<R>());
        return go;
    }

    // One frame and what receivers heard in it.
    Lines Frame(const std::vector<HeadlessInputSource::Touch>& touches = {}, double seconds = 1.0 / 60.0)
    {
        // Clearing first drops whatever was heard between frames, for example from a SelectObject
        // call in the test. The result is a copy, so a later frame does not change lines already
        // returned.
        Heard().clear();
        world.Frame(system, touches, seconds);
        return Heard();
    }
    // Takes effect in the next frame and lasts: a key set down stays held over the following
    // frames until it is set up. Down and up before the same frame give that frame both a press
    // and a release.
    void Key(OE::KeyCode key, bool down) { input->SetKeyState(static_cast<int32_t>(key), down); }
    // The mouse at the screen point for the coming frame.
    void MouseAt(float x, float y) { input->SetMousePosition(Vector2f(x, y)); }

    InputFrameSupport::InputWorld world;
    InputManager* input = nullptr;
    OE::GameObject* systemObject = nullptr;
    EventSystem* system = nullptr;
};

// ---- Module base ----

using CanvasInputModuleHelpers = InputModuleScene;

TEST_F(CanvasInputModuleHelpers, ClassifyMoveUsesTheDeadZoneThenTheLargerComponent)
{
    // The length of the move is weighed against a default dead zone of 0.6, in squares: (0.5,
    // -0.5) gives 0.5 and (0.7, 0.2) gives 0.53, both above 0.36, so they get a direction.
    const std::tuple<float, float, NavigationDirection> cases[] = {
        {0.4f, 0.4f, NavigationDirection::None},   // 0.32 < 0.36
        {0.5f, -0.5f, NavigationDirection::Down},  // equal sizes go vertical
        {-0.7f, 0.2f, NavigationDirection::Left}, {0.7f, 0.2f, NavigationDirection::Right},
        {0.0f, 0.6f, NavigationDirection::Up},  // on the dead zone's edge
        {0.0f, 0.0f, NavigationDirection::None},
    };
    for (const auto& [x, y, expected] : cases)
        EXPECT_EQ(InputModuleBase::ClassifyMove(x, y), expected) << x << ", " << y;
    // With a dead zone of 0.5 the limit falls to 0.25, so the same move with its 0.32 now counts,
    // and equal components again go vertical.
    EXPECT_EQ(InputModuleBase::ClassifyMove(0.4f, 0.4f, 0.5f), NavigationDirection::Up);
}

TEST_F(CanvasInputModuleHelpers, HoverLeavesAndEntersBelowTheCommonAncestorInnermostFirst)
{
    OE::GameObject* root = Node("root");
    OE::GameObject* parent = Node("parent", root);
    OE::GameObject* child = Node("child", parent);
    OE::GameObject* sibling = Node("sibling", parent);
    for (OE::GameObject* go : {root, parent, child, sibling})
        go->AddComponent(TypeOf<HoverRecorder>());
    // One record runs through all the steps, so each step starts from the hover target the step
    // before it left behind. Reordering the steps changes what they should hear.
    PointerEventInfo* record = PointerEventInfo::New(system);

    // Going from child to sibling, the common ancestor is parent, so neither parent nor root hears
    // anything. Moving up from sibling to parent gives just the one Leave, because parent was
    // already entered. A null target leaves the whole remaining chain.
    const std::tuple<OE::GameObject*, Lines> steps[] = {
        {child, {"child Enter", "parent Enter", "root Enter"}},
        {sibling, {"child Leave", "sibling Enter"}},
        {sibling, {}},
        {parent, {"sibling Leave"}},
        {nullptr, {"parent Leave", "root Leave"}},
    };
    for (const auto& [target, expected] : steps)
    {
        Heard().clear();
        InputModuleBase::UpdateHover(record, target);
        EXPECT_EQ(Heard(), expected);
        EXPECT_EQ(record->get_hoverTarget(), target);
    }
    // The ancestor is the nearest shared one, parent and not root. Objects in separate trees have
    // none, and a null argument gives null as well.
    EXPECT_EQ(InputModuleBase::FindCommonAncestor(child, sibling), parent);
    EXPECT_EQ(InputModuleBase::FindCommonAncestor(child, Node("elsewhere")), nullptr);
    EXPECT_EQ(InputModuleBase::FindCommonAncestor(nullptr, child), nullptr);
}

TEST_F(CanvasInputModuleHelpers, FirstValidHitSkipsDestroyedObjects)
{
    OE::GameObject* gone = Node("gone");
    OE::GameObject* kept = Node("kept");
    auto* hits = NewScriptObject<InputModuleBase::HitList>();
    UIRaycastHit first;
    first.m_HitObject = gone;
    first.distance = 1;
    UIRaycastHit second;
    second.m_HitObject = kept;
    second.distance = 2;
    hits->Add(first);
    hits->Add(second);
    // Destroyed after it went into the list, so the first entry still refers to an object that no
    // longer exists. That is the state an object leaves when it is destroyed between the cast and
    // the use of its hits.
    OE::Object::DestroyImmediate(gone);

    EXPECT_EQ(InputModuleBase::FirstValidHit(hits).m_HitObject, kept);
    EXPECT_EQ(InputModuleBase::FirstValidHit(hits).distance, 2.0f);
    // A null list and an empty one both give a default hit, with no object and distance 0, so
    // callers check the object and not the list.
    EXPECT_EQ(InputModuleBase::FirstValidHit(nullptr).m_HitObject, nullptr);
    EXPECT_EQ(InputModuleBase::FirstValidHit(NewScriptObject<InputModuleBase::HitList>()).distance, 0.0f);
}

TEST_F(CanvasInputModuleHelpers, TheMoveRecordIsReusedWithTheNewValuesAndNotConsumed)
{
    auto* module = AddModule<TouchInputModule>();
    MoveEventInfo* first = module->GetMoveEventData(1, 0, 0.6f);
    // Consumed on purpose before the second request: if the flag survived the reuse, the next move
    // would arrive already used up.
    first->Consume();
    MoveEventInfo* second = module->GetMoveEventData(0, -1, 0.6f);
    // Both pointers name the same record, so a caller that holds on to the first one sees the
    // values of the second move, here Down.
    EXPECT_EQ(first, second);
    EXPECT_FALSE(second->get_consumed());
    EXPECT_EQ(second->get_direction(), NavigationDirection::Down);
    EXPECT_EQ(module->get_system(), system);
}

// The drag step of one pointer pressed at (0, 0) on a recorder that also
// drags, moved to `to` by `delta` this frame.
TEST_F(CanvasInputModuleHelpers, ADragStartsPastTheThresholdAndOnlyInFramesThatMove)
{
    auto* module = AddModule<TouchInputModule>();
    OE::GameObject* knob = Box("knob", 50, 50);
    struct Case {
        float to;
        bool applyThreshold;
        float delta;
        Lines expected;
    };
    // With the threshold applied, 4 pixels are too few and 5 are enough. Without it, 1 pixel
    // starts the drag. In the last case the pointer is 9 pixels away but did not move in this
    // frame, so nothing is sent.
    const Case cases[] = {
        {4, true, 1, {}},
        {5, true, 1, {"knob DragStart", "knob DragMove"}},
        {1, false, 1, {"knob DragStart", "knob DragMove"}},
        {9, true, 0, {}},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case, since a drag started by one case would otherwise still be
        // running in the next. The records are filled by hand and go straight to UpdateDrag,
        // without a frame or a cast.
        PointerEventInfo* record = PointerEventInfo::New(system);
        record->set_pressTarget(knob);
        record->set_dragTarget(knob);
        record->set_pressPoint(OE::Vector2(0, 0));
        record->set_applyDragThreshold(c.applyThreshold);
        record->set_pointerPosition(OE::Vector2(c.to, 0));
        record->set_moveDelta(OE::Vector2(c.delta, 0));
        Heard().clear();
        module->UpdateDrag(record);
        EXPECT_EQ(Heard(), c.expected) << c.to;
    }
    // The limit itself counts as past: (3, 3) has a squared length of 18, under 25, while (3, 4)
    // reaches exactly 25.
    EXPECT_FALSE(PointerInputModuleBase::PastDragThreshold(OE::Vector2(0, 0), OE::Vector2(3, 3), 5, true));
    EXPECT_TRUE(PointerInputModuleBase::PastDragThreshold(OE::Vector2(0, 0), OE::Vector2(3, 4), 5, true));
}

TEST_F(CanvasInputModuleHelpers, AStillPointerGetsNoDragEventsWhileDragging)
{
    auto* module = AddModule<TouchInputModule>();
    OE::GameObject* knob = Box("knob", 50, 50);
    PointerEventInfo* record = PointerEventInfo::New(system);
    record->set_dragTarget(knob);
    // The drag is already running and the position lies 40 pixels out, but no move delta is set.
    // Distance alone gives no DragMove; movement in the frame does.
    record->set_isDragging(true);
    record->set_pointerPosition(OE::Vector2(40, 0));
    module->UpdateDrag(record);
    EXPECT_TRUE(Heard().empty());
    // No frame has run, so the module has handled no pointer with this id, and the answer is false
    // instead of a failure.
    EXPECT_FALSE(module->IsPointerOverObject(-1));
}

// ---- Standalone module ----

// The standalone module, activated by a first frame; the mouse is the input
// manager's own (no touches drive it).
class CanvasStandaloneModule : public InputModuleScene {
protected:
    void SetUp() override
    {
        InputModuleScene::SetUp();
        // With this off, world.Frame sends no touches, and the positions and buttons set through
        // MouseAt and Key reach the module unchanged.
        world.deviceTouches = false;
        module = AddModule<StandaloneInputModule>();
        module->set_activateWithoutMouse(true);
        Frame();
        Frame();
        // A fatal failure in SetUp keeps the test body from running, so the tests below can take
        // the module to be active.
        ASSERT_EQ(system->get_activeInputModule(), module);
    }
    // A frame with the left button pressed and released over the point.
    Lines Click(float x, float y, double seconds = 1.0 / 60.0)
    {
        MouseAt(x, y);
        // Both changes are made before the frame runs, so one frame sees the press and the
        // release. The button is up again afterwards and Click can be called repeatedly.
        Key(OE::KeyCode::Mouse0, true);
        Key(OE::KeyCode::Mouse0, false);
        return Frame({}, seconds);
    }
    OE::GameObject* Selected(const char* name)
    {
        // This box covers x 270 to 330 and y 230 to 270, clear of the points the tests click, so
        // it hears selection and key events but no pointer events.
        OE::GameObject* go = Box(name, 300, 250);
        system->SelectObject(go);
        return go;
    }

    StandaloneInputModule* module = nullptr;
};

TEST_F(CanvasStandaloneModule, IsSupportedOnlyWhenActivatedWithoutMouse)
{
    EXPECT_TRUE(module->IsSupported());
    // SetUp switched this on, so the test turns it off to see the other answer. The remaining
    // checks read the module's defaults; 10 actions a second is the rate behind the tenth of a
    // second in the held axis test.
    module->set_activateWithoutMouse(false);
    EXPECT_FALSE(module->IsSupported());
    EXPECT_EQ(ScriptString::ToUtf8(module->get_horizontalAxisName()), "Horizontal");
    EXPECT_EQ(ScriptString::ToUtf8(module->get_cancelButtonName()), "Cancel");
    EXPECT_EQ(module->get_actionsPerSecond(), 10.0f);
}

TEST_F(CanvasStandaloneModule, PressAndReleaseInOneFrameClickInThatFrame)
{
    Box("a", 100, 100);
    // For the mouse the hover is brought up to date after the buttons, so Enter comes last. The
    // touch module does it the other way round and enters before the press.
    EXPECT_EQ(Click(100, 100), (Lines{"a Press", "a DragPrepare", "a Release", "a Click", "a Enter"}));
    EXPECT_EQ(Streaks(), std::vector<int32_t>{1});
}

TEST_F(CanvasStandaloneModule, ASecondPressSoonOnTheSameTargetRaisesTheClickStreak)
{
    Box("a", 100, 100);
    Click(100, 100);
    // The second click comes 0.1 s after the first and raises the streak to 2. The idle frame then
    // puts more than half a second before the third click, which starts again at 1.
    Click(100, 100, 0.1);
    Frame({}, 0.5);
    Click(100, 100);
    EXPECT_EQ(Streaks(), (std::vector<int32_t>{1, 2, 1}));
}

TEST_F(CanvasStandaloneModule, AHeldAxisNavigatesAtOnceThenEveryTenthOfASecond)
{
    Selected("s");
    Key(OE::KeyCode::RightArrow, true);
    const Lines navigate = {"s Navigate Right"};
    std::vector<Lines> heard;
    // The first frame navigates at once. The next two are 0.04 and 0.08 s later, still inside the
    // tenth of a second, and the fourth at 0.12 s is past it.
    for (int frame = 0; frame < 4; ++frame)
        heard.push_back(Frame({}, 0.04));
    EXPECT_EQ(heard, (std::vector<Lines>{navigate, {}, {}, navigate}));
    Key(OE::KeyCode::RightArrow, false);
    EXPECT_EQ(Frame({}, 0.04), Lines{});
    Key(OE::KeyCode::RightArrow, true);
    // Only 0.05 s have gone by since the last navigation, less than the repeat interval. Letting
    // go of the axis for a frame is what lets the new press act at once.
    EXPECT_EQ(Frame({}, 0.01), navigate);
}

TEST_F(CanvasStandaloneModule, AMoveInsideTheDeadZoneStillNavigatesWithoutDirection)
{
    Selected("s");
    // A stick of the first controller past its dead zone of 0.19: 0.3 raw.
    input->SetJoystickAxis(1, 0, 0.19f + 0.3f * 0.81f);
    const Lines heard = Frame();
    // The range above the dead zone is stretched back to 0..1: the raw value 0.433 gives (0.433 -
    // 0.19) / 0.81 = 0.3.
    EXPECT_NEAR(OE::Input::GetAxisRaw(ScriptString::NewUtf8("Horizontal")), 0.3f, 1e-4f);
    ASSERT_EQ(heard.size(), 1u);
    // 0.3 is not zero, so the event is sent, but it lies inside the 0.6 dead zone and has no
    // direction. Receivers of navigation must therefore cope with None.
    EXPECT_EQ(heard[0], "s Navigate None");
}

TEST_F(CanvasStandaloneModule, SubmitAndCancelInOneFrameArriveSubmitFirst)
{
    Selected("s");
    Key(OE::KeyCode::Return, true);
    Key(OE::KeyCode::Escape, true);
    EXPECT_EQ(Frame(), (Lines{"s Submit", "s Cancel"}));
}

TEST_F(CanvasStandaloneModule, AConsumedSelectedTickStopsTheKeysButNotTheMouse)
{
    OE::GameObject* selected = Selected("s");
    static_cast<Recorder*>(selected->GetComponent(TypeOf<Recorder>()))->consumesTick = true;
    Box<Presser>("a", 100, 100);
    // Held together, these three would give the selection a navigate, a submit and a cancel. None
    // of them shows up in the lines expected below.
    Key(OE::KeyCode::RightArrow, true);
    Key(OE::KeyCode::Return, true);
    Key(OE::KeyCode::Escape, true);
    // The press deselects the selection, which a button does not take.
    EXPECT_EQ(Click(100, 100), (Lines{"s Deselected", "a Press", "a Release", "a Click"}));
}

TEST_F(CanvasStandaloneModule, TheRightAndMiddleButtonsShareTheLeftButtonsPointerState)
{
    OE::GameObject* a = Box("a", 100, 100);
    MouseAt(100, 100);
    Frame();
    // A second frame 4 pixels further on, still on the box, so the records have a known move delta
    // of (4, 0) to compare.
    MouseAt(104, 100);
    Frame();
    PointerEventInfo* left = module->GetLastPointerRecord(-1);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->get_hoverTarget(), a);
    // The ids -2 and -3 have records of their own, distinct from the one for -1, but position,
    // delta, hover target and hit are the same. The source button is what tells them apart.
    for (int32_t key : {-2, -3})
    {
        PointerEventInfo* other = module->GetLastPointerRecord(key);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->get_hoverTarget(), a);
        EXPECT_EQ(other->get_pointerPosition(), left->get_pointerPosition());
        EXPECT_EQ(other->get_moveDelta(), OE::Vector2(4, 0));
        EXPECT_EQ(other->get_pointerCurrentRaycast().m_HitObject, a);
    }
    EXPECT_EQ(module->GetLastPointerRecord(-2)->get_sourceButton(), PointerButton::Right);
    EXPECT_TRUE(module->IsPointerOverObject(-1));
    EXPECT_TRUE(system->IsPointerOverObject());
}

TEST_F(CanvasStandaloneModule, ReleasingOverAnotherObjectAfterADragDropsInsteadOfClicking)
{
    Box("a", 100, 100);
    Box("b", 250, 100);
    MouseAt(100, 100);
    Key(OE::KeyCode::Mouse0, true);
    EXPECT_EQ(Frame(), (Lines{"a Press", "a DragPrepare", "a Enter"}));
    MouseAt(250, 100);
    // The hover changes first, then the drag begins. The drag events go to a, where the press
    // began, although the pointer is now over b. There is no early Release, because the press
    // target and the drag target are the same object.
    EXPECT_EQ(Frame(), (Lines{"a Leave", "b Enter", "a DragStart", "a DragMove"}));
    Key(OE::KeyCode::Mouse0, false);
    // The press target hears its Release but no Click. The drop goes to the object under the
    // pointer, and the dragged object hears the end last.
    EXPECT_EQ(Frame(), (Lines{"a Release", "b DragDrop", "a DragEnd"}));
}

// ---- Touch module ----

// The touch module, activated by a first touch-free frame.
class CanvasTouchModule : public InputModuleScene {
protected:
    void SetUp() override
    {
        InputModuleScene::SetUp();
        module = AddModule<TouchInputModule>();
        Frame();
        ASSERT_EQ(system->get_activeInputModule(), module);
    }
    // A lift is the same finger passed once more with down false, at the point where it leaves the
    // screen. The finger number is the pointer id the module files its record under.
    static HeadlessInputSource::Touch Finger(float x, float y, bool down, int32_t finger = 0)
    {
        return {Vector2f(x, y), down, finger};
    }

    TouchInputModule* module = nullptr;
};

TEST_F(CanvasTouchModule, TwoTouchesOnTwoButtonsPressClickAndReleaseEachOnItsOwn)
{
    Box("a", 100, 100);
    Box("b", 300, 100);
    // The touches are handled one after another in the order given, with all the events of the
    // first finger before those of the second.
    EXPECT_EQ(Frame({Finger(100, 100, true, 0), Finger(300, 100, true, 1)}),
              (Lines{"a Enter", "a Press", "a DragPrepare", "b Enter", "b Press", "b DragPrepare"}));
    EXPECT_EQ(module->get_pointerRecordCount(), 2);
    EXPECT_NE(module->GetLastPointerRecord(0), module->GetLastPointerRecord(1));
    // The finger still resting on a causes no events. The lifted one ends with a Leave, and its
    // record is dropped, which takes the count from 2 to 1.
    EXPECT_EQ(Frame({Finger(100, 100, true, 0), Finger(300, 100, false, 1)}),
              (Lines{"b Release", "b Click", "b Leave"}));
    EXPECT_EQ(module->get_pointerRecordCount(), 1);
    EXPECT_EQ(Frame({Finger(100, 100, false, 0)}), (Lines{"a Release", "a Click", "a Leave"}));
    EXPECT_EQ(module->get_pointerRecordCount(), 0);
}

TEST_F(CanvasTouchModule, AFirstTouchEntersTheObjectAndItsAncestorsBeforeThePress)
{
    // The panel has no collider and cannot be hit itself; it hears the hover as the parent of the
    // button that was.
    OE::GameObject* panel = Node("panel");
    panel->AddComponent(TypeOf<HoverRecorder>());
    Box<Presser>("button", 100, 100, panel);
    EXPECT_EQ(Frame({Finger(100, 100, true)}), (Lines{"panel Enter", "button Press"}));
    EXPECT_TRUE(module->IsPointerOverObject(0));
    // Only the first object upward that takes the leave hears it.
    EXPECT_EQ(Frame({Finger(100, 100, false)}), (Lines{"button Release", "button Click", "panel Leave"}));
}

TEST_F(CanvasTouchModule, AQuickSecondTapStartsAFreshClickStreak)
{
    Box("a", 100, 100);
    Frame({Finger(100, 100, true)});
    Frame({Finger(100, 100, false)});
    // This tap follows 0.05 s after the last, soon enough for a mouse click to count as the
    // second. Here the lift has dropped the finger's record, and the streak with it.
    Frame({Finger(100, 100, true)}, 0.05);
    Frame({Finger(100, 100, false)});
    EXPECT_EQ(Streaks(), (std::vector<int32_t>{1, 1}));
}

TEST_F(CanvasTouchModule, DraggingOffThePressTargetReleasesItAtOnceAndGivesNoClick)
{
    // The list covers x 0 to 300 and y 50 to 150, so the item and all the points touched below lie
    // within it.
    OE::GameObject* list = Box<Dragger>("list", 150, 100, nullptr, 300, 100);
    Box<Presser>("item", 100, 100, list);
    EXPECT_EQ(Frame({Finger(100, 100, true)}), (Lines{"item Press", "list DragPrepare"}));
    EXPECT_EQ(Frame({Finger(103, 100, true)}), Lines{});
    // At 10 pixels from the press the finger is still on the item, which reaches to x = 130. The
    // item is released because the drag belongs to another object, the list, and that press can no
    // longer end in a click.
    EXPECT_EQ(Frame({Finger(110, 100, true)}), (Lines{"list DragStart", "item Release", "list DragMove"}));
    EXPECT_EQ(Frame({Finger(110, 100, false)}), (Lines{"list DragDrop", "list DragEnd"}));
}

TEST_F(CanvasTouchModule, AFrameWithoutTouchesKeepsTheActiveModule)
{
    auto* standalone = AddModule<StandaloneInputModule>();
    standalone->set_activateWithoutMouse(true);
    // The key press is what makes the standalone module ask to be active; the frame has no
    // touches, so the touch module does not compete.
    Key(OE::KeyCode::Return, true);
    Frame();
    ASSERT_EQ(system->get_activeInputModule(), standalone);
    EXPECT_FALSE(module->WantsActivation());
    Frame();
    EXPECT_EQ(system->get_activeInputModule(), standalone);
    // A finger on the screen makes the touch module ask again, and it takes over from the
    // standalone one.
    Frame({Finger(100, 100, true)});
    EXPECT_EQ(system->get_activeInputModule(), module);
}

}  // namespace InputModulesTests
