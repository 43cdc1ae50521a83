// orvane-test: engine-api
// The canvas UI event system: the one active system, the choice of the input
// module that processes, hit collection and sorting, and the selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptField.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterBase.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/InputModuleBase.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventData.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace CanvasEventSystemTests {

using namespace OrvaneEngine::CanvasUI;
using Lines = std::vector<std::string>;
using HitList = EventSystem::HitList;

// Shared by the probes of the tests. SetUp and Frame empty it, so a test compares only the lines
// added since the last clearing.
Lines& Log()
{
    static Lines log;
    return log;
}
std::string NameOf(OrvaneEngine::Component* component)
{
    return ScriptString::ToUtf8(component->get_gameObject()->get_name());
}

// An input module that notes what the event system asks of it.
struct ProbeModule : InputModuleBase {
    bool supported = true;
    bool wants = false;
    bool pointerOver = false;
    ScriptString* label = nullptr;

    // A line is the label, a colon and the call: the module labelled "a" adds "a:Tick" when it is
    // ticked. The label tells two modules of one system apart.
    void Note(const char* what) { Log().push_back(ScriptString::ToUtf8(label) + ":" + what); }
    void Process() { Note("Process"); }
    // Answers from the field without a note, so a query never disturbs the lines a test compares.
    // The pointer id is ignored.
    bool IsPointerOverObject(int32_t) { return pointerOver; }
    bool WantsActivation() { return wants; }
    void Deactivate() { Note("Deactivate"); }
    void Activate() { Note("Activate"); }
    void Tick() { Note("Tick"); }
    bool IsSupported() { return supported; }
};

// A raycaster with a camera, priorities and hits of the test's choosing.
struct ProbeRaycaster : EventRaycasterBase {
    // Hands the base a table of functions; each of them gets the raycaster as its first argument.
    ProbeRaycaster() : EventRaycasterBase(kOperations) {}
    OrvaneEngine::Camera* camera = nullptr;
    // Both priorities start at the lowest value, so two raycasters left alone tie here and a later
    // criterion decides.
    int32_t sortPriority = kLowestPriority;
    int32_t renderPriority = kLowestPriority;
    int32_t hitCount = 0;

    // The downcast holds because kOperations is handed over only by ProbeRaycaster's own
    // constructor.
    static ProbeRaycaster* Self(EventRaycasterBase* raycaster) { return static_cast<ProbeRaycaster*>(raycaster); }
    // Appends hitCount hits with falling distances: a count of 2 gives distance 2, then 1. The
    // hits therefore arrive farthest first, and only a sort can bring the nearest to the front.
    static void Cast(EventRaycasterBase* raycaster, PointerEventInfo*, HitList* hits)
    {
        for (int32_t i = 0; i < Self(raycaster)->hitCount; ++i)
        {
            UIRaycastHit hit;
            hit.set_hitObject(raycaster->get_gameObject());
            hit.raycaster = raycaster;
            hit.distance = static_cast<float>(Self(raycaster)->hitCount - i);
            // The count before the Add is the index at which this hit lands, across what other
            // raycasters have already appended.
            hit.order = static_cast<float>(hits->get_Count());
            hits->Add(hit);
        }
    }
    static const Operations kOperations;
};

// The entries are matched by position: cast, camera, sort priority, render priority. The last two
// have the same type, so swapping them would compile and only show in the comparisons.
const EventRaycasterBase::Operations ProbeRaycaster::kOperations = {
    &ProbeRaycaster::Cast,
    [](EventRaycasterBase* r) -> OrvaneEngine::Camera* { return Self(r)->camera; },
    [](EventRaycasterBase* r) -> int32_t { return Self(r)->sortPriority; },
    [](EventRaycasterBase* r) -> int32_t { return Self(r)->renderPriority; },
};

// Notes its selection events; selects `reselect` from inside Selected.
struct Selectable : OrvaneEngine::ScriptBehaviour {
    OrvaneEngine::GameObject* reselect = nullptr;
    // The note goes in before the nested SelectObject, so if the nested call did send events, they
    // would follow this line in the log.
    void OnSelected(UIEventData* record)
    {
        Log().push_back(NameOf(this) + ":Selected");
        if (reselect != nullptr)
            EventSystem::get_activeSystem()->SelectObject(reselect, record);
    }
    void OnDeselected(UIEventData*) { Log().push_back(NameOf(this) + ":Deselected"); }
};

