// orvane-test: engine-api
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/persistence/scriptfields/ArrayElementIterator.h"
#include "ScriptFieldTestSupport.h"

// ---- Script classes ----
namespace SFTests {

// An enum stored in 64 bits, which the classification reports as UnsupportedEnum.
enum class Wide : int64_t { A };
class Callback : public System::MulticastDelegate {};

// Marked serializable below, so a field of this type is opened up and its own fields follow it in
// the command list.
class Inner : public ScriptObject {
public:
    int32_t innerValue;
    float innerOther;
    Inner* selfInner;  // its own type, not an engine object: left out
};

// A value type: its fields lie inside the owner or the array slot, so no object has to be created
// to reach them.
struct Point {
    int32_t px;
    float py;
};

// Holds only numbers: nothing a reference pass visits.
class Plain : public ScriptObject {
public:
    int32_t number;
};

// A nested class with a reference inside. This is what keeps a field of type Linked in a
// references-only list while one of type Plain drops out.
class Linked : public ScriptObject {
public:
    OrvaneEngine::Transform* target;
};

// Gives Selection an inherited field, to check that base class fields come before its own.
class BaseScript : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t baseField;
};

// Puts the selection rules side by side. Of its own fields publicInt, privateMarked, longList,
// self, inner, point and last are kept. C++ access says nothing here, as the members are all
// public; the registration below decides what counts as private or read-only.
class Selection : public BaseScript {
public:
    int32_t publicInt;
    int32_t privateInt;
    int32_t privateMarked;
    int32_t readOnly;
    int32_t notSerialized;
    static int32_t s_Static;
    static int32_t s_Const;
    Callback* onChange;
    char16_t ch;
    int16_t sh;
    uint16_t ush;
    uint32_t ui;
    int64_t lo;
    uint64_t ulo;
    // An array of this element type is left out, yet the List of the same type further down is
    // kept.
    Array<int64_t>* longArray;
    Array<uint16_t>* ushortArray;
    System::Collections::Generic::List<int64_t>* longList;
    Selection* self;
    // Registered under the name "dotted.name", and it gets no command although it is a public int.
    int32_t dotted;
    Inner* inner;
    Point point;
    // Comes after the nested types, so its command shows that selection returns to the outer class
    // once their fields are done.
    float last;
};
inline int32_t Selection::s_Static = 0;
inline int32_t Selection::s_Const = 0;

// Its one field is private and unmarked; the attribute on the class is what lets it in.
class PrivateScript : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t hidden;
};

// A chain of nested classes deeper than the serializer follows.
class Level9 : public ScriptObject {
public:
    int32_t v;
};
// Each generated class holds a number and a pointer to the next level, so the number of v and next
// commands tells how far nesting was followed.
#define SFTESTS_LEVEL(N, Next)  \
    class N : public ScriptObject { \
    public:                         \
        int32_t v;                  \
        Next* next;                 \
    };
// Declared from the innermost level outwards, because a class can only name a next type that has
// already been declared.
SFTESTS_LEVEL(Level8, Level9)
SFTESTS_LEVEL(Level7, Level8)
SFTESTS_LEVEL(Level6, Level7)
SFTESTS_LEVEL(Level5, Level6)
SFTESTS_LEVEL(Level4, Level5)
SFTESTS_LEVEL(Level3, Level4)
SFTESTS_LEVEL(Level2, Level3)
SFTESTS_LEVEL(Level1, Level2)
#undef SFTESTS_LEVEL

class Deep : public OrvaneEngine::ScriptBehaviour {
public:
    Level1* chain;
    // Follows the chain that is too deep, to show that cutting the chain off does not end the
    // list.
    int32_t tail;
};

// Two arrays of a class whose nesting also runs too deep: each logs once more.
class DeepArrays : public OrvaneEngine::ScriptBehaviour {
public:
    Array<Level1*>* first;
    Array<Level1*>* second;
};

// Combines the callbacks with the nested shapes: one object, an array of objects and an array of
// structs.
class WithCallbacks : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t value;
    Inner* inner;
    Array<Inner*>* inners;
    Array<Point>* points;
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}
};

// Raises before the fields are run, which tests whether the fields and the second callback still
// get their turn.
class RaisingCallback : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t value;
    void OnBeforeSerialize() { ScriptApi::RaiseArgumentException("callback failed"); }
    void OnAfterDeserialize() {}
};

