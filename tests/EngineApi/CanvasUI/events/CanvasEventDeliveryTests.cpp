// orvane-test: engine-api
// Delivery of the seventeen UI event kinds to receiver components, alone and
// up a hierarchy, and the event trigger that forwards each kind to its
// entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/EventTrigger.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventDispatch.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace CanvasEventDeliveryTests {

using namespace OrvaneEngine::CanvasUI;

// What receivers were called with, in order: "<receiver name>:<operation>".
std::vector<std::string>& Calls()
{
    // The list outlives each test because it is a static; SetUp clears it so that comparisons
    // start from nothing.
    static std::vector<std::string> calls;
    return calls;
}
// The event records that were handed over, in order. Receivers and trigger listeners both add to
// it, and the tests compare the pointers to show that the very same object arrived.
std::vector<ScriptObject*>& Records()
{
    static std::vector<ScriptObject*> records;
    return records;
}

std::string NameOf(OrvaneEngine::Component* component)
{
    return ScriptString::ToUtf8(component->get_gameObject()->get_name());
}
// Both lists grow together, so among receiver calls the entry at an index in one belongs to the
// entry at that index in the other.
void Note(OrvaneEngine::Component* component, const char* operation, ScriptObject* record)
{
    Calls().push_back(NameOf(component) + ":" + operation);
    Records().push_back(record);
}

// Clicks, consuming the record when told to; a nested upward click starts
// from `nestedRoot` when set.
struct Clicker : OrvaneEngine::ScriptBehaviour {
    // These fields have no initialisers. The tests set the ones they need and count on the rest of
    // a newly added component reading false or null.
    bool consumes;
    // The record's state on arrival, before this receiver has had a chance to consume it.
    bool sawConsumed;
    // Used once: the click handler clears it before starting the nested walk.
    OrvaneEngine::GameObject* nestedRoot;
    void OnPointerClick(PointerEventInfo* eventData);
};
// Its handler takes a move record, so a record of another type must be stopped before the call is
// made.
struct Navigator : OrvaneEngine::ScriptBehaviour {
    void OnNavigate(MoveEventInfo* eventData) { Note(this, "Navigate", eventData); }
};
// Takes the base record type, so a plain record is enough to call it.
struct Submitter : OrvaneEngine::ScriptBehaviour {
    void OnSubmit(UIEventData* eventData) { Note(this, "Submit", eventData); }
};

// The order is part of what the tests see: read the consumed state, note the call, consume, and
// start the nested walk last. The outer call is therefore noted before the nested one.
void Clicker::OnPointerClick(PointerEventInfo* eventData)
{
    // Read before consuming; afterwards a consuming receiver would see its own mark and not what
    // it was given.
    sawConsumed = eventData->get_consumed();
    Note(this, "Click", eventData);
    if (consumes)
        eventData->Consume();
    if (nestedRoot != nullptr)
    {
        // The field is cleared before the walk starts. If that walk came back to this receiver, it
        // would find null and stop, where otherwise it could go on calling itself without end.
        OrvaneEngine::GameObject* root = nestedRoot;
        nestedRoot = nullptr;
        // The nested walk gets the same record, so a consumed state set above travels with it.
        OrvaneEngine::EventRouting::ExecuteUpwards(root, eventData, UIEventDispatch::get_pointerClickCall());
    }
}

}  // namespace CanvasEventDeliveryTests

// The struct itself derives from ScriptBehaviour alone; the receiver interface is named here, in
// its registration. That entry is what makes it count as a receiver of clicks. The names are
// written in full because this stands outside the namespace.
ORVANE_SCRIPT_CLASS(CanvasEventDeliveryTests::Clicker, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerClickReceiver), FIELD(consumes), FIELD(sawConsumed),
                    FIELD(nestedRoot), METHOD(OnPointerClick));
// Registered for navigation alone, so an upward click passes over an object that has just this
// component.
ORVANE_SCRIPT_CLASS(CanvasEventDeliveryTests::Navigator, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::INavigateReceiver), METHOD(OnNavigate));
// Registered for the submit kind, the one used to show that a plain record is accepted.
ORVANE_SCRIPT_CLASS(CanvasEventDeliveryTests::Submitter, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISubmitReceiver), METHOD(OnSubmit));

