// orvane-test: game-scripts
// The small helpers the front end builds on: callback-list runs and edits,
// the spring decay's one-second cap, the shuffle, typed options with
// defaults, arrays grown and shrunk in their fields, components of direct
// children, and the audio toolkit's swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/AudioToolkit/AudioObject.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/ArrayHelper.h"
#include "Scripts/FrontEnd/CollectionExtensions.h"
#include "Scripts/FrontEnd/OptionTable.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"

namespace FrontEndHelpersTests {

namespace OE = OrvaneEngine;
using FrontEnd::ArrayHelper;
using FrontEnd::CollectionExtensions;
using FrontEnd::OptionTable;
using FrontEnd::PanelTweenHelper;
using Pelk::EventDelegate;
using List = EventDelegate::List;
using Names = std::vector<std::string>;

// The callbacks write here and the tests read it. It is static, so SetUp clears it, and the test
// of callback runs clears it again before each row.
Names& Calls()
{
    static Names calls;
    return calls;
}
// The callbacks take no list argument, so they find the list being run through this. It returns a
// reference so that a test can assign it, and it must be set before a run that contains RemoveSelf
// or AppendTail.
List*& Running()
{
    static List* list = nullptr;
    return list;
}

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

// Callbacks that record their label and change the running list.
class HelperReceiver : public OE::ScriptBehaviour {
public:
    ScriptString* label = nullptr;

    std::string Name() { return ScriptString::ToUtf8(label); }
    void Tick() { Calls().push_back(Name()); }
    void RemoveSelf()
    {
        Calls().push_back(Name());
        // The entry is removed through a newly made delegate with the same target and method, so
        // Remove has to match by content and not by address.
        EventDelegate::Remove(Running(), EventDelegate::New(this, Text("RemoveSelf")));
    }
    void AppendTail()
    {
        Calls().push_back(Name());
        // The new entry has this same receiver as its target, so when it runs it records this
        // label followed by "tail".
        EventDelegate::Add(Running(), EventDelegate::New(this, Text("Tail")));
    }
    void Tail() { Calls().push_back(Name() + " tail"); }
    void Fail()
    {
        // Recorded before the raise, since nothing after it would run.
        Calls().push_back(Name() + " fails");
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "InvalidOperationException", "failed on purpose");
    }
    // The one callback with a parameter: binding it gives the delegate a parameter array with one
    // element.
    void TakeInt(int32_t value) { Calls().push_back(Name() + " " + std::to_string(value)); }
};

// A plain record for AddNew.
class HelperRecord : public System::Object {
public:
    int32_t value = 7;
    // The 7 lets the test of AddNew tell a properly built record from a zeroed one.
    static HelperRecord* New()
    {
        HelperRecord* record = NewScriptObject<HelperRecord>();
        record->value = 7;
        return record;
    }
};

// Has no members because the tests only look at which markers are found and in which order.
class HelperMarker : public OE::ScriptBehaviour {};

// Gives the class name without its namespace, "none" if the action returns normally, and "null" if
// the exception carries no object. Only script exceptions are caught, so another C++ exception
// still reaches the test.
std::string ExceptionClass(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ScriptException& e) {
        return e.Object() == nullptr ? "null" : e.Object()->GetClass()->Name();
    }
    return "none";
}

class FrontEndHelpers : public RaceTests::RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        Calls().clear();
    }
    void TearDown() override
    {
        // The list holds the top objects only. Tests that create children under them do not add
        // those here.
        for (OE::GameObject* go : made)
            OE::Object::DestroyImmediate(go);
    }
    HelperReceiver* Receiver(const char* name)
    {
        // The receiver's label equals its object's name, so the recorded calls show directly which
        // receiver ran.
        made.push_back(RaceTests::NewObject(name));
        auto* r = made.back()->AddComponent<HelperReceiver>();
        r->label = Text(name);
        return r;
    }
    static EventDelegate* Named(HelperReceiver* target, const char* method, bool oneShot = false)
    {
        // The method is given by name, so it has to be one of those registered for the receiver at
        // the end of the file.
        EventDelegate* d = EventDelegate::New(target, Text(method));
        d->oneShot = oneShot;
        return d;
    }
    static Names Left(List* list)
    {
        Names names;
        // Describes the remaining entries as "label.method", in list order. The cast is unchecked,
        // so it may be used only on lists whose targets are all HelperReceiver objects.
        for (int32_t i = 0; i < list->get_Count(); ++i)
            names.push_back(ScriptString::ToUtf8(static_cast<HelperReceiver*>((*list)[i]->get_target())->label) +
                            "." + ScriptString::ToUtf8((*list)[i]->get_methodName()));
        return names;
    }

    std::vector<OE::GameObject*> made;
};