// A references-only list must drop count and plain, keep direct, and keep linked together with its
// inner target.
class References : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t count;
    Plain* plain;
    Linked* linked;
    OrvaneEngine::Transform* direct;
};

// Has a nested object but no reference at any level, so its references-only list must come out
// empty.
class NoReferences : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t count;
    float speed;
    Plain* plain;
};

// A wide enum is left out by every selector (and reported).
class WithWideEnum : public OrvaneEngine::ScriptBehaviour {
public:
    Wide wide;
    int32_t after;
};

}  // namespace SFTests

ORVANE_SCRIPT_ENUM(SFTests::Wide);
ORVANE_SCRIPT_CLASS(SFTests::Callback, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(SFTests::Inner, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(innerValue),
                    FIELD(innerOther), FIELD(selfInner));
ORVANE_SCRIPT_STRUCT(SFTests::Point, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(px), FIELD(py));
ORVANE_SCRIPT_CLASS(SFTests::Plain, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(number));
ORVANE_SCRIPT_CLASS(SFTests::Linked, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(target));
ORVANE_SCRIPT_CLASS(SFTests::BaseScript, OrvaneEngine::ScriptBehaviour, FIELD(baseField));
// The read-only and literal fields are built with explicit flags, and "dotted.name" with an
// explicit name that differs from its member. The rest use the short macros.
ORVANE_SCRIPT_CLASS(SFTests::Selection, SFTests::BaseScript, FIELD(publicInt), PRIVATE_FIELD(privateInt),
                    PRIVATE_FIELD(privateMarked, OrvaneEngine::SerializeField),
                    ::ScriptReflection::MakeField<T>("readOnly", &T::readOnly, kFieldPublic | kFieldInitOnly),
                    FIELD(notSerialized, System::NonSerializedAttribute), STATIC_FIELD(s_Static),
                    ::ScriptReflection::MakeStaticField<T>("s_Const", &T::s_Const, kFieldPublic | kFieldLiteral),
                    FIELD(onChange), FIELD(ch), FIELD(sh), FIELD(ush), FIELD(ui), FIELD(lo), FIELD(ulo),
                    FIELD(longArray), FIELD(ushortArray), FIELD(longList), FIELD(self),
                    ::ScriptReflection::MakeField<T>("dotted.name", &T::dotted, kFieldPublic), FIELD(inner),
                    FIELD(point), FIELD(last));
ORVANE_SCRIPT_CLASS(SFTests::PrivateScript, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::SerializePrivateVariables), PRIVATE_FIELD(hidden));
// The levels are all marked serializable, so the chain can only end at the depth limit and not
// because a class is refused.
ORVANE_SCRIPT_CLASS(SFTests::Level9, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v));
ORVANE_SCRIPT_CLASS(SFTests::Level8, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v),
                    FIELD(next));
ORVANE_SCRIPT_CLASS(SFTests::Level7, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v),
                    FIELD(next));
ORVANE_SCRIPT_CLASS(SFTests::Level6, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v),
                    FIELD(next));
ORVANE_SCRIPT_CLASS(SFTests::Level5, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v),
                    FIELD(next));
ORVANE_SCRIPT_CLASS(SFTests::Level4, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v),
                    FIELD(next));
ORVANE_SCRIPT_CLASS(SFTests::Level3, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v),
                    FIELD(next));
ORVANE_SCRIPT_CLASS(SFTests::Level2, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v),
                    FIELD(next));
ORVANE_SCRIPT_CLASS(SFTests::Level1, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(v),
                    FIELD(next));
ORVANE_SCRIPT_CLASS(SFTests::Deep, OrvaneEngine::ScriptBehaviour, FIELD(chain), FIELD(tail));
ORVANE_SCRIPT_CLASS(SFTests::DeepArrays, OrvaneEngine::ScriptBehaviour, FIELD(first), FIELD(second));
ORVANE_SCRIPT_CLASS(SFTests::WithCallbacks, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver), FIELD(value), FIELD(inner),
                    FIELD(inners), FIELD(points), METHOD(OnBeforeSerialize), METHOD(OnAfterDeserialize));
ORVANE_SCRIPT_CLASS(SFTests::RaisingCallback, OrvaneEngine::ScriptBehaviour,
                    IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver), FIELD(value),
                    METHOD(OnBeforeSerialize), METHOD(OnAfterDeserialize));