namespace CanvasEventDeliveryTests {

using OrvaneEngine::EventRouting;

int& LoggedExceptions()
{
    static int count = 0;
    return count;
}
// Holds the latest exception text. SetUp resets the count but not this, so it says something about
// the current test only after the count has gone up.
std::string& LastException()
{
    static std::string text;
    return text;
}
// Installed as the script log callback around the calls under test. Messages of other types are
// passed over, so a warning cannot disturb the expected counts.
void CountException(const char* message, const char*, LogType type)
{
    if (type != LogType::Exception)
        return;
    ++LoggedExceptions();
    LastException() = message;
}

std::vector<int32_t>& Fired()
{
    static std::vector<int32_t> fired;
    return fired;
}
// A trigger listener is given nothing but the record, so the test leaves the number it is about to
// deliver here. SetUp does not reset it; a test that checks the fired codes sets it first.
int32_t& FiringNumber()
{
    static int32_t number = 0;
    return number;
}
// The code joins the number being delivered with the listener that ran: 4 gives 4 * 10 + 1 = 41
// here and 42 in the second listener.
void FireFirst(UIEventData* record)
{
    Fired().push_back(FiringNumber() * 10 + 1);
    Records().push_back(record);
}
void FireSecond(UIEventData* record)
{
    Fired().push_back(FiringNumber() * 10 + 2);
    Records().push_back(record);
}

// Builds small object trees in code and records what reaches them. The lists are statics shared by
// the tests, so each test relies on SetUp having emptied them.
class CanvasEventDelivery : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        Calls().clear();
        Records().clear();
        Fired().clear();
        LoggedExceptions() = 0;
    }
    // Tests hold script wrappers, while parenting works on the engine's own objects. The parent's
    // wrapper is turned back into its engine object to make the link, and the new object is
    // wrapped on return.
    OrvaneEngine::GameObject* Node(const char* name, OrvaneEngine::GameObject* parent = nullptr)
    {
        GameObject* go = MakeGameObject(name, false);
        if (parent != nullptr)
            SetParentOf(go, static_cast<GameObject*>(ScriptApi::WrapperCachedPointer(parent)));
        return Script<OrvaneEngine::GameObject>(go);
    }
    // The cast is unchecked and relies on AddComponent returning an instance of the type it was
    // asked for.
    template <class T>
    T* Add(OrvaneEngine::GameObject* go)
    {
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    PointerEventInfo* Pointer() { return PointerEventInfo::New(nullptr); }
    // An entry of the number calling `listener`; the list is made on first use.
    TriggerEntry* AddEntry(EventTrigger* trigger, int32_t number, void (*listener)(UIEventData*))
    {
        if (trigger->triggers == nullptr)
            trigger->triggers = NewScriptObject<EventTrigger::EntryList>();
        auto* entry = NewScriptObject<TriggerEntry>();
        // The constructor has to run before the listener is added below, since it is what gives
        // the entry its callback.
        ScriptRuntime::Get().RunDefaultConstructor(entry);
        entry->triggerKind = number;
        entry->callback->AddListener(OrvaneEngine::EventAction<UIEventData*>::New(listener));
        trigger->triggers->Add(entry);
        // Returned so that a test can alter the entry after it is in the list, for instance by
        // taking its callback away.
        return entry;
    }
};

TEST_F(CanvasEventDelivery, UpwardDeliveryReachesTheNearestObjectWithAReceiverOfTheKind)
{
    OrvaneEngine::GameObject* top = Node("Top");
    OrvaneEngine::GameObject* middle = Node("Middle", top);
    OrvaneEngine::GameObject* leaf = Node("Leaf", middle);
    // The middle object has receivers, but none for clicks, so having components must not be
    // enough to stop the walk there.
    Add<Navigator>(middle);
    Add<Submitter>(middle);
    Add<Clicker>(top);
    PointerEventInfo* record = Pointer();

    // The result is the object that handled the event and not the one where the walk began.
    EXPECT_EQ(EventRouting::ExecuteUpwards(leaf, record, UIEventDispatch::get_pointerClickCall()), top);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Top:Click"}));
    EXPECT_EQ(EventRouting::FindHandler<IPointerClickReceiver>(leaf), top);
    EXPECT_EQ(EventRouting::FindHandler<INavigateReceiver>(leaf), middle);
    // No object in the tree takes scrolling, so the walk runs past the top and gives null.
    EXPECT_EQ(EventRouting::ExecuteUpwards(leaf, record, UIEventDispatch::get_scrollCall()), nullptr);
}