TEST_F(FrontEndHelpers, CallbackListRuns)
{
    HelperReceiver* a = Receiver("A");
    HelperReceiver* b = Receiver("B");
    HelperReceiver* c = Receiver("C");
    struct Case {
        const char* what;
        std::vector<EventDelegate*> entries;
        Names ran, left;
        size_t errors;
    };
    // When B removes itself from index 1, C moves into that index and must still run. When A
    // appends its tail, the new entry sits at index 2 and runs after B in the same pass, so the
    // length cannot be read just once at the start. An entry that throws stays in the list: only a
    // one-shot entry or an explicit removal takes one out.
    const Case cases[] = {
        {"a one-shot entry runs and leaves",
         {Named(a, "Tick"), Named(b, "Tick", true), Named(c, "Tick")},
         {"A", "B", "C"},
         {"A.Tick", "C.Tick"},
         0},
        {"self-removal skips nothing",
         {Named(a, "Tick"), Named(b, "RemoveSelf"), Named(c, "Tick")},
         {"A", "B", "C"},
         {"A.Tick", "C.Tick"},
         0},
        {"an appended entry runs in the pass",
         {Named(a, "AppendTail"), Named(b, "Tick")},
         {"A", "B", "A tail"},
         {"A.AppendTail", "B.Tick", "A.Tail"},
         0},
        {"a throw logs one error and the run goes on",
         {Named(a, "Fail"), Named(b, "Tick")},
         {"A fails", "B"},
         {"A.Fail", "B.Tick"},
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        List* list = NewScriptObject<List>();
        // The entries go in through the list's own Add, since EventDelegate::Add would store
        // copies.
        for (EventDelegate* d : k.entries)
            list->Add(d);
        Running() = list;
        Calls().clear();
        // Created just before the run, so that only what Execute logs is counted for this row.
        LogRecorder log;
        EventDelegate::Execute(list);
        EXPECT_EQ(Calls(), k.ran);
        EXPECT_EQ(Left(list), k.left);
        EXPECT_EQ(LogRecorder::Entries().size(), k.errors);
    }
    // Cleared so that the static pointer does not keep pointing at the last row's list.
    Running() = nullptr;
}

TEST_F(FrontEndHelpers, AddedCopiesAndRemoval)
{
    HelperReceiver* a = Receiver("A");
    EventDelegate* original = Named(a, "TakeInt");
    ASSERT_NE(original->get_parameters(), nullptr);
    ASSERT_EQ(original->get_parameters()->Count(), 1);
    List* list = NewScriptObject<List>();
    EventDelegate::Add(list, original, true);
    ASSERT_EQ(list->get_Count(), 1);
    // The list holds a copy that took the one-shot flag from the call. The parameter array is new
    // but its element is the same object, so a change to that parameter is seen through both
    // delegates.
    EventDelegate* copy = (*list)[0];
    EXPECT_NE(copy, original);
    EXPECT_TRUE(copy->oneShot);
    EXPECT_NE(copy->get_parameters(), original->get_parameters()) << "a new array";
    EXPECT_EQ((*copy->get_parameters())[0], (*original->get_parameters())[0]) << "of the same parameters";

    // Remove takes the first of two equal entries only.
    List* twice = NewScriptObject<List>();
    twice->Add(Named(a, "Tick"));
    twice->Add(Named(a, "Tick", true));
    // The delegate passed in is a third object that only names the same target and method. The two
    // entries differ just in their one-shot flag, which is how the next check knows that the first
    // was taken.
    EXPECT_TRUE(EventDelegate::Remove(twice, Named(a, "Tick")));
    ASSERT_EQ(twice->get_Count(), 1);
    EXPECT_TRUE((*twice)[0]->oneShot);
}

TEST_F(FrontEndHelpers, SpringDecayIsCappedAtOneSecond)
{
    // The decay runs in steps of a millisecond, each multiplying by 1 - 9 * 0.001 = 0.991. After
    // 1000 steps about 0.0118 of the 100 is left. A step of two seconds must give the same, while
    // 2000 steps would leave almost nothing and miss the tolerance.
    const float expected = 100.0f * std::pow(1.0f - 9.0f * 0.001f, 1000.0f);
    for (float dt : {1.0f, 2.0f}) {
        OE::Vector3 velocity(100, 0, 0);
        Pelk::PelkMathUtil::SpringDecay(velocity, 9.0f, dt);
        EXPECT_NEAR(velocity.x, expected, 1e-3f) << dt;
    }
}

TEST_F(FrontEndHelpers, PivotsFromOffsetsCompareExactly)
{
    struct Case {
        float x, y;
        int expected;
    };
    // The result is row * 3 + column. An x of exactly 0 or 1 is column 0 or 2, anything else
    // column 1; a y of exactly 1 or 0 is row 0 or 2, anything else row 1. So 0.999 is not yet the
    // right edge, values outside the range such as 2 or -1 count as the middle, and -0.0 equals 0
    // and gives the bottom row.
    const Case cases[] = {{0, 1, 0},      {0.5f, 1, 1}, {1, 1, 2},        {0, 0.5f, 3},     {0.5f, 0.5f, 4},
                          {1, 0.5f, 5},   {0, 0, 6},    {0.5f, 0, 7},     {1, 0, 8},        {0.999f, 1, 1},
                          {0, 0.001f, 3}, {2, 2, 4},    {-1.0f, 1.0f, 1}, {1.0f, -0.0f, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(Pelk::PelkMathUtil::PivotFromOffset(OE::Vector2(c.x, c.y))), c.expected)
            << c.x << ", " << c.y;
    // No widgets below: the empty box at the origin, whichever form.
    OE::GameObject* empty = RaceTests::NewObject("Empty");
    made.push_back(empty);
    // Moved away from the origin, so a box at zero shows that the object's own position does not
    // leak into the relative bounds.
    empty->get_transform()->set_position(OE::Vector3(4, 5, 6));
    for (bool inactive : {false, true}) {
        const OE::Bounds b = Pelk::PelkMathUtil::RelativeWidgetBounds(empty->get_transform(), inactive);
        EXPECT_EQ(b.get_center(), OE::Vector3());
        EXPECT_EQ(b.get_size(), OE::Vector3());
    }
}

TEST_F(FrontEndHelpers, ShuffleDrawsOncePerExchange)
{
    for (int32_t n : {0, 1, 2, 5}) {
        SCOPED_TRACE(n);
        auto* list = NewScriptObject<System::Collections::Generic::List<int32_t>>();
        for (int32_t i = 0; i < n; ++i)
            list->Add(i);
        int draws = 0;
        // The first draw has the whole list as its bound and each later one a bound smaller by
        // one: for five elements 5, 4, 3, 2. The last element left needs no draw, and a list of
        // none or one draws nothing.
        CollectionExtensions::Shuffle(list, [&](int32_t bound) {
            ++draws;
            EXPECT_EQ(bound, n - draws + 1);
            return 0;
        });
        EXPECT_EQ(draws, std::max(0, n - 1));
        std::vector<int32_t> seen;
        for (int32_t i = 0; i < n; ++i)
            seen.push_back((*list)[i]);
        // Sorted, the list must again read 0 to n - 1, which shows that no element was lost or
        // doubled.
        std::sort(seen.begin(), seen.end());
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    }
    // Drawing 0 every time moves each last element to the front in turn.
    auto* list = NewScriptObject<System::Collections::Generic::List<int32_t>>();
    for (int32_t i = 0; i < 3; ++i)
        list->Add(i);
    // Traced: 0 1 2 exchanges places 2 and 0 and becomes 2 1 0, then exchanges places 1 and 0 and
    // becomes 1 2 0.
    CollectionExtensions::Shuffle(list, [](int32_t) { return 0; });
    EXPECT_EQ((std::vector<int32_t>{(*list)[0], (*list)[1], (*list)[2]}), (std::vector<int32_t>{1, 2, 0}));
    // Without a given draw function the order cannot be predicted, so only the count is checked.
    CollectionExtensions::Shuffle(list);
    EXPECT_EQ(list->get_Count(), 3);
    // The cast gives the null a list type, without which the element type could not be deduced.
    EXPECT_EQ(ExceptionClass([] {
                  CollectionExtensions::Shuffle(static_cast<System::Collections::Generic::List<int32_t>*>(nullptr));
              }),
              "NullReferenceException");
}

TEST_F(FrontEndHelpers, TypedOptionsWithDefaults)
{
    OptionTable* options = OptionTable::New();
    options->SetInt(Text("count"), 3);
    options->SetBool(Text("flag"), true);
    // A key stored with a null value is different from a missing key, and the reads below depend
    // on that.
    options->Set(Text("none"), nullptr);
    options->Set(Text("text"), Text("hello"));
    // The defaults differ from the stored values, 9 against 3 and false against true, so a wrongly
    // used default would show.
    EXPECT_EQ(PanelTweenHelper::GetOption<int32_t>(options, Text("count"), 9), 3);
    EXPECT_TRUE(PanelTweenHelper::GetOption<bool>(options, Text("flag"), false));
    EXPECT_FALSE(PanelTweenHelper::GetOption<bool>(options, Text("missing"), false));
    EXPECT_EQ(PanelTweenHelper::GetOption<ScriptString*>(options, Text("missing"), nullptr), nullptr);
    // The key exists, so its null is returned and the default "x" is not used.
    EXPECT_EQ(PanelTweenHelper::GetOption<ScriptString*>(options, Text("none"), Text("x")), nullptr);
    EXPECT_EQ(ScriptString::ToUtf8(PanelTweenHelper::GetOption<ScriptString*>(options, Text("text"), nullptr)),
              "hello");
    struct Case {
        const char* what;
        std::function<void()> read;
        const char* raised;
    };
    // Reading does not convert: an int is not taken as a bool, nor a bool as an int. A null cannot
    // become an int and raises a null reference instead of giving the default, although the same
    // null is fine when read as text.
    const Case cases[] = {
        {"an int read as bool", [&] { PanelTweenHelper::GetOption<bool>(options, Text("count"), false); },
         "InvalidCastException"},
        {"a bool read as int", [&] { PanelTweenHelper::GetOption<int32_t>(options, Text("flag"), 0); },
         "InvalidCastException"},
        {"a null read as int", [&] { PanelTweenHelper::GetOption<int32_t>(options, Text("none"), 0); },
         "NullReferenceException"},
        {"a text read as a list",
         [&] { PanelTweenHelper::GetOption<List*>(options, Text("text"), nullptr); }, "InvalidCastException"},
        {"no table", [&] { PanelTweenHelper::GetOption<int32_t>(nullptr, Text("count"), 0); },
         "NullReferenceException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionClass(c.read), c.raised) << c.what;
    EXPECT_TRUE(options->Remove(Text("count")));
    EXPECT_FALSE(options->Remove(Text("count")));
    // Four keys were set and one removed. The key with the null value still counts.
    EXPECT_EQ(options->get_Count(), 3);
}

TEST_F(FrontEndHelpers, ArraysGrowAndShrinkInTheirFields)
{
    // The helper takes the field by reference, because growing means a new array that must be
    // stored back. A null field counts as empty, and the added value is returned.
    Array<int32_t>* values = nullptr;
    EXPECT_EQ(ArrayHelper::Add(values, 4), 4);
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->Count(), 1);
    ArrayHelper::Add(values, 5);
    ArrayHelper::Add(values, 6);
    ASSERT_EQ(values->Count(), 3);
    // From 4 5 6 the middle one goes, and the 6 moves down to index 1.
    ArrayHelper::RemoveAt(values, 1);
    ASSERT_EQ(values->Count(), 2);
    EXPECT_EQ((*values)[0], 4);
    EXPECT_EQ((*values)[1], 6);

    // Two elements are left, so -1 and 2 are the nearest indexes outside on either side.
    for (int32_t bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        Array<int32_t>* before = values;
        LogRecorder log;
        ArrayHelper::RemoveAt(values, bad);
        EXPECT_EQ(values, before) << "the array is kept";
        ASSERT_EQ(LogRecorder::Entries().size(), 1u);
        EXPECT_NE(LogRecorder::Entries()[0].message.find(std::to_string(bad)), std::string::npos);
        // The mode is a set of bits, so it is masked and compared with the whole warning value,
        // not just tested for being non-zero.
        EXPECT_EQ(LogRecorder::Entries()[0].mode & kLogModeScriptWarning, kLogModeScriptWarning);
    }
    Array<int32_t>* none = nullptr;
    {
        LogRecorder log;
        // Removing from a null array logs an entry as well and does not raise.
        ArrayHelper::RemoveAt(none, 0);
        EXPECT_EQ(LogRecorder::Entries().size(), 1u);
    }

    Array<HelperRecord*>* records = nullptr;
    // AddNew creates the record itself and returns it. The same object, not a copy, has to be in
    // the array.
    HelperRecord* made = ArrayHelper::AddNew(records);
    ASSERT_EQ(records->Count(), 1);
    EXPECT_EQ((*records)[0], made);
    EXPECT_EQ(made->value, 7);
    ArrayHelper::RemoveAt(records, 0);
    ASSERT_NE(records, nullptr) << "empty, not null";
    EXPECT_EQ(records->Count(), 0);
}

TEST_F(FrontEndHelpers, ComponentsOfDirectChildrenOnly)
{
    OE::GameObject* root = RaceTests::NewObject("Root");
    made.push_back(root);
    root->AddComponent<HelperMarker>();
    OE::GameObject* first = RaceTests::NewObject("First", root);
    OE::GameObject* second = RaceTests::NewObject("Second", root);
    RaceTests::NewObject("Empty", root);
    HelperMarker* f = first->AddComponent<HelperMarker>();
    HelperMarker* s1 = second->AddComponent<HelperMarker>();
    HelperMarker* s2 = second->AddComponent<HelperMarker>();
    // A grandchild of the root. It and the marker on the root itself must both be left out.
    RaceTests::NewObject("Deep", first)->AddComponent<HelperMarker>();
    // The order is that of the children, and within one child the order in which its components
    // were added: f, then s1 and s2.
    Array<HelperMarker*>* found = CollectionExtensions::GetComponentsInDirectChildren<HelperMarker>(root);
    ASSERT_EQ(found->Count(), 3);
    EXPECT_EQ((*found)[0], f);
    EXPECT_EQ((*found)[1], s1);
    EXPECT_EQ((*found)[2], s2);
    // This object has two markers of its own but no children, so the result is an empty array, not
    // null.
    EXPECT_EQ(CollectionExtensions::GetComponentsInDirectChildren<HelperMarker>(second)->Count(), 0);
    EXPECT_EQ(ExceptionClass([] { CollectionExtensions::GetComponentsInDirectChildren<HelperMarker>(nullptr); }),
              "NullReferenceException");
}

TEST_F(FrontEndHelpers, SwapExchangesTwoValues)
{
    float a = 0.25f, b = 0.75f;
    AudioToolkit::AudioObject::Swap(a, b);
    EXPECT_EQ(a, 0.75f);
    EXPECT_EQ(b, 0.25f);
    ScriptString* x = Text("x");
    ScriptString* y = Text("y");
    // Exchanges the two pointers. The strings they point to stay as they are.
    AudioToolkit::AudioObject::Swap(x, y);
    EXPECT_EQ(ScriptString::ToUtf8(x), "y");
}

}  // namespace FrontEndHelpersTests

// Registered outside the namespace, hence the full names. The methods that the tests bind by text
// are listed here, so a new callback on the receiver needs its own entry.
ORVANE_SCRIPT_CLASS(FrontEndHelpersTests::HelperReceiver, OrvaneEngine::ScriptBehaviour, FIELD(label), METHOD(Tick),
                    METHOD(RemoveSelf), METHOD(AppendTail), METHOD(Tail), METHOD(Fail), METHOD(TakeInt));
ORVANE_SCRIPT_CLASS(FrontEndHelpersTests::HelperRecord, System::Object, FIELD(value));
ORVANE_SCRIPT_CLASS(FrontEndHelpersTests::HelperMarker, OrvaneEngine::ScriptBehaviour);