ORVANE_SCRIPT_CLASS(SFTests::References, OrvaneEngine::ScriptBehaviour, FIELD(count), FIELD(plain), FIELD(linked),
                    FIELD(direct));
ORVANE_SCRIPT_CLASS(SFTests::NoReferences, OrvaneEngine::ScriptBehaviour, FIELD(count), FIELD(speed),
                    FIELD(plain));
ORVANE_SCRIPT_CLASS(SFTests::WithWideEnum, OrvaneEngine::ScriptBehaviour, FIELD(wide), FIELD(after));

namespace {

using namespace ScriptFieldTests;
using SFTests::Inner;
using SFTests::Point;

// Ends right before the class name, so counting this text finds depth errors for whichever class
// they name.
const char* const kDepthMessage = "Serialization depth limit exceeded at '";

// ---- A recording kind: every field a selector accepts records its visit ----

struct Visit {
    std::string name;
    // Address of the object or struct that owns the visited field. For an array element this is
    // the element, not the array.
    void* base;
};

// One list shared by the whole process, because the recording operations are plain functions with
// no object to keep state in. SetUp empties it before each test.
std::vector<Visit>& Visits()
{
    static std::vector<Visit> visits;
    return visits;
}

std::vector<std::string> VisitNames()
{
    std::vector<std::string> names;
    for (const Visit& visit : Visits())
        names.push_back(visit.name);
    return names;
}

// Notes the visit and neither reads nor writes the field, so values in the test objects stay as
// they were.
void RecordField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    Visits().push_back({record.fieldName, context.base});
}

// Records first and then runs the real callback, so the visit is on the list even when the
// callback raises.
void RecordCallback(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    Visits().push_back({record.isBeforeSerialize ? "<before>" : "<after>", context.base});
    RunSerializationCallback(record, context);
}

// Returning null means the field gets no command. hasReferences is set just for accepted types,
// and the references-only lists depend on it.
ScriptFieldOperation SelectRecorded(ScriptClass* klass, int kind, const CommonScriptClasses& classes,
                                    bool& hasReferences)
{
    const ScriptFieldValueType type = ClassifyScriptFieldType(klass, kind, classes);
    if (type == ScriptFieldValueType::None || type == ScriptFieldValueType::UnsupportedEnum)
        return nullptr;
    hasReferences = ScriptFieldTypeHasReferences(type);
    return &RecordField;
}

ScriptFieldOperation SelectRecordedField(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                         bool& hasReferences)
{
    return SelectRecorded(record.fieldClass, record.typeKind, classes, hasReferences);
}

// Same choice as for a field, but made on the element class and kind of the array or List.
ScriptFieldOperation SelectRecordedElement(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                           bool& hasReferences)
{
    return SelectRecorded(record.elementClass, record.elementKind, classes, hasReferences);
}

// Leaves a "name[]" entry for the array itself before handing over, so the visits show where the
// elements of an array begin.
void RecordArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    Visits().push_back({std::string(record.fieldName) + "[]", context.base});
    record.elementOperation(record, context);
}

// Arrays (not Lists) of classes: each element runs the element class's commands.
void RecordClassArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    // The commands of the element class follow the array's record in the same flat list. They are
    // stored once and run again for each element.
    CommandCursor children = TakeChildCommands(record, context);
    // The field holds a pointer to the array, so its address is a pointer to that pointer.
    auto* array = *reinterpret_cast<ScriptArray**>(ScriptFieldAddress(record, context));
    ArrayElementIterator elements(array, ScriptApi::ArrayLength(array), record.elementClass, children, context);
    elements.RunAll();
}

// The kind ties a transfer key to its handlers: two selectors, then arrays, class arrays, nested
// classes and the two callbacks. Before and after share RecordCallback, which tells them apart by
// the record's flag.
constexpr ScriptFieldKind kRecordingReadKind{kScriptTransferRead, &SelectRecordedField, &SelectRecordedElement,
                                             &RecordArray,        &RecordClassArray,    &RunNestedClassCommand,
                                             &RecordCallback,     &RecordCallback};
// The same handlers under the remap key, whose lists keep just the fields that can hold
// references.
constexpr ScriptFieldKind kRecordingRemapKind{kScriptTransferRemap, &SelectRecordedField, &SelectRecordedElement,
                                              &RecordArray,         &RecordClassArray,    &RunNestedClassCommand,
                                              &RecordCallback,      &RecordCallback};