// The event system's stored fields under their former names.
struct FormerEventSystem : ScriptObject {
    OrvaneEngine::GameObject* m_Selected;
    bool m_sendNavigationEvents;
    int32_t m_DragThreshold;
};

}  // namespace CanvasEventSystemTests

// The probe's methods are plain C++ members without override; it is this registration that lists
// them as virtual methods of the script class.
ORVANE_SCRIPT_CLASS(CanvasEventSystemTests::ProbeModule, OrvaneEngine::CanvasUI::InputModuleBase, FIELD(supported),
                    FIELD(wants), FIELD(pointerOver), FIELD(label), VIRTUAL_METHOD(Process),
                    VIRTUAL_METHOD(IsPointerOverObject), VIRTUAL_METHOD(WantsActivation), VIRTUAL_METHOD(Deactivate),
                    VIRTUAL_METHOD(Activate), VIRTUAL_METHOD(Tick), VIRTUAL_METHOD(IsSupported));
ORVANE_SCRIPT_CLASS(CanvasEventSystemTests::ProbeRaycaster, OrvaneEngine::CanvasUI::EventRaycasterBase,
                    FIELD(camera), FIELD(sortPriority), FIELD(renderPriority), FIELD(hitCount));
// Selectable derives in C++ from ScriptBehaviour alone. The two receiver interfaces are declared
// only here, so dropping an IMPLEMENTS entry would still compile.
ORVANE_SCRIPT_CLASS(CanvasEventSystemTests::Selectable, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISelectedReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDeselectedReceiver), FIELD(reselect), METHOD(OnSelected),
                    METHOD(OnDeselected));
ORVANE_SCRIPT_CLASS(CanvasEventSystemTests::FormerEventSystem, System::Object, FIELD(m_Selected),
                    FIELD(m_sendNavigationEvents), FIELD(m_DragThreshold));

namespace CanvasEventSystemTests {

// Counts since the last SetUp, and rises only while CountError is installed as the log callback.
int& LoggedErrors()
{
    static int count = 0;
    return count;
}
// Counts by type alone and ignores the text, so warnings and plain messages leave the number as it
// is. The wording of an error is checked through ConsoleCapture instead.
void CountError(const char*, const char*, LogType type)
{
    if (type == LogType::Error)
        ++LoggedErrors();
}

class CanvasEventSystem : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        // The log and the error count are statics that outlive a test, so both start over here.
        Log().clear();
        LoggedErrors() = 0;
    }

    static OrvaneEngine::GameObject* Node(const char* name)
    {
        return Script<OrvaneEngine::GameObject>(MakeGameObject(name, false));
    }
    // The cast is unchecked: T is both the type asked for and the type assumed for the result.
    template <class T>
    static T* Add(OrvaneEngine::GameObject* go)
    {
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    // The label and the wish are set once AddComponent has returned, so they are in place for the
    // first Frame but not yet while the component is being added.
    static ProbeModule* AddModule(OrvaneEngine::GameObject* go, const char* label, bool wants = false)
    {
        auto* module = Add<ProbeModule>(go);
        module->label = ScriptString::NewUtf8(label);
        module->wants = wants;
        return module;
    }
    // Runs one Update by hand and returns a copy of what it caused. Clearing first drops lines
    // noted between frames, such as those from disabling a module.
    static Lines Frame(EventSystem* system)
    {
        Log().clear();
        system->Update();
        return Log();
    }
    // The camera is made and given its depth on the native side; the caller gets the script
    // wrapper, which is what a raycaster's camera field holds.
    static OrvaneEngine::Camera* CameraAtDepth(const char* name, float depth)
    {
        GameObject* go = MakeGameObject(name, false);
        auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        camera->SetDepth(depth);
        return Script<OrvaneEngine::Camera>(camera);
    }
    static ProbeRaycaster* Raycaster(const char* name, OrvaneEngine::Camera* camera = nullptr,
                                     int32_t sortPriority = EventRaycasterBase::kLowestPriority)
    {
        auto* raycaster = Add<ProbeRaycaster>(Node(name));
        raycaster->camera = camera;
        raycaster->sortPriority = sortPriority;
        return raycaster;
    }
    // Distance and order come first among the numbers because nearly all cases set them, although
    // they are compared last. What is left out is 0 and ties with another hit that leaves it out.
    static UIRaycastHit Hit(EventRaycasterBase* raycaster, float distance, float order = 0.0f, int32_t layer = 0,
                            int32_t sortingOrder = 0, int32_t depth = 0)
    {
        UIRaycastHit hit;
        hit.raycaster = raycaster;
        hit.distance = distance;
        hit.order = order;
        hit.sortingLayer = layer;
        hit.sortingOrder = sortingOrder;
        hit.depth = depth;
        return hit;
    }
};

