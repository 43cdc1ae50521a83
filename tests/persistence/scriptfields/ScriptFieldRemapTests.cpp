// orvane-test: engine-api
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldRemap.h"
#include "persistence/scriptfields/ScriptFieldKindTestSupport.h"

namespace RemapTests {

using OrvaneEngine::GameObject;
using OrvaneEngine::TextAsset;
template <class E>
using List = System::Collections::Generic::List<E>;

// Its fields hold no engine object reference. The pointer fields are left null in the test, so a
// pass that created or filled one would show up as a non-null pointer.
class Plain : public ScriptObject {
public:
    int32_t number;
    float speed;
    ScriptString* name;
    OrvaneEngine::Vector3 position;
    Array<int32_t>* ints;
    List<float>* floats;
    OrvaneEngine::AnimationCurve* curve;
    OrvaneEngine::RectOffset* offset;
    Array<OrvaneEngine::Gradient*>* gradients;
};

// Offers a reference in three shapes: alone, in an array and in a List. The expected call lists
// count on the visit order target, targets, list.
class Holder : public ScriptObject {
public:
    int32_t number;
    GameObject* target;
    Array<GameObject*>* targets;
    List<GameObject*>* list;
};

// The innermost object: one reference, so visiting a Leaf makes exactly one functor call, with id
// 0 when target is null.
class Leaf : public ScriptObject {
public:
    GameObject* target;
};

// Reaches Leaf directly and through an array, so the call for leaf comes before those for the
// elements of leaves.
class Branch : public ScriptObject {
public:
    Leaf* leaf;
    Array<Leaf*>* leaves;
};

// The field type is TextAsset, which lets a test map its id to an object whose wrapper would not
// fit the field.
class Typed : public ScriptObject {
public:
    TextAsset* asset;
};

class Styled : public ScriptObject {
public:
    OrvaneEngine::GUIStyle* style;
    Array<OrvaneEngine::GUIStyle*>* styles;
};

// Counts its own serialization callbacks. The counters run on across passes over the same object.
class Receiver : public ScriptObject {
public:
    GameObject* target;
    int32_t beforeCalls;
    int32_t afterCalls;
    void OnBeforeSerialize() { ++beforeCalls; }
    void OnAfterDeserialize() { ++afterCalls; }
};

}  // namespace RemapTests

ORVANE_SCRIPT_CLASS(RemapTests::Plain, System::Object, FIELD(number), FIELD(speed), FIELD(name), FIELD(position),
                    FIELD(ints), FIELD(floats), FIELD(curve), FIELD(offset), FIELD(gradients));
ORVANE_SCRIPT_CLASS(RemapTests::Styled, System::Object, FIELD(style), FIELD(styles));
ORVANE_SCRIPT_CLASS(RemapTests::Holder, System::Object, FIELD(number), FIELD(target), FIELD(targets), FIELD(list));
// Leaf is the class used here as a nested field type, so it carries the serializable mark; without
// it, the leaf and leaves fields of Branch would not be followed.
ORVANE_SCRIPT_CLASS(RemapTests::Leaf, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(target));
ORVANE_SCRIPT_CLASS(RemapTests::Branch, System::Object, FIELD(leaf), FIELD(leaves));
ORVANE_SCRIPT_CLASS(RemapTests::Typed, System::Object, FIELD(asset));
// The counters are registered as private and unmarked, which keeps them out of the serialized
// fields; they are plain test state.
ORVANE_SCRIPT_CLASS(RemapTests::Receiver, System::Object, IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver),
                    FIELD(target), PRIVATE_FIELD(beforeCalls), PRIVATE_FIELD(afterCalls), METHOD(OnBeforeSerialize),
                    METHOD(OnAfterDeserialize));

// The tests live in the classes' namespace, which keeps its names to this file.
namespace RemapTests {
using namespace ScriptFieldKindTests;

namespace {

// Records every mapping and answers from a table (unlisted ids map to themselves).
class RecordingFunctor : public GenerateIDFunctor {
public:
    std::vector<std::pair<InstanceID, int32_t>> calls;
    std::map<InstanceID, InstanceID> mapping;