class ScriptFieldSelectionTest : public ScriptFieldTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the recording kinds are registered for the read and
        // remap keys. The write and type-tree keys get no recording kind here.
        ScriptFieldTest::SetUp();
        RegisterScriptFieldKind(kRecordingReadKind);
        RegisterScriptFieldKind(kRecordingRemapKind);
        Visits().clear();
    }

    // Makes a new cache on each call and looks the key up in it. The returned list belongs to that
    // cache, so the reference must not outlive it.
    template <class T>
    const ScriptFieldCommandList& CachedList(ScriptTransferKey key)
    {
        bool depthErrorReported = false;
        const ScriptFieldCommandList* list = GetScriptFieldCommandList(NewCache(ClassOf<T>()), key, depthErrorReported);
        EXPECT_NE(list, nullptr);
        return *list;
    }

    // Without a cache the command list is built for this one transfer; with one, it comes from the
    // cache.
    template <class T>
    void Read(T* object, ScriptAssetCache* cache = nullptr)
    {
        BinaryReadTransfer transfer;
        TransferScriptFields(transfer, object, ClassOf<T>(), cache);
    }
};

// ---- Which fields are serialized ----

TEST_F(ScriptFieldSelectionTest, OnlyFieldsThatPassEveryRuleGetCommandsBaseClassFirst)
{
    // "self" is kept: a field of its own class is a reference when the class is an engine object.
    const std::vector<std::string> expected = {"baseField", "publicInt",  "privateMarked", "longList",
                                               "self",      "inner",      "innerValue",    "innerOther",
                                               "point",     "px",         "py",            "last"};
    // A nested field is followed at once by its own fields, as in inner, innerValue, innerOther.
    // The type-tree list must match the read list, although no recording kind is registered for
    // it.
    for (ScriptTransferKey key : {kScriptTransferRead, kScriptTransferTypeTree})
        EXPECT_EQ(CommandNames(CachedList<SFTests::Selection>(key)), expected) << "key " << key;
}

TEST_F(ScriptFieldSelectionTest, SerializePrivateVariablesTakesPrivateFields)
{
    // The field is private and has no attribute of its own, so a list without "hidden" would mean
    // that the class attribute was ignored.
    EXPECT_EQ(CommandNames(CachedList<SFTests::PrivateScript>(kScriptTransferRead)),
              std::vector<std::string>{"hidden"});
}

TEST_F(ScriptFieldSelectionTest, ShouldSerializeSetsTheFieldMetaFlagsFirst)
{
    ScriptClass* klass = ClassOf<SFTests::Selection>();
    ScriptFieldCommandList list;
    const CommonScriptClasses& classes = m_Manager->GetCommonClasses();
    struct Case {
        const char* field;
        bool serialized;
    };
    const Case cases[] = {{"publicInt", true}, {"privateInt", false}, {"readOnly", false}, {"lo", false}};
    for (const Case& c : cases)
    {
        // Filled in by hand from reflection, since the rule is called here directly and not
        // through the list builder.
        ScriptFieldInfo info;
        info.field = ScriptApi::ClassFieldByName(klass, c.field);
        info.fieldType = ScriptApi::FieldType(info.field);
        info.fieldClass = ScriptApi::TypeToClass(info.fieldType);
        info.typeKind = ScriptApi::TypeKind(info.fieldType);
        info.attributeFlags = ScriptApi::FieldFlags(info.field);
        info.name = ScriptApi::FieldName(info.field);
        // A wrong starting value: the expected result is 0x800 and not 0x807, so the flags are
        // overwritten, not combined. This holds for refused fields too.
        info.metaFlags = 0x7;
        EXPECT_EQ(ShouldSerializeScriptField(list, klass, 0, info, classes), c.serialized) << c.field;
        EXPECT_EQ(info.metaFlags, 0x800) << c.field;
    }
}

TEST_F(ScriptFieldSelectionTest, ListsGrowFromOneByDoubling)
{
    ScriptFieldCommandList list;
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        PushScriptFieldCommand(list);
        capacities.push_back(list.commands.capacity());
    }
    // The third push grows the list from 2 to 4, the fourth fits, and the fifth grows it to 8.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));
}

// ---- Depth limit ----