TEST_F(CanvasEventSystem, TheFirstEnabledSystemStaysActiveAndASecondNeverTakesOverByItself)
{
    auto* first = Add<EventSystem>(Node("first"));
    OrvaneEngine::GameObject* secondObject = Node("second");
    auto* second = Add<EventSystem>(secondObject);
    // This module wants activation, so an empty frame below can only mean that the second system
    // is not the active one.
    AddModule(secondObject, "m", true);
    EXPECT_EQ(EventSystem::get_activeSystem(), first);
    EXPECT_EQ(Frame(second), Lines{});

    // Disabling the active system leaves none. The second one is enabled all the while, yet it is
    // not promoted.
    first->set_enabled(false);
    EXPECT_EQ(EventSystem::get_activeSystem(), nullptr);
    EXPECT_EQ(Frame(second), Lines{});
    // Being enabled anew is what makes a system claim the free place, hence the switch off and on.
    second->set_enabled(false);
    second->set_enabled(true);
    EXPECT_EQ(EventSystem::get_activeSystem(), second);
    // The choice falls in this frame, so the module is ticked and activated but not yet asked to
    // process.
    EXPECT_EQ(Frame(second), (Lines{"m:Tick", "m:Activate"}));
}

TEST_F(CanvasEventSystem, ModulesAreTickedAndOneProcessesFromTheFrameAfterItWasChosen)
{
    OrvaneEngine::GameObject* go = Node("system");
    auto* system = Add<EventSystem>(go);
    ProbeModule* a = AddModule(go, "a");
    ProbeModule* b = AddModule(go, "b");
    // The first module in the list is ruled out, so the fallback has to look past it to b. Being
    // unsupported does not stop the ticks.
    a->supported = false;

    // None wants activation: the first supported one takes over, once.
    EXPECT_EQ(Frame(system), (Lines{"a:Tick", "b:Tick", "b:Activate"}));
    EXPECT_EQ(system->get_activeInputModule(), b);
    // With b already active there is no second Activate, and Process comes after all modules have
    // been ticked.
    EXPECT_EQ(Frame(system), (Lines{"a:Tick", "b:Tick", "b:Process"}));
    // Wanting activation when already active changes nothing.
    b->wants = true;
    EXPECT_EQ(Frame(system), (Lines{"a:Tick", "b:Tick", "b:Process"}));
    // A supported module that wants activation earlier in the list takes
    // over; the switching frame sends nothing.
    a->supported = true;
    a->wants = true;
    // Both modules want activation now and b is the active one, but a stands earlier in the list
    // and wins. The old module is deactivated before the new one is activated.
    EXPECT_EQ(Frame(system), (Lines{"a:Tick", "b:Tick", "b:Deactivate", "a:Activate"}));
    EXPECT_EQ(Frame(system), (Lines{"a:Tick", "b:Tick", "a:Process"}));

    // A disabled module leaves the list; disabling the system deactivates.
    b->set_enabled(false);
    EXPECT_EQ(Frame(system), (Lines{"a:Tick", "a:Process"}));
    // The lines of the last frame are still in the log; without clearing, the comparison below
    // would see them too.
    Log().clear();
    system->set_enabled(false);
    // The active module hears of the end before the system drops its reference to it.
    EXPECT_EQ(Log(), Lines{"a:Deactivate"});
    EXPECT_EQ(system->get_activeInputModule(), nullptr);
    EXPECT_EQ(EventSystem::get_activeSystem(), nullptr);
}

TEST_F(CanvasEventSystem, ADestroyedActiveModuleIsLetGoWithoutBeingCalled)
{
    OrvaneEngine::GameObject* go = Node("system");
    auto* system = Add<EventSystem>(go);
    ProbeModule* module = AddModule(go, "m");
    Frame(system);
    ASSERT_EQ(system->get_activeInputModule(), module);
    // Destroys the native component behind the wrapper. The system still refers to the wrapper, so
    // it has to notice that the component is gone rather than test for null alone.
    DestroyObjectChecked(static_cast<Object*>(ScriptApi::WrapperCachedPointer(module)), true);
    // Neither a Tick nor a Deactivate reaches the dead module, and the reference has been dropped
    // by the end of this frame.
    EXPECT_EQ(Frame(system), Lines{});
    EXPECT_EQ(system->get_activeInputModule(), nullptr);
    EXPECT_FALSE(system->IsPointerOverObject());
}

