// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>

#include "Runtime/persistence/scriptfields/ScriptArrayConversion.h"
#include "Runtime/persistence/scriptfields/ScriptArrayView.h"
#include "persistence/scriptfields/ScriptFieldKindTestSupport.h"

namespace ConversionTests {

template <class E>
using List = System::Collections::Generic::List<E>;

// A script class with one array field and one List field, so the view test can reach both kinds.
// That test looks the fields up by the strings "ints" and "floats", which have to match the FIELD
// entries registered below.
class Holder : public ScriptObject {
public:
    Array<int32_t>* ints;
    List<float>* floats;
};

}  // namespace ConversionTests

ORVANE_SCRIPT_CLASS(ConversionTests::Holder, System::Object, FIELD(ints), FIELD(floats));

// The tests live in the classes' namespace, which keeps its names to this file.
namespace ConversionTests {
using namespace ScriptFieldKindTests;

namespace {

// Pairs an array with its own count, the form both copy functions take; a null array gives the
// default value instead of being dereferenced.
template <class E>
ScriptArrayValue ValueOf(Array<E>* array)
{
    return array == nullptr ? ScriptArrayValue{} : ScriptArrayValue{array, array->Count()};
}

ScriptField* FieldNamed(ScriptClass* klass, const char* name) { return ScriptApi::ClassFieldByName(klass, name); }

}  // namespace

using ScriptArrayConversionTest = ScriptFieldKindTest;

TEST_F(ScriptArrayConversionTest, ArraysOfTheVectorsCountAreKeptOthersReplaced)
{
    ScriptClass* intClass = ScriptClassOf<int32_t>();
    const TempVector<int32_t> three{1, 2, 3};

    Array<int32_t>* same = Array<int32_t>::New(3);
    ScriptArrayValue value = ValueOf(same);
    // The value is passed by reference because the copy may put another array into it. Here 3
    // slots meet 3 elements, so the elements are written into the existing array.
    CopyNativeToScriptArray(value, three, intClass);
    EXPECT_EQ(value.array, same);
    EXPECT_EQ((*same)[2], 3);

    // Five slots would hold three elements, but the count has to match exactly, so a new array of
    // 3 is made. The 9 in slot 0 would become 1 if the copy wrote into the old array first.
    Array<int32_t>* longer = Array<int32_t>::New(5);
    (*longer)[0] = 9;
    value = ValueOf(longer);
    CopyNativeToScriptArray(value, three, intClass);
    EXPECT_NE(value.array, longer);
    EXPECT_EQ(value.count, 3);
    EXPECT_EQ((*longer)[0], 9);  // the old array is untouched

    // Empty vectors: a count-0 array stays, a missing one becomes a new empty array.
    Array<int32_t>* empty = Array<int32_t>::New(0);
    value = ValueOf(empty);
    CopyNativeToScriptArray(value, TempVector<int32_t>{}, intClass);
    EXPECT_EQ(value.array, empty);
    value = ScriptArrayValue{};
    CopyNativeToScriptArray(value, TempVector<int32_t>{}, intClass);
    ASSERT_NE(value.array, nullptr);
    EXPECT_EQ(value.count, 0);

    // Starts with two elements, so the check below proves that copying an empty array clears old
    // contents and does not merely add nothing.
    TempVector<int32_t> out{7, 7};
    CopyScriptArrayToNative(out, ValueOf(empty));
    EXPECT_TRUE(out.empty());
}

TEST_F(ScriptArrayConversionTest, NullStringsBecomeEmptyTextAndComeBackAsEmptyStrings)
{
    // Slot 1 stays null. The last string is given its length of 3 because it holds a zero byte
    // inside; its native text ends at that byte, leaving "x".
    auto* names = Array<ScriptString*>::New(3);
    (*names)[0] = Text("abc");
    (*names)[2] = ScriptString::NewUtf8("x\0y", 3);
    TempVector<ScratchString> texts;
    CopyScriptArrayToNative(texts, ValueOf(names));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "abc");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[2], "x");

    ScriptArrayValue value = ValueOf(names);
    // The old pointer is kept to tell a newly made string from one left in place. The array itself
    // stays, as 3 texts meet 3 slots, so the results can be read through names.
    ScriptString* before = (*names)[0];
    CopyNativeToScriptArray(value, texts, ScriptClassOf<ScriptString*>());
    ASSERT_NE((*names)[1], nullptr);
    EXPECT_EQ(ScriptStringToUtf8((*names)[1]), "");
    EXPECT_NE((*names)[0], before);  // a new string in every slot
    EXPECT_EQ(ScriptStringToUtf8((*names)[0]), "abc");
}