TEST_F(ScriptFieldSelectionTest, NestingStopsAtDepthEightWithOneErrorPerCacheBuild)
{
    // The capture has to exist before the list is built, because the error is logged during the
    // build.
    ConsoleCapture capture;
    const ScriptFieldCommandList& list = CachedList<SFTests::Deep>(kScriptTransferRead);
    // chain (depth 0) and next of Level1..Level7; v of Level1..Level8; then tail.
    const std::vector<std::string> names = CommandNames(list);
    // Level8 is opened and gives its v, but its next would go one level too deep and is dropped:
    // eight v commands and seven next commands.
    EXPECT_EQ(std::count(names.begin(), names.end(), "next"), 7);
    EXPECT_EQ(std::count(names.begin(), names.end(), "v"), 8);
    EXPECT_EQ(names.back(), "tail");
    // Filling the cache builds a list for each of its keys, yet the error is logged once. The
    // class it names is Level8, which owns the refused field.
    EXPECT_EQ(ConsoleCapture::Count(kDepthMessage), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(ConsoleCapture::Count(std::string(kDepthMessage) +
                                    "SFTests::Level8'. There may be an object composition cycle in one or more of "
                                    "your serialized classes."),
              1u);
    EXPECT_TRUE(list.depthErrorReported);

    // Later lookups use the cache: no new message.
    bool reported = false;
    GetScriptFieldCommandList(m_Caches.back(), kScriptTransferTypeTree, reported);
    EXPECT_EQ(ConsoleCapture::Count(kDepthMessage), 1u);

    // A transfer without a cache builds (and reports) again.
    auto* deep = NewConstructed<SFTests::Deep>();
    // No cache is passed, so the commands are built anew and the count goes from 1 to 2.
    Read(deep);
    EXPECT_EQ(ConsoleCapture::Count(kDepthMessage), 2u);
}

TEST_F(ScriptFieldSelectionTest, EachArrayOfTooDeepClassesReportsOnItsOwn)
{
    ConsoleCapture capture;
    ScriptFieldCommandList list;
    // The context is filled by hand to call the builder directly. Class and root class are the
    // same because the build starts at the top.
    CommandBuildContext context;
    context.klass = ClassOf<SFTests::DeepArrays>();
    context.rootClass = context.klass;
    context.commonClasses = &m_Manager->GetCommonClasses();
    context.key = kScriptTransferRead;
    context.kind = &kRecordingReadKind;
    BuildScriptFieldCommands(context, list, false);
    EXPECT_EQ(ConsoleCapture::Count(kDepthMessage), 2u);
    // The flag of the outer list stays false although both arrays logged an error.
    EXPECT_FALSE(list.depthErrorReported);
}

// ---- Running lists ----

TEST_F(ScriptFieldSelectionTest, CallbacksWrapTheFieldsAndNullNestedObjectsAreCreatedAndKept)
{
    auto* object = NewConstructed<SFTests::WithCallbacks>();
    // Slot 0 is filled and slots 1 and 2 stay null, so one array covers both keeping an element
    // and creating one.
    object->inners = Array<Inner*>::New(3);
    (*object->inners)[0] = NewConstructed<Inner>();
    Inner* const first = (*object->inners)[0];
    object->points = Array<Point>::New(2);
    ASSERT_EQ(object->inner, nullptr);

    Read(object, NewCache(ClassOf<SFTests::WithCallbacks>()));

    ASSERT_NE(object->inner, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(object->inner), ClassOf<Inner>());
    EXPECT_EQ((*object->inners)[0], first);
    ASSERT_NE((*object->inners)[1], nullptr);
    ASSERT_NE((*object->inners)[2], nullptr);

    // The field inner has no entry of its own because the nested class handler does not record;
    // only its fields appear. Each array adds a "[]" entry followed by one pair of names per
    // element.
    const std::vector<std::string> expected = {"<before>",   "value",      "innerValue", "innerOther", "inners[]",
                                               "innerValue", "innerOther", "innerValue", "innerOther", "innerValue",
                                               "innerOther", "points[]",   "px",         "py",         "px",
                                               "py",         "<after>"};
    // Stops the test on a mismatch, since the checks below index into the visits by position.
    ASSERT_EQ(VisitNames(), expected);
    const std::vector<Visit>& visits = Visits();
    // Callbacks receive the outer object, as the last check confirms, while the fields of a nested
    // object receive that object as their base.
    EXPECT_EQ(visits[0].base, object);
    EXPECT_EQ(visits[2].base, object->inner);
    EXPECT_EQ(visits[5].base, first);
    EXPECT_EQ(visits[7].base, (*object->inners)[1]);
    EXPECT_EQ(visits[9].base, (*object->inners)[2]);
    // Value-type elements are reached in place.
    EXPECT_EQ(visits[12].base, &(*object->points)[0]);
    EXPECT_EQ(visits[14].base, &(*object->points)[1]);
    EXPECT_EQ(visits.back().base, object);
}

TEST_F(ScriptFieldSelectionTest, ValueTypeNestedFieldsAreReachedInPlace)
{
    auto* object = NewConstructed<SFTests::Selection>();
    Read(object);
    const std::vector<Visit>& visits = Visits();
    const auto px = std::find_if(visits.begin(), visits.end(), [](const Visit& v) { return v.name == "px"; });
    ASSERT_NE(px, visits.end());
    // The base is the address of the struct inside the object, so a transfer writes to the real
    // field and not to a copy.
    EXPECT_EQ(px->base, &object->point);
}

TEST_F(ScriptFieldSelectionTest, ARaisingCallbackIsLoggedAndTheTransferGoesOn)
{
    ConsoleCapture capture;
    auto* object = NewConstructed<SFTests::RaisingCallback>();
    Read(object);
    // The exception is contained: the field and the after callback still run, in the usual order.
    EXPECT_EQ(VisitNames(), (std::vector<std::string>{"<before>", "value", "<after>"}));
    // Without the script-side stack trace class the entry carries no message text.
    EXPECT_EQ(ConsoleCapture::Count("(Filename:"), 1u) << ConsoleCapture::Text();
}

TEST_F(ScriptFieldSelectionTest, UnsupportedEnumsGetNoCommand)
{
    // Refusing one field does not affect the next, so "after" still gets its command.
    EXPECT_EQ(CommandNames(CachedList<SFTests::WithWideEnum>(kScriptTransferRead)), std::vector<std::string>{"after"});
}

// ---- References-only lists ----

TEST_F(ScriptFieldSelectionTest, ReferencesOnlyListsKeepOnlyWhatCanHoldReferences)
{
    // The field plain drops out with its number: a nested class in which nothing can hold a
    // reference gets no command either.
    EXPECT_TRUE(CachedList<SFTests::NoReferences>(kScriptTransferRemap).commands.empty());
    EXPECT_EQ(CommandNames(CachedList<SFTests::References>(kScriptTransferRemap)),
              (std::vector<std::string>{"linked", "target", "direct"}));
    const ScriptFieldCommandList& list = CachedList<SFTests::References>(kScriptTransferRemap);
    // The count tells how many of the commands after "linked" belong to it, here just "target";
    // "direct" is again a field of the outer class.
    EXPECT_EQ(list.commands[0].record.childCount, 1);
    EXPECT_EQ(list.commands[1].record.metaFlags, 0x800);
}

// ---- The per-class cache ----

TEST_F(ScriptFieldSelectionTest, TheCacheHoldsTheFourKeysAndIsFreedWithItsScriptCache)
{
    ScriptAssetCache* cache = NewCache(ClassOf<SFTests::Selection>());
    bool reported = false;
    EXPECT_EQ(GetScriptFieldCommandList(nullptr, kScriptTransferRead, reported), nullptr);
    // Asking for one key builds the lists for all four, as the checks on the count and the entries
    // show.
    const ScriptFieldCommandList* read = GetScriptFieldCommandList(cache, kScriptTransferRead, reported);
    ASSERT_NE(cache->GetFieldCommandCache(), nullptr);
    const ScriptFieldCommandCache& built = *cache->GetFieldCommandCache();
    ASSERT_EQ(built.count, 4);
    // 263 is 256 + 7: code 7 in the low byte with the references-only byte set.
    const ScriptTransferKey keys[] = {1, 3, 6, 263};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(built.entries[i].key, keys[i]);
        // Comparing addresses shows that later lookups return the stored list and do not build
        // another.
        EXPECT_EQ(GetScriptFieldCommandList(cache, keys[i], reported), &built.entries[i].list);
    }
    EXPECT_EQ(read, &built.entries[0].list);
    // Both bytes of the key count: code 7 without the references-only byte is not an entry.
    EXPECT_EQ(GetScriptFieldCommandList(cache, 7, reported), nullptr);
    // A script cache without a class gets no lists and no cache.
    ScriptAssetCache* empty = NewCache(nullptr);
    EXPECT_EQ(GetScriptFieldCommandList(empty, kScriptTransferRead, reported), nullptr);
    EXPECT_EQ(empty->GetFieldCommandCache(), nullptr);
}