TEST_F(CanvasEventSystem, PointerOverObjectAsksTheActiveModule)
{
    OrvaneEngine::GameObject* go = Node("system");
    auto* system = Add<EventSystem>(go);
    EXPECT_FALSE(system->IsPointerOverObject());
    EXPECT_NE(ScriptString::ToUtf8(system->ToString()).find("No module"), std::string::npos);
    ProbeModule* module = AddModule(go, "m");
    module->pointerOver = true;
    // The module would answer true, but no Update has chosen it yet, so the system has nobody to
    // ask and answers false.
    EXPECT_FALSE(system->IsPointerOverObject(3));
    // This frame makes the module active; from here on its answer comes through, with or without a
    // pointer id.
    Frame(system);
    EXPECT_TRUE(system->IsPointerOverObject(3));
    EXPECT_TRUE(system->IsPointerOverObject());
    EXPECT_NE(ScriptString::ToUtf8(system->ToString()).find("ProbeModule"), std::string::npos);
}

TEST_F(CanvasEventSystem, HitsCompareByCameraDepthPrioritiesSortingDepthDistanceAndOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ProbeRaycaster* shallow = Raycaster("shallow", CameraAtDepth("c0", 0.0f));
    ProbeRaycaster* deep = Raycaster("deep", CameraAtDepth("c1", 1.0f));
    ProbeRaycaster* low = Raycaster("low", nullptr, 1);
    ProbeRaycaster* high = Raycaster("high", nullptr, 2);
    // Shares sort priority 2 with `high`, so that only the render priority of 5 can separate the
    // two.
    ProbeRaycaster* rendersLate = Raycaster("rendersLate", nullptr, 2);
    rendersLate->renderPriority = 5;
    struct Case {
        const char* what;
        UIRaycastHit first;
        UIRaycastHit second;
    };
    // The first hit of each row has to sort ahead. Rows give the second hit better values in
    // criteria compared later, so a wrong order of criteria fails. In "deeper camera" the first
    // hit has distance 9 against 1 and zeros against sevens, and still wins because its camera
    // depth is 1 against 0. Larger values win down to the depth; for distance and order the
    // smaller wins, and a NaN distance comes before even -1.
    const Case cases[] = {
        {"deeper camera", Hit(deep, 9.0f, 3.0f), Hit(shallow, 1.0f, 0.0f, 7, 7, 7)},
        {"sort priority", Hit(high, 9.0f), Hit(low, 1.0f, 0.0f, 7, 7, 7)},
        {"render priority", Hit(rendersLate, 9.0f), Hit(high, 1.0f, 0.0f, 7, 7, 7)},
        {"sorting layer", Hit(low, 9.0f, 0.0f, 2), Hit(low, 1.0f, 0.0f, 1, 7, 7)},
        {"sorting order", Hit(low, 9.0f, 0.0f, 0, 2), Hit(low, 1.0f, 0.0f, 0, 1, 7)},
        {"depth", Hit(low, 9.0f, 0.0f, 0, 0, 2), Hit(low, 1.0f, 0.0f, 0, 0, 1)},
        {"nearer", Hit(low, 1.0f, 5.0f), Hit(low, 2.0f, 0.0f)},
        {"smaller order", Hit(low, 2.0f, 0.0f), Hit(low, 2.0f, 1.0f)},
        {"NaN distance", Hit(low, nan, 5.0f), Hit(low, -1.0f, 0.0f)},
        {"two NaNs by order", Hit(low, nan, 0.0f), Hit(low, nan, 1.0f)},
        {"a hit without raycaster last", Hit(low, 9.0f), Hit(nullptr, 1.0f)},
    };
    // Swapping the hits must turn the sign round, and a hit must equal itself. The NaN rows need
    // care there, since NaN == NaN is false and a plain test for equal distances would fall
    // through.
    for (const Case& c : cases)
    {
        EXPECT_LT(EventSystem::CompareHits(c.first, c.second), 0) << c.what;
        EXPECT_GT(EventSystem::CompareHits(c.second, c.first), 0) << c.what;
        EXPECT_EQ(EventSystem::CompareHits(c.first, c.first), 0) << c.what;
    }
}