TEST_F(CanvasEventDelivery, DisabledReceiversAndInactiveObjectsReceiveNothing)
{
    OrvaneEngine::GameObject* go = Node("Panel");
    Clicker* off = Add<Clicker>(go);
    off->set_enabled(false);
    EXPECT_FALSE(EventRouting::Execute(go, Pointer(), UIEventDispatch::get_pointerClickCall()));
    // Enabled again, so that the inactive object is the one reason left for the second refusal.
    off->set_enabled(true);
    go->SetActive(false);
    EXPECT_FALSE(EventRouting::Execute(go, Pointer(), UIEventDispatch::get_pointerClickCall()));
    EXPECT_FALSE(EventRouting::CanHandle<IPointerClickReceiver>(go));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CanvasEventDelivery, ARecordOfTheWrongTypeIsAnArgumentErrorAndReachesNoReceiver)
{
    OrvaneEngine::GameObject* go = Node("Menu");
    Add<Navigator>(go);
    Add<Clicker>(go);
    SetScriptLogCallback(&CountException, false);
    ConsoleCapture console;
    // The result is true because a receiver of the kind was found, even though its handler was
    // never entered. The error is logged and does not escape to the caller.
    EXPECT_TRUE(EventRouting::Execute(go, UIEventData::New(nullptr), UIEventDispatch::get_navigateCall()));
    EXPECT_TRUE(EventRouting::Execute(go, MoveEventInfo::New(nullptr), UIEventDispatch::get_pointerClickCall()));
    SetScriptLogCallback(nullptr, false);
    // One exception for each mismatched call: a plain record for navigation, then a move record
    // for a click.
    EXPECT_EQ(LoggedExceptions(), 2);
    EXPECT_NE(LastException().find("ArgumentException"), std::string::npos) << LastException();
    EXPECT_TRUE(Calls().empty());

    // Records of the base type suit the selection, submit and cancel kinds;
    // an object that is no record does not.
    Add<Submitter>(go);
    SetScriptLogCallback(&CountException, false);
    // The list is a script object but not an event record, so it fails even for a kind that
    // accepts the base type. The count carries on from 2 to 3.
    EXPECT_TRUE(EventRouting::Execute(go, NewScriptObject<System::Collections::Generic::List<int32_t>>(),
                                      UIEventDispatch::get_submitCall()));
    SetScriptLogCallback(nullptr, false);
    EXPECT_EQ(LoggedExceptions(), 3);
    EXPECT_TRUE(Calls().empty());
    UIEventData* plain = UIEventData::New(nullptr);
    EXPECT_TRUE(EventRouting::Execute(go, plain, UIEventDispatch::get_submitCall()));
    // The one entry comes from the plain record, which shows that the three rejected calls left no
    // trace.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Menu:Submit"}));
}

TEST_F(CanvasEventDelivery, ReceiversOnOneObjectAllGetTheSameRecordInComponentOrder)
{
    OrvaneEngine::GameObject* go = Node("Button");
    Clicker* first = Add<Clicker>(go);
    Clicker* second = Add<Clicker>(go);
    // Just the first receiver consumes, so any consumed state the second one sees must have come
    // from the first.
    first->consumes = true;
    PointerEventInfo* record = Pointer();
    EXPECT_TRUE(EventRouting::Execute(go, record, UIEventDispatch::get_pointerClickCall()));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Button:Click", "Button:Click"}));
    EXPECT_EQ(Records(), (std::vector<ScriptObject*>{record, record}));
    EXPECT_FALSE(first->sawConsumed);
    // Consuming marks the record but does not stop delivery: the second receiver is still called
    // and finds the mark already set.
    EXPECT_TRUE(second->sawConsumed);
}