// Both threads may build a cache, but they have to end up with the list from the one that was
// installed.
TEST_F(ScriptFieldSelectionTest, TwoThreadsBuildingTheFirstCacheEndWithOneInstalledCache)
{
    GetAllocationManager().ThreadInitialize();
    for (int round = 0; round < 40; ++round)
    {
        // Each round needs a new script cache, because the race exists only while nothing has been
        // installed.
        ScriptAssetCache* cache = NewCache(ClassOf<SFTests::WithCallbacks>());
        std::latch start(2);
        const ScriptFieldCommandList* seen[2] = {};
        auto build = [&](int index) {
            // The latch holds both threads until the other has arrived, which makes it likely that
            // their builds overlap.
            start.arrive_and_wait();
            bool reported = false;
            // Each thread writes to its own slot, and the results are read after the join, so the
            // array needs no lock.
            seen[index] = GetScriptFieldCommandList(cache, kScriptTransferWrite, reported);
        };
        std::thread other(build, 1);
        build(0);
        other.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        ASSERT_NE(cache->GetFieldCommandCache(), nullptr);
        // Entry 1 is the one for the write key, the second in the key order.
        EXPECT_EQ(seen[0], &cache->GetFieldCommandCache()->entries[1].list);
    }
}

TEST_F(ScriptFieldSelectionTest, InstallingIntoAScriptCacheSucceedsOnlyOnce)
{
    ScriptAssetCache* cache = NewCache(ClassOf<SFTests::Selection>());
    auto* first = new ScriptFieldCommandCache();
    auto* second = new ScriptFieldCommandCache();
    // A successful install hands the cache over to the script cache, which frees it later, so the
    // test must not destroy first.
    EXPECT_TRUE(cache->InstallFieldCommandCache(first));
    EXPECT_FALSE(cache->InstallFieldCommandCache(second));
    EXPECT_EQ(cache->GetFieldCommandCache(), first);
    // The refused cache stays with the caller, who has to destroy it or it leaks.
    DestroyScriptFieldCommandCache(second);
}