TEST_F(CanvasEventSystem, CollectingAsksEveryEnabledRaycasterAndSortsWhatTheyAppend)
{
    ProbeRaycaster* shallow = Raycaster("shallow", CameraAtDepth("c0", 0.0f));
    ProbeRaycaster* deep = Raycaster("deep", CameraAtDepth("c1", 1.0f));
    ProbeRaycaster* off = Raycaster("off");
    shallow->hitCount = 2;
    deep->hitCount = 2;
    off->hitCount = 1;
    // Deactivated only after it was added, so its raycaster has to leave the collection again. Its
    // one hit would make the count 5.
    off->get_gameObject()->SetActive(false);
    auto* system = Add<EventSystem>(Node("system"));
    auto* hits = NewScriptObject<HitList>();
    // A leftover hit that CollectHits must remove: two hits from each of two raycasters give 4,
    // and keeping this one would give 5.
    hits->Add(UIRaycastHit{});

    system->CollectHits(PointerEventInfo::New(system), hits);
    ASSERT_EQ(hits->get_Count(), 4);
    // Both hits of the deeper camera come first whatever their distance. Within one raycaster the
    // distances rise, although Cast appended 2 before 1.
    const EventRaycasterBase* raycasters[] = {deep, deep, shallow, shallow};
    const float distances[] = {1.0f, 2.0f, 1.0f, 2.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ((*hits)[i].raycaster, raycasters[i]) << i;
        EXPECT_EQ((*hits)[i].distance, distances[i]) << i;
    }
}

TEST_F(CanvasEventSystem, PrioritiesThatCompareInACycleSortWithoutFault)
{
    // a before c by camera depth, b before a and c before b by priority.
    ProbeRaycaster* a = Raycaster("a", CameraAtDepth("c1", 1.0f), 0);
    ProbeRaycaster* b = Raycaster("b", nullptr, 1);
    ProbeRaycaster* c = Raycaster("c", CameraAtDepth("c0", 0.0f), 2);
    // These three make sure the cycle exists; without it the sort below would prove nothing.
    ASSERT_LT(EventSystem::CompareHits(Hit(a, 0), Hit(c, 0)), 0);
    ASSERT_LT(EventSystem::CompareHits(Hit(b, 0), Hit(a, 0)), 0);
    ASSERT_LT(EventSystem::CompareHits(Hit(c, 0), Hit(b, 0)), 0);

    // A cycle is no strict weak ordering, which std::sort requires and without which its behaviour
    // is undefined. No sequence is right for such hits, so the test only asks that none is lost or
    // doubled.
    auto* hits = NewScriptObject<HitList>();
    ProbeRaycaster* const cycle[] = {a, b, c};
    constexpr int32_t kHits = 40;
    // The raycasters alternate a, b, c, since 7i and i leave the same remainder modulo 3. The
    // distances repeat every five hits, and the order is the unique number by which a hit is
    // recognised afterwards.
    for (int32_t i = 0; i < kHits; ++i)
        hits->Add(Hit(cycle[(i * 7) % 3], static_cast<float>(i % 5), static_cast<float>(i)));
    EventSystem::SortHits(hits);
    ASSERT_EQ(hits->get_Count(), kHits);
    std::vector<bool> seen(kHits, false);
    for (int32_t i = 0; i < kHits; ++i)
    {
        const float order = (*hits)[i].order;
        // Has to stop the test before the value is used as an index into `seen`; a NaN fails the
        // range check as well.
        ASSERT_TRUE(order >= 0.0f && order < kHits);
        // Forty hits with numbers from 0 to 39 and no number twice means that each one is still
        // there.
        EXPECT_FALSE(seen[static_cast<size_t>(order)]) << "hit " << order << " twice";
        seen[static_cast<size_t>(order)] = true;
    }
}