TEST_F(CanvasEventDelivery, ANestedUpwardDeliveryLeavesTheOuterWalkIntact)
{
    OrvaneEngine::GameObject* top = Node("Top");
    OrvaneEngine::GameObject* middle = Node("Middle", top);
    OrvaneEngine::GameObject* leaf = Node("Leaf", middle);
    OrvaneEngine::GameObject* otherTop = Node("OtherTop");
    OrvaneEngine::GameObject* otherLeaf = Node("OtherLeaf", Node("OtherMiddle", otherTop));
    // The click on Middle starts a walk up the second tree while the first walk is still in
    // progress.
    Add<Clicker>(middle)->nestedRoot = otherLeaf;
    Add<Clicker>(otherTop);
    auto* chains = UIEventDispatch::get_ancestorChainPool();

    // The outer walk must still answer with its own object. Had the nested walk overwritten its
    // state, the result could have been OtherTop.
    EXPECT_EQ(EventRouting::ExecuteUpwards(leaf, Pointer(), UIEventDispatch::get_pointerClickCall()), middle);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Middle:Click", "OtherTop:Click"}));
    // Each walk had a chain of its own, and both went back.
    EXPECT_EQ(chains->get_createdCount(), 2);
    EXPECT_EQ(chains->get_activeCount(), 0);
}

TEST_F(CanvasEventDelivery, TheAncestorChainRunsFromTheObjectToTheTop)
{
    OrvaneEngine::GameObject* top = Node("Top");
    OrvaneEngine::GameObject* leaf = Node("Leaf", Node("Middle", top));
    auto* chain = NewScriptObject<UIEventDispatch::TransformList>();
    // An entry left over from earlier use. The builder has to clear the list first, or the count
    // below would be 4 and not 3.
    chain->Add(top->get_transform());
    UIEventDispatch::BuildAncestorChain(leaf, chain);
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(chain->get_Count(), 3);
    EXPECT_EQ((*chain)[0], leaf->get_transform());
    EXPECT_EQ((*chain)[2], top->get_transform());
    // The wrapper can still be passed on after its engine object is gone. The builder must then
    // leave an empty list and not the three entries from before.
    OrvaneEngine::Object::DestroyImmediate(leaf);
    UIEventDispatch::BuildAncestorChain(leaf, chain);
    EXPECT_EQ(chain->get_Count(), 0);
    // The call objects are made once.
    EXPECT_EQ(UIEventDispatch::get_cancelCall(), UIEventDispatch::get_cancelCall());
}

// ---- The event trigger ----

TEST_F(CanvasEventDelivery, ATriggerWithoutEntriesIgnoresEveryEvent)
{
    OrvaneEngine::GameObject* go = Node("Trigger");
    EventTrigger* trigger = Add<EventTrigger>(go);
    // The list starts as null and not as an empty list, so the deliveries below have to cope with
    // that.
    EXPECT_EQ(trigger->triggers, nullptr);
    // True even with no entries: the trigger is itself a receiver, and whether an entry matches
    // does not affect the result.
    EXPECT_TRUE(EventRouting::Execute(go, Pointer(), UIEventDispatch::get_pointerClickCall()));
    EXPECT_TRUE(EventRouting::Execute(go, UIEventData::New(nullptr), UIEventDispatch::get_cancelCall()));
    // Calls the trigger directly with no record, so a missing list is handled here too, and not
    // just by way of delivery.
    trigger->Fire(4, nullptr);
    EXPECT_TRUE(Fired().empty());
}

TEST_F(CanvasEventDelivery, EntriesOfOneNumberFireInListOrderAndANullCallbackIsSkipped)
{
    OrvaneEngine::GameObject* go = Node("Trigger");
    EventTrigger* trigger = Add<EventTrigger>(go);
    AddEntry(trigger, 4, &FireFirst);
    // The listener is added and the callback then removed. If this entry still fired, a second 42
    // would appear.
    AddEntry(trigger, 4, &FireSecond)->callback = nullptr;
    // An entry of another number placed between the matching ones. Its listener would write 41, so
    // firing it by mistake would give 41, 41, 42.
    AddEntry(trigger, 3, &FireFirst);
    AddEntry(trigger, 4, &FireSecond);
    PointerEventInfo* record = Pointer();
    FiringNumber() = 4;
    EXPECT_TRUE(EventRouting::Execute(go, record, UIEventDispatch::get_pointerClickCall()));
    EXPECT_EQ(Fired(), (std::vector<int32_t>{41, 42}));
    EXPECT_EQ(Records(), (std::vector<ScriptObject*>{record, record}));
    // A new entry answers the click.
    auto* fresh = NewScriptObject<TriggerEntry>();
    ScriptRuntime::Get().RunDefaultConstructor(fresh);
    EXPECT_EQ(fresh->triggerKind, 4);
    EXPECT_NE(fresh->callback, nullptr);
}