    // The call is logged before the lookup, with the id as it came in. With mapping {4, 8}, a call
    // for 4 logs 4 and returns 8, so the log shows source ids in visit order.
    InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) override
    {
        calls.emplace_back(id, metaFlags);
        const auto found = mapping.find(id);
        return found == mapping.end() ? id : found->second;
    }
};

using Calls = std::vector<std::pair<InstanceID, int32_t>>;

// GoogleTest builds a new fixture for each test, so the functor starts with no calls and no
// mapping. Within one test both carry over from pass to pass.
class ScriptFieldRemapTest : public ScriptFieldKindTest {
protected:
    // Runs one pass with a fresh transfer but the shared functor, so calls pile up over several
    // passes unless the test clears them. The null last argument means that no cached command list
    // is used.
    template <class T>
    void Remap(T* object, bool writeBack)
    {
        ReferenceRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptFields(transfer, object, ScriptClassOf<T*>(), nullptr);
        EXPECT_EQ(transfer.GetMetaFlags(), 0) << "the meta-flag stack is left as found";
    }

    // An engine object with its wrapper.
    GameObject* NewGameObject(InstanceID& id)
    {
        Object* engineObject = nullptr;
        GameObject* wrapper = NewEngineObject<GameObject>(ClassIDs::GameObject, &engineObject);
        id = engineObject->GetInstanceID();
        return wrapper;
    }

    RecordingFunctor functor;
};

// The meta flag the functor must see for an id reached through a script field.
constexpr int32_t kField = 0x800;

}  // namespace

// ---- One mapping ----