TEST_F(ScriptArrayConversionTest, SpecialObjectsAreCopiedIntoTheirSlotsAndNullSlotsFilled)
{
    ScriptClass* styleClass = ScriptClassOf<OrvaneEngine::GUIStyle*>();
    auto* styles = Array<OrvaneEngine::GUIStyle*>::New(2);
    // Only slot 0 gets an object; slot 1 stays null to cover both cases in each direction.
    OrvaneEngine::GUIStyle* first = NewConstructed<OrvaneEngine::GUIStyle>();
    NativeOf<GUIStyle>(first).fontSize = 14;
    (*styles)[0] = first;

    TempVector<GUIStyle> natives;
    CopyScriptArrayToNative(natives, ValueOf(styles));
    ASSERT_EQ(natives.size(), 2u);
    EXPECT_EQ(natives[0].fontSize, 14);
    EXPECT_TRUE(natives[1] == GUIStyle());  // a default style for the null slot

    // Both changes are made on the native side alone, so finding them in the script objects later
    // can only be the work of the copy.
    natives[0].fontSize = 20;
    natives[1].name = "second";
    ScriptArrayValue value = ValueOf(styles);
    CopyNativeToScriptArray(value, natives, styleClass);
    EXPECT_EQ(value.array, styles);
    EXPECT_EQ((*styles)[0], first);  // the object in the slot is reused
    EXPECT_EQ(NativeOf<GUIStyle>(first).fontSize, 20);
    ASSERT_NE((*styles)[1], nullptr);
    EXPECT_EQ(NativeOf<GUIStyle>((*styles)[1]).name, "second");

    // Into an array of another length: all new objects.
    TempVector<RectOffset> offsets(1);
    offsets[0].top = 4;
    auto* offsetArray = Array<OrvaneEngine::RectOffset*>::New(3);
    value = ValueOf(offsetArray);
    CopyNativeToScriptArray(value, offsets, ScriptClassOf<OrvaneEngine::RectOffset*>());
    ASSERT_EQ(value.count, 1);
    // Read from value.array, since offsetArray still points to the old array of 3. The slots of a
    // new array start out null, so the copy has to make an object for the element.
    auto* made = static_cast<OrvaneEngine::RectOffset*>(ScriptApi::GetArrayElementObject(value.array, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(NativeOf<RectOffset>(made).top, 4);
}

TEST_F(ScriptArrayConversionTest, ReferencesToDestroyedObjectsKeepTheirIdOnlyOneWay)
{
    Object* engineObject = nullptr;
    auto* wrapper = NewEngineObject<OrvaneEngine::GameObject>(ClassIDs::GameObject, &engineObject);
    ASSERT_NE(wrapper, nullptr);
    // The id is read while the object is alive; engineObject dangles after the Destroy call below.
    const InstanceID id = engineObject->GetInstanceID();
    auto* targets = Array<OrvaneEngine::GameObject*>::New(2);
    (*targets)[0] = wrapper;
    // Going through the fixture's Destroy also takes the object off its list, otherwise TearDown
    // would free it a second time.
    Destroy(engineObject);

    TempVector<PPtr<Object>> ids;
    CopyScriptArrayToNative(ids, ValueOf(targets));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0].GetInstanceID(), id);  // the wrapper's stored id
    EXPECT_EQ(ids[1].GetInstanceID(), 0);

    ScriptArrayValue value = ValueOf(targets);
    // Copying out took the id without needing a live object, but the way back has to find the
    // object by that id. It finds none and overwrites the wrapper in slot 0 with null.
    CopyNativeToScriptArray(value, ids, ScriptClassOf<OrvaneEngine::GameObject*>(), 0);
    EXPECT_EQ((*targets)[0], nullptr);  // the id no longer resolves
}

TEST_F(ScriptArrayConversionTest, ViewsReachArraysAndTheUsedPartOfLists)
{
    ScriptClass* holderClass = ScriptClassOf<Holder*>();
    auto* holder = NewScriptObject<Holder>();
    const ScriptDataHolder data{true, holder, holderClass};

    const ScriptArrayView ints(data, FieldNamed(holderClass, "ints"));
    EXPECT_TRUE(ints.IsArray());
    EXPECT_EQ(ints.ElementClass(), ScriptClassOf<int32_t>());
    // A null field gives the count -1, which keeps it apart from an array that exists and has 0
    // elements.
    EXPECT_EQ(ints.GetArray().count, -1);
    EXPECT_EQ(ints.GetArray().array, nullptr);

    const ScriptArrayView floats(data, FieldNamed(holderClass, "floats"));
    EXPECT_FALSE(floats.IsArray());
    EXPECT_EQ(floats.ElementClass(), ScriptClassOf<float>());
    EXPECT_EQ(floats.GetArray().count, -1);  // no List yet
    auto* items = Array<float>::New(4);
    // Four slots with a count of 2: the List takes the whole array as its items and the count as
    // its size, leaving two spare slots.
    floats.SetArray({items, 2});
    ASSERT_NE(holder->floats, nullptr);  // the List made for the view is stored now
    EXPECT_EQ(holder->floats->_items, items);
    EXPECT_EQ(holder->floats->_size, 2);

    holder->floats = NewList<float>({1, 2, 3}, 8);
    const ScriptArrayView again(data, FieldNamed(holderClass, "floats"));
    // Three items in an array of 8 give 3, the used part and not the capacity. The same view gives
    // another count once _size changes, so the size is read at each call.
    EXPECT_EQ(again.GetArray().count, 3);
    // A size beyond the items array is held to its length.
    holder->floats->_size = 100;
    EXPECT_EQ(again.GetArray().count, 8);
}

}  // namespace ConversionTests