TEST_F(CanvasEventSystem, SelectionSendsDeselectedThenSelectedAndRefusesToNest)
{
    OrvaneEngine::GameObject* go = Node("system");
    auto* system = Add<EventSystem>(go);
    OrvaneEngine::GameObject* a = Node("a");
    OrvaneEngine::GameObject* b = Node("b");
    OrvaneEngine::GameObject* c = Node("c");
    Add<Selectable>(a);
    // Selecting b makes it try to select c from inside its own Selected event, while the change to
    // b is still running.
    Add<Selectable>(b)->reselect = c;
    Add<Selectable>(c);
    SetScriptLogCallback(&CountError, false);
    ConsoleCapture console;

    system->SelectObject(a);
    EXPECT_EQ(Log(), Lines{"a:Selected"});
    Log().clear();
    // Selecting what is already selected sends no events and logs no error.
    system->SelectObject(a);
    EXPECT_EQ(Log(), Lines{});
    EXPECT_EQ(LoggedErrors(), 0);

    // The nested request for c is refused with exactly one error: c hears nothing, b is not
    // deselected, and the outer change ends with b selected.
    system->SelectObject(b, system->get_sharedEventData());
    EXPECT_EQ(Log(), (Lines{"a:Deselected", "b:Selected"}));
    EXPECT_EQ(LoggedErrors(), 1);
    EXPECT_NE(ConsoleCapture::Text().find("Cannot select c: a selection is already in progress"), std::string::npos)
        << ConsoleCapture::Text();
    EXPECT_EQ(system->get_selection(), b);
    // The flag has to be down again after the refusal, or each later selection would be refused as
    // well.
    EXPECT_FALSE(system->get_isChangingSelection());
    // Both calls return the same record; it is kept, not made anew for each call.
    EXPECT_EQ(system->get_sharedEventData(), system->get_sharedEventData());
    EXPECT_EQ(system->get_sharedEventData()->get_selection(), b);
    // A record writes the selection through its owner; one without an owner
    // has none.
    system->get_sharedEventData()->set_selection(a);
    EXPECT_EQ(system->get_selection(), a);
    // With a null owner there is nowhere to store a selection: the write is dropped without a
    // fault, and the system keeps a.
    UIEventData* orphan = UIEventData::New(nullptr);
    orphan->set_selection(b);
    EXPECT_EQ(orphan->get_selection(), nullptr);
    EXPECT_EQ(orphan->get_activeInputModule(), nullptr);
    EXPECT_EQ(system->get_selection(), a);
    // Takes the counter out again so that it does not hear the log messages of later tests.
    SetScriptLogCallback(nullptr, false);
}

TEST_F(CanvasEventSystem, TheStoredSelectionLoadsFromItsFormerName)
{
    // Looked up by its current name; the former one survives only in the attribute read below.
    ScriptField* field = ScriptClassOf<EventSystem*>()->FieldByName("initialSelection");
    ASSERT_NE(field, nullptr);
    ScriptArray* attributes = ScriptRuntime::Get().NewAttributeArray(field->Attributes());
    ASSERT_EQ(attributes->Length(), 1u);
    // Reads the array's data as attribute pointers. The cast checks nothing; it relies on the one
    // attribute counted above being of this type.
    auto* former = reinterpret_cast<OrvaneEngine::Serialization::FormerlySerializedAsAttribute**>(
        attributes->Data())[0];
    EXPECT_EQ(ScriptString::ToUtf8(former->get_oldName()), "m_Selected");

    // Fields are stored by position: bytes written under the former names
    // read back into the current ones.
    auto* old = NewScriptObject<FormerEventSystem>();
    old->m_Selected = Node("chosen");
    old->m_sendNavigationEvents = false;
    old->m_DragThreshold = 12;
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer write(0);
    write.GetCursor().Begin(writer);
    TransferScriptFields(write, old, old->GetClass(), nullptr);
    // The cursor is completed before `bytes` is read, because the reader below takes the array's
    // size as the end of the data.
    write.GetCursor().Complete();

    auto* system = Add<EventSystem>(Node("system"));
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer read(0);
    read.GetCursor().Begin(reader, 0, bytes.size());
    TransferScriptFields(read, system, system->GetClass(), nullptr);
    // Ending exactly at the size shows that both classes store the same amount. A field added to
    // only one of them would move this position.
    EXPECT_EQ(read.GetCursor().End(), bytes.size());
    // The reference comes back as the very same script object, not merely as an equal one.
    EXPECT_EQ(system->get_initialSelection(), old->m_Selected);
    EXPECT_FALSE(system->get_navigationEventsEnabled());
    EXPECT_EQ(system->get_dragThresholdPixels(), 12);
}

}  // namespace CanvasEventSystemTests