TEST_F(ScriptFieldRemapTest, RemapInstanceIDPushesOnlyNonZeroFlagsAndWritesBackOnlyWhenAsked)
{
    // seenFlags is what the functor must receive: the 0x40 pushed beforehand combined with flags.
    // out is the id after the call, which equals in when writeBack is false.
    struct Case {
        bool writeBack;
        int32_t flags;
        InstanceID in;
        int32_t seenFlags;
        InstanceID out;
    };
    // The entry for 0 shows that a null id is not short-circuited: it can come back as 6.
    functor.mapping = {{4, 8}, {0, 6}};
    const Case cases[] = {
        {true, 0, 4, 0x40, 8},
        {true, kField, 4, kField | 0x40, 8},
        {false, kField, 4, kField | 0x40, 4},
        {true, 0, 0, 0x40, 6},  // 0 goes through the functor like any id
        {false, 0, 0, 0x40, 0},
    };
    // For the second case the functor sees 0x800 | 0x40 = 0x840 and the id goes from 4 to 8. The
    // third makes the same call but the id stays 4.
    for (const Case& c : cases) {
        functor.calls.clear();
        ReferenceRemapTransfer transfer(0, c.writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        // A flag is already in place before the call, so a result that replaced it, or a push that
        // was not undone, would fail the checks below.
        transfer.PushMetaFlags(0x40);
        InstanceID id = c.in;
        RemapInstanceID(transfer, id, c.flags);
        EXPECT_EQ(id, c.out) << c.in << " flags " << c.flags;
        EXPECT_EQ(functor.calls, (Calls{{c.in, c.seenFlags}}));
        EXPECT_EQ(transfer.GetMetaFlags(), 0x40);
    }
}

// ---- Fields without references ----

TEST_F(ScriptFieldRemapTest, FieldsWithoutReferencesAreNotVisited)
{
    // The calls are not cleared between the two passes because neither may add one.
    for (const bool writeBack : {false, true}) {
        auto* object = NewScriptObject<Plain>();
        object->number = 3;
        object->name = Text("n");
        Remap(object, writeBack);
        EXPECT_TRUE(functor.calls.empty());
        EXPECT_EQ(object->number, 3);
        // This differs from null arrays of references, which a pass with write-back turns into
        // empty ones.
        EXPECT_EQ(object->ints, nullptr) << "no command touches a plain array";
        EXPECT_EQ(object->floats, nullptr);
        EXPECT_EQ(object->curve, nullptr);
        EXPECT_EQ(object->offset, nullptr);
        EXPECT_EQ(object->gradients, nullptr);
    }
}

// ---- Single references ----

TEST_F(ScriptFieldRemapTest, ReferenceFieldIsMappedWithTheFieldFlagAndTakesTheMappedWrapper)
{
    InstanceID original = 0;
    InstanceID clone = 0;
    GameObject* originalWrapper = NewGameObject(original);
    GameObject* cloneWrapper = NewGameObject(clone);
    functor.mapping[original] = clone;

    auto* object = NewScriptObject<Holder>();
    object->target = originalWrapper;
    // Without write-back the functor is still asked, but its answer is dropped. The null array and
    // List of Holder add no calls, so one entry is expected.
    Remap(object, false);
    EXPECT_EQ(functor.calls, (Calls{{original, kField}}));
    EXPECT_EQ(object->target, originalWrapper);

    functor.calls.clear();
    Remap(object, true);
    EXPECT_EQ(functor.calls, (Calls{{original, kField}}));
    // Comparing pointers proves that the mapped id leads to the wrapper the clone already has, not
    // to a second wrapper for the same object.
    EXPECT_EQ(object->target, cloneWrapper);
}

// Write-back being off does not freeze the field entirely: a wrapper whose engine object is gone
// is replaced by null, while its old id still reaches the functor.
TEST_F(ScriptFieldRemapTest, DestroyedReferenceBecomesNullWithoutWriteBack)
{
    Object* engineObject = nullptr;
    GameObject* wrapper = NewEngineObject<GameObject>(ClassIDs::GameObject, &engineObject);
    // The id has to be read before Destroy, since engineObject may not be used afterwards.
    const InstanceID id = engineObject->GetInstanceID();
    auto* object = NewScriptObject<Holder>();
    object->target = wrapper;
    Destroy(engineObject);

    Remap(object, false);
    EXPECT_EQ(functor.calls, (Calls{{id, kField}}));
    EXPECT_EQ(object->target, nullptr);
}

TEST_F(ScriptFieldRemapTest, MappingToAnObjectOfAnotherClassLeavesNullNotAMistypedWrapper)
{
    InstanceID gameObject = 0;
    NewGameObject(gameObject);
    Object* assetObject = nullptr;
    TextAsset* asset = NewEngineObject<TextAsset>(ClassIDs::TextAsset, &assetObject);
    ASSERT_NE(asset, nullptr);
    // The answer is the id of a live object, so the null expected below comes from the class
    // mismatch and not from a missing object.
    functor.mapping[assetObject->GetInstanceID()] = gameObject;

    auto* object = NewScriptObject<Typed>();
    object->asset = asset;
    Remap(object, true);
    EXPECT_EQ(object->asset, nullptr);
}

// ---- Arrays and Lists ----

TEST_F(ScriptFieldRemapTest, NullArraysStayNullWithoutWriteBackAndBecomeEmptyWithIt)
{
    // The same object serves both passes, and the order matters: the pass with write-back replaces
    // the null pointers that the first one has to leave alone.
    auto* object = NewScriptObject<Holder>();
    Remap(object, false);
    EXPECT_EQ(object->targets, nullptr);
    EXPECT_EQ(object->list, nullptr);
    EXPECT_TRUE(functor.calls.size() == 1u);  // the single reference field, id 0

    Remap(object, true);
    ASSERT_NE(object->targets, nullptr);
    EXPECT_EQ(object->targets->Count(), 0);
    ASSERT_NE(object->list, nullptr);
    EXPECT_EQ(object->list->_size, 0);
    // An empty List still needs its backing array; a List with null _items would not be a usable
    // one.
    EXPECT_NE(object->list->_items, nullptr);
}

TEST_F(ScriptFieldRemapTest, ReferenceArrayElementsAreMappedInOrderAndReplacedInPlace)
{
    InstanceID a = 0;
    InstanceID b = 0;
    GameObject* wrapperA = NewGameObject(a);
    GameObject* wrapperB = NewGameObject(b);
    // The ids are swapped, so an element mapped twice would return to its old value and fail the
    // checks on the array.
    functor.mapping = {{a, b}, {b, a}};

    auto* object = NewScriptObject<Holder>();
    // Slot 1 stays null on purpose. It is still visited, with id 0, and has to come out null.
    object->targets = Array<GameObject*>::New(3);
    (*object->targets)[0] = wrapperA;
    (*object->targets)[2] = wrapperB;
    // The List holds one item although 4 is passed beside it, so it may add just one call and must
    // keep _size at 1.
    object->list = NewList<GameObject*>({wrapperB}, 4);
    Array<GameObject*>* array = object->targets;

    Remap(object, false);
    // In order: the null target, the three array slots a, 0 and b, then the one List item b.
    EXPECT_EQ(functor.calls, (Calls{{0, kField}, {a, kField}, {0, kField}, {b, kField}, {b, kField}}));
    EXPECT_EQ((*array)[0], wrapperA);
    EXPECT_EQ((*array)[2], wrapperB);

    Remap(object, true);
    // The array object itself is kept and its slots are overwritten, so other holders of the same
    // array see the new wrappers.
    EXPECT_EQ(object->targets, array);
    EXPECT_EQ((*array)[0], wrapperB);
    EXPECT_EQ((*array)[1], nullptr);
    EXPECT_EQ((*array)[2], wrapperA);
    EXPECT_EQ(object->list->_size, 1);
    EXPECT_EQ((*object->list)[0], wrapperA);
}

// ---- Nested classes ----

TEST_F(ScriptFieldRemapTest, NullNestedClassWithAReferenceIsCreatedAndStored)
{
    // A new object for each mode, because the first pass already fills in leaf. Unlike a null
    // array, a null nested object is created even without write-back.
    for (const bool writeBack : {false, true}) {
        functor.calls.clear();
        auto* object = NewScriptObject<Branch>();
        Remap(object, writeBack);
        EXPECT_NE(object->leaf, nullptr);
        // The front entry comes from the target of the newly created Leaf, which is null and so
        // gives id 0.
        EXPECT_EQ(functor.calls.front(), (std::pair<InstanceID, int32_t>{0, kField}));
    }
}

TEST_F(ScriptFieldRemapTest, ArrayOfClassesFillsNullElementsAndVisitsInIndexOrder)
{
    InstanceID a = 0;
    InstanceID c = 0;
    GameObject* wrapperA = NewGameObject(a);
    GameObject* wrapperC = NewGameObject(c);
    auto* object = NewScriptObject<Branch>();
    // Setting leaf makes the first expected call plain: its null target gives 0, followed by a, 0
    // and c from the three elements.
    object->leaf = NewScriptObject<Leaf>();
    object->leaves = Array<Leaf*>::New(3);
    (*object->leaves)[0] = NewScriptObject<Leaf>();
    (*object->leaves)[0]->target = wrapperA;
    (*object->leaves)[2] = NewScriptObject<Leaf>();
    (*object->leaves)[2]->target = wrapperC;

    Remap(object, false);
    EXPECT_EQ(functor.calls, (Calls{{0, kField}, {a, kField}, {0, kField}, {c, kField}}));
    // The middle 0 in the list above came from this element, which the pass created in the null
    // slot and then visited like the others.
    ASSERT_NE((*object->leaves)[1], nullptr);
    EXPECT_EQ((*object->leaves)[1]->target, nullptr);
}

// ---- Callbacks and flags ----

TEST_F(ScriptFieldRemapTest, OnAfterDeserializeRunsOnlyWhenWritingBack)
{
    auto* object = NewScriptObject<Receiver>();
    Remap(object, false);
    EXPECT_EQ(object->beforeCalls, 1);
    EXPECT_EQ(object->afterCalls, 0);
    Remap(object, true);
    EXPECT_EQ(object->beforeCalls, 2);
    EXPECT_EQ(object->afterCalls, 1);
}

TEST_F(ScriptFieldRemapTest, FlagsAlreadyPushedByTheCallerCombineAndStay)
{
    auto* object = NewScriptObject<Branch>();
    // One null slot gives two references in all: the target of the created leaf and the target of
    // the created element.
    object->leaves = Array<Leaf*>::New(1);
    // The transfer is built by hand because Remap pushes no flags of its own and expects zero at
    // the end. Here 0x40 must survive, and both calls must see 0x840.
    ReferenceRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.PushMetaFlags(0x40);
    TransferScriptFields(transfer, object, ScriptClassOf<Branch*>(), nullptr);
    EXPECT_EQ(functor.calls, (Calls{{0, kField | 0x40}, {0, kField | 0x40}}));
    EXPECT_EQ(transfer.GetMetaFlags(), 0x40);
}

// ---- GUIStyles ----

namespace {

// Backgrounds 101 ... 108 (the fourth state without one) and font 200.
void SetStyleReferences(::GUIStyle& style, InstanceID offset)
{
    // State i gets offset + 101 + i. With offset 1000 the first state holds 1101 and the last
    // 1108, while state 3 keeps 0 whatever the offset.
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
        style.states[i].background = i == 3 ? 0 : offset + 101 + i;
    style.font = offset + 200;
}

// The calls expected for a style filled by SetStyleReferences with the same offset; the two must
// change together. Offset 0 gives 101, 102, 103, 0, 105 to 108, then 200.
Calls StyleCalls(InstanceID offset, int32_t flags)
{
    Calls calls;
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
        calls.emplace_back(i == 3 ? 0 : offset + 101 + i, flags);
    calls.emplace_back(offset + 200, flags);
    return calls;
}

}  // namespace

// Works on a native style directly, without a script object around it, so the field flag has to be
// passed in by the test.
TEST_F(ScriptFieldRemapTest, GUIStyleReferencesAreTheEightBackgroundsInStateOrderThenTheFont)
{
    ::GUIStyle style;
    SetStyleReferences(style, 0);
    // Mapping 0 to 5 shows that the state without a background goes through the functor too and
    // takes its answer. Id 108 is not listed and stays as it is.
    functor.mapping = {{101, 301}, {0, 5}, {200, 400}};
    ReferenceRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    RemapGUIStyleReferences(transfer, style, kField);
    EXPECT_EQ(functor.calls, StyleCalls(0, kField));
    EXPECT_EQ(style.states[0].background, 301);
    EXPECT_EQ(style.states[3].background, 5);
    EXPECT_EQ(style.states[7].background, 108);
    EXPECT_EQ(style.font, 400);
    EXPECT_EQ(transfer.GetMetaFlags(), 0);
}

TEST_F(ScriptFieldRemapTest, GUIStyleFieldVisitsItsNineReferencesAndKeepsTheMappedOnes)
{
    auto* object = NewScriptObject<Styled>();
    object->style = NewConstructed<OrvaneEngine::GUIStyle>();
    // The ids live in the native style behind the script object, so they are set and checked
    // there. The styles array stays null and adds no calls.
    SetStyleReferences(NativeOf<::GUIStyle>(object->style), 0);
    functor.mapping = {{101, 301}, {200, 400}};

    Remap(object, false);
    EXPECT_EQ(functor.calls, StyleCalls(0, kField));
    EXPECT_EQ(NativeOf<::GUIStyle>(object->style).states[0].background, 101);

    functor.calls.clear();
    Remap(object, true);
    EXPECT_EQ(functor.calls, StyleCalls(0, kField));
    EXPECT_EQ(NativeOf<::GUIStyle>(object->style).states[0].background, 301);
    EXPECT_EQ(NativeOf<::GUIStyle>(object->style).font, 400);
}

TEST_F(ScriptFieldRemapTest, GUIStyleArrayVisitsEveryStyleInOrderAndFillsNullSlots)
{
    auto* object = NewScriptObject<Styled>();
    object->style = NewConstructed<OrvaneEngine::GUIStyle>();
    object->styles = Array<OrvaneEngine::GUIStyle*>::New(2);
    // A style that counts its after-deserialize calls, placed in slot 0; slot 1 is left null for
    // the pass to fill.
    CountingStyle* first = NewConstructed<CountingStyle>();
    SetStyleReferences(NativeOf<::GUIStyle>(first), 1000);
    (*object->styles)[0] = first;
    functor.mapping = {{1101, 7}};

    Remap(object, true);
    // A style makes nine calls, eight backgrounds and one font, so the whole pass makes 27: the
    // single field, the filled slot and the slot that was null.
    Calls expected(9, {0, kField});  // the single style field, all ids 0
    const Calls firstCalls = StyleCalls(1000, kField);
    expected.insert(expected.end(), firstCalls.begin(), firstCalls.end());
    expected.insert(expected.end(), 9, {0, kField});
    EXPECT_EQ(functor.calls, expected);

    // An existing element is updated in place and keeps its own class, while the null slot gets an
    // object of the declared element class.
    EXPECT_EQ((*object->styles)[0], first);
    EXPECT_EQ(NativeOf<::GUIStyle>(first).states[0].background, 7);
    EXPECT_EQ(first->afterDeserializeCalls, 1);
    ASSERT_NE((*object->styles)[1], nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass((*object->styles)[1]), ScriptClassOf<OrvaneEngine::GUIStyle*>());
}

}  // namespace RemapTests