TEST_F(CanvasEventDelivery, EachKindFiresTheEntriesOfItsOwnNumber)
{
    OrvaneEngine::GameObject* go = Node("Trigger");
    EventTrigger* trigger = Add<EventTrigger>(go);
    // One entry for each number from 0 to 16, so a delivery that also fired another kind's entry
    // would add a second code to the list.
    for (int32_t number = 0; number <= 16; ++number)
        AddEntry(trigger, number, &FireFirst);
    // Each delivery in the order of the kinds' values.
    const auto deliver = [&](int32_t kind) {
        PointerEventInfo* pointer = Pointer();
        MoveEventInfo* move = MoveEventInfo::New(nullptr);
        // Navigation is the one case given the move record; the others get the pointer record,
        // which the selection, submit and cancel kinds accept as well.
        switch (static_cast<UIEventKind>(kind))
        {
        case UIEventKind::PointerEnter: return EventRouting::Execute(go, pointer, UIEventDispatch::get_pointerEnterCall());
        case UIEventKind::PointerLeave: return EventRouting::Execute(go, pointer, UIEventDispatch::get_pointerLeaveCall());
        case UIEventKind::PointerPress: return EventRouting::Execute(go, pointer, UIEventDispatch::get_pointerPressCall());
        case UIEventKind::PointerRelease: return EventRouting::Execute(go, pointer, UIEventDispatch::get_pointerReleaseCall());
        case UIEventKind::PointerClick: return EventRouting::Execute(go, pointer, UIEventDispatch::get_pointerClickCall());
        case UIEventKind::DragPrepare: return EventRouting::Execute(go, pointer, UIEventDispatch::get_dragPrepareCall());
        case UIEventKind::DragStart: return EventRouting::Execute(go, pointer, UIEventDispatch::get_dragStartCall());
        case UIEventKind::DragMove: return EventRouting::Execute(go, pointer, UIEventDispatch::get_dragMoveCall());
        case UIEventKind::DragEnd: return EventRouting::Execute(go, pointer, UIEventDispatch::get_dragEndCall());
        case UIEventKind::DragDrop: return EventRouting::Execute(go, pointer, UIEventDispatch::get_dragDropCall());
        case UIEventKind::Scroll: return EventRouting::Execute(go, pointer, UIEventDispatch::get_scrollCall());
        case UIEventKind::SelectedTick: return EventRouting::Execute(go, pointer, UIEventDispatch::get_selectedTickCall());
        case UIEventKind::Selected: return EventRouting::Execute(go, pointer, UIEventDispatch::get_selectedCall());
        case UIEventKind::Deselected: return EventRouting::Execute(go, pointer, UIEventDispatch::get_deselectedCall());
        case UIEventKind::Navigate: return EventRouting::Execute(go, move, UIEventDispatch::get_navigateCall());
        case UIEventKind::Submit: return EventRouting::Execute(go, pointer, UIEventDispatch::get_submitCall());
        case UIEventKind::Cancel: return EventRouting::Execute(go, pointer, UIEventDispatch::get_cancelCall());
        }
        // Reached when a number matches none of the cases; the false then fails the check in the
        // loop below.
        return false;
    };
    for (int32_t kind = 0; kind <= 16; ++kind)
    {
        Fired().clear();
        // Set before the delivery because the listener reads it while running; kind 16, for
        // example, must leave exactly 161.
        FiringNumber() = kind;
        EXPECT_TRUE(deliver(kind)) << kind;
        EXPECT_EQ(Fired(), (std::vector<int32_t>{kind * 10 + 1})) << kind;
    }
}

}  // namespace CanvasEventDeliveryTests