// ---- Array and List classes ----

TEST_F(ScriptFieldSelectionTest, ArrayAndListClassesAndTheirElements)
{
    ScriptClass* intClass = ScriptClassOf<int32_t>();
    ScriptClass* intArray = ScriptClassOf<Array<int32_t>*>();
    ScriptClass* intList = ScriptClassOf<System::Collections::Generic::List<int32_t>*>();
    ScriptClass* innerArray = ScriptClassOf<Array<Inner*>*>();
    EXPECT_FALSE(IsArrayOrListClass(intClass));
    // Null counts as neither an array nor a List, so callers may ask without checking first.
    EXPECT_FALSE(IsArrayOrListClass(nullptr));
    EXPECT_TRUE(IsArrayOrListClass(intArray));
    EXPECT_TRUE(IsArrayOrListClass(intList));
    EXPECT_EQ(ArrayOrListElementClass(intArray), intClass);
    // For a List the element class is its type argument, so the array and the List of int give the
    // same answer.
    EXPECT_EQ(ArrayOrListElementClass(intList), intClass);
    EXPECT_EQ(ArrayOrListElementClass(innerArray), ClassOf<Inner>());
    // A class that has no elements gives null, not an error.
    EXPECT_EQ(ArrayOrListElementClass(intClass), nullptr);
}

TEST_F(ScriptFieldSelectionTest, SerializableClassesComeFromTheKnownScriptAssemblies)
{
    // The mark works the same way for a class and for a struct.
    EXPECT_TRUE(IsSerializableScriptClass(ClassOf<Inner>()));
    EXPECT_TRUE(IsSerializableScriptClass(ScriptClassOf<Point>()));
    // Not marked serializable.
    EXPECT_FALSE(IsSerializableScriptClass(ClassOf<SFTests::Selection>()));
    // Marked, but from the core library.
    EXPECT_FALSE(IsSerializableScriptClass(ScriptClassOf<System::Exception*>()));
    // A null class is simply not serializable.
    EXPECT_FALSE(IsSerializableScriptClass(nullptr));
}

}  // namespace
