// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/scriptfields/ScriptFieldRead.h"
#include "persistence/scriptfields/ScriptFieldKindTestSupport.h"

namespace ReadTests {

using OrvaneEngine::GameObject;
using OrvaneEngine::TextAsset;
template <class E>
using List = System::Collections::Generic::List<E>;

// The underlying type sets the stored width: a Gear takes one byte plus padding, a Mode a full
// four-byte int.
enum class Gear : uint8_t { Low = 1, High = 2 };
enum class Mode : int32_t { Idle = 0, Race = 7 };

// The hand-built bytes in the single-field test follow this field order, as does the registration
// below. A field added or moved here has to be added or moved in both.
class Singles : public ScriptObject {
public:
    bool flag;
    uint8_t byteValue;
    int8_t sbyteValue;
    Gear gear;
    int32_t count;
    Mode mode;
    float speed;
    double precise;
    OrvaneEngine::Vector2 v2;
    OrvaneEngine::Vector3 v3;
    OrvaneEngine::Vector4 v4;
    OrvaneEngine::Quaternion rotation;
    OrvaneEngine::Rect area;
    OrvaneEngine::Bounds box;
    OrvaneEngine::Color tint;
    OrvaneEngine::Color32 tint32;
    OrvaneEngine::LayerMask mask;
    OrvaneEngine::Matrix4x4 matrix;
};

// The int behind the bool shows whether padding was skipped: a cursor that is off by a byte gives
// a wrong value.
class BoolThenInt : public ScriptObject {
public:
    bool flag;
    int32_t value;
};

class StringThenInt : public ScriptObject {
public:
    ScriptString* text;
    int32_t value;
};

// The trailing int plays the part of a guard. It comes out right only if the three fields before
// it used exactly their own bytes and padding.
class Arrays : public ScriptObject {
public:
    Array<int32_t>* ints;
    List<float>* floats;
    Array<uint8_t>* bytes;
    int32_t after;
};

// The bad-count test relies on names being the ninth field: it writes eight zero counts to get
// past the arrays before it. Putting a field ahead of names means changing that data too.
class EveryArray : public ScriptObject {
public:
    Array<bool>* flags;
    Array<uint8_t>* bytes;
    Array<int8_t>* sbytes;
    Array<Gear>* gears;
    Array<int32_t>* ints;
    Array<Mode>* modes;
    Array<float>* floats;
    Array<double>* doubles;
    Array<ScriptString*>* names;
    Array<OrvaneEngine::Vector2>* v2s;
    Array<OrvaneEngine::Vector3>* v3s;
    Array<OrvaneEngine::Vector4>* v4s;
    Array<OrvaneEngine::Quaternion>* rotations;
    Array<OrvaneEngine::Rect>* areas;
    Array<OrvaneEngine::Bounds>* boxes;
    Array<OrvaneEngine::Color>* tints;
    Array<OrvaneEngine::Color32>* tints32;
    Array<OrvaneEngine::LayerMask>* masks;
    Array<OrvaneEngine::Matrix4x4>* matrices;
    List<int16_t>* shorts;
    List<uint16_t>* ushorts;
    List<uint32_t>* uints;
    List<int64_t>* longs;
    List<uint64_t>* ulongs;
    List<ScriptString*>* nameList;
};

// Each reference is stored as two ints. In the default form the first is the instance id; with
// kSerializedFileData the second is the path id.
class References : public ScriptObject {
public:
    GameObject* target;
    Array<GameObject*>* targets;
};

class Inner : public ScriptObject {
public:
    // The non-zero default tells an Inner that was constructed and then written apart from one
    // that was merely zeroed.
    int32_t value = 5;
};

// A value type, held inside its owner and inside list storage, so unlike Inner it has no null case
// and no identity to keep.
struct Pair {
    int32_t a;
    int32_t b;
};

class Outer : public ScriptObject {
public:
    Inner* inner;
    Pair pair;
    Array<Inner*>* items;
    List<Pair>* pairs;
};

class Styled : public ScriptObject {
public:
    OrvaneEngine::GUIStyle* style;
    Array<OrvaneEngine::GUIStyle*>* styles;
};

// Feeding a single int fills this class: the two bookkeeping fields are registered as private and
// take no part in the stored data.
class Counter : public ScriptObject {
public:
    int32_t value;
    int32_t afterCalls;
    int32_t valueSeenAfter;
    void OnAfterDeserialize()
    {
        ++afterCalls;
        valueSeenAfter = value;
    }
};

// One class as a game first stored it, and the same class after its field was
// renamed (the stored data keeps the old name).
class TuningAsStored : public ScriptObject {
public:
    float speed;
    int32_t laps;
};

class Tuning : public ScriptObject {
public:
    float topSpeed;
    int32_t laps;
};

}  // namespace ReadTests

ORVANE_SCRIPT_ENUM(ReadTests::Gear);
ORVANE_SCRIPT_ENUM(ReadTests::Mode);
// Registration uses qualified names at global scope, which is why the namespace is closed above
// and opened again below.
ORVANE_SCRIPT_CLASS(ReadTests::Singles, System::Object, FIELD(flag), FIELD(byteValue), FIELD(sbyteValue), FIELD(gear),
                    FIELD(count), FIELD(mode), FIELD(speed), FIELD(precise), FIELD(v2), FIELD(v3), FIELD(v4),
                    FIELD(rotation), FIELD(area), FIELD(box), FIELD(tint), FIELD(tint32), FIELD(mask), FIELD(matrix));
ORVANE_SCRIPT_CLASS(ReadTests::BoolThenInt, System::Object, FIELD(flag), FIELD(value));
ORVANE_SCRIPT_CLASS(ReadTests::StringThenInt, System::Object, FIELD(text), FIELD(value));
ORVANE_SCRIPT_CLASS(ReadTests::Arrays, System::Object, FIELD(ints), FIELD(floats), FIELD(bytes), FIELD(after));
ORVANE_SCRIPT_CLASS(ReadTests::EveryArray, System::Object, FIELD(flags), FIELD(bytes), FIELD(sbytes), FIELD(gears),
                    FIELD(ints), FIELD(modes), FIELD(floats), FIELD(doubles), FIELD(names), FIELD(v2s), FIELD(v3s),
                    FIELD(v4s), FIELD(rotations), FIELD(areas), FIELD(boxes), FIELD(tints), FIELD(tints32),
                    FIELD(masks), FIELD(matrices), FIELD(shorts), FIELD(ushorts), FIELD(uints), FIELD(longs),
                    FIELD(ulongs), FIELD(nameList));
ORVANE_SCRIPT_CLASS(ReadTests::References, System::Object, FIELD(target), FIELD(targets));
// Inner and Pair are the types used as nested fields in Outer, and both carry the serializable
// attribute that the top-level classes here do without.
ORVANE_SCRIPT_CLASS(ReadTests::Inner, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(value));
ORVANE_SCRIPT_STRUCT(ReadTests::Pair, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(a), FIELD(b));
ORVANE_SCRIPT_CLASS(ReadTests::Outer, System::Object, FIELD(inner), FIELD(pair), FIELD(items), FIELD(pairs));
ORVANE_SCRIPT_CLASS(ReadTests::Styled, System::Object, FIELD(style), FIELD(styles));
ORVANE_SCRIPT_CLASS(ReadTests::Counter, System::Object, IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver),
                    FIELD(value), PRIVATE_FIELD(afterCalls), PRIVATE_FIELD(valueSeenAfter),
                    METHOD(OnAfterDeserialize));
ORVANE_SCRIPT_CLASS(ReadTests::TuningAsStored, System::Object, FIELD(speed), FIELD(laps));
// The attribute records the old name, but reading the binary layout does not depend on it: a float
// followed by an int matches TuningAsStored byte for byte.
ORVANE_SCRIPT_CLASS(ReadTests::Tuning, System::Object,
                    FIELD(topSpeed, ATTRIBUTE(OrvaneEngine::Serialization::FormerlySerializedAsAttribute, "speed")),
                    FIELD(laps));

// The tests live in the classes' namespace, which keeps its names to this file.
namespace ReadTests {
using namespace ScriptFieldKindTests;

namespace {

struct ReadResult {
    size_t position = 0;  // where the cursor stopped
    bool damaged = false;
};

// Reads the serialized fields of a script object from bytes.
template <class T>
ReadResult ReadScriptFields(T* object, const std::vector<uint8_t>& bytes, uint32_t options = 0)
{
    // The bytes are copied into a labelled array because the reader is built on that type. The
    // array, the reader and the transfer are all locals, so nothing but the object and the
    // returned result outlives the call.
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    BinaryReadTransfer transfer(options);
    transfer.GetCursor().Begin(reader, 0, data.size());
    TransferScriptFields(transfer, object, ScriptClassOf<T*>(), nullptr);
    ReadResult result;
    result.damaged = transfer.GetCursor().IsOutOfBounds();
    result.position = transfer.GetCursor().End();
    return result;
}

std::string Utf8(ScriptString* text) { return ScriptStringToUtf8(text); }

// Null and empty arrays both give an empty vector, so comparing through this helper cannot tell
// them apart. Tests that care about the difference check the pointer first.
template <class E>
std::vector<E> Elements(Array<E>* array)
{
    if (array == nullptr)
        return {};
    return std::vector<E>(array->Elements(), array->Elements() + array->Count());
}

// Copies _size elements and ignores spare capacity: a list of 3 elements with room for 8 gives 3.
template <class E>
std::vector<E> Elements(List<E>* list)
{
    if (list == nullptr)
        return {};
    return std::vector<E>(list->_items->Elements(), list->_items->Elements() + list->_size);
}

// Text by which the damage tests count corruption reports in the captured console output.
constexpr const char* kCorruption = "is corrupted!";

}  // namespace

using ScriptFieldReadTest = ScriptFieldKindTest;

// ---- Single fields ----

TEST_F(ScriptFieldReadTest, SingleFieldsAreReadFromTheSerializedLayout)
{
    Bytes bytes;
    // Each one-byte field is padded to four bytes, so these four take 16. The signed byte 0xFE
    // reads back as -2, and 2 is Gear::High.
    bytes.Byte(1).Align().Byte(0xAB).Align().Byte(0xFE).Align().Byte(2).Align();
    // The double follows three four-byte values, at offset 28, without being moved up to a
    // multiple of eight.
    bytes.Int(123456).Int(7).Float(1.5f).Value(2.25);
    // Split over three vectors in field order: v2 gets 1 and 2, v3 gets 3 to 5, v4 gets 6 to 9.
    // That is why the checks below expect v2.y = 2, v3.z = 5 and v4.w = 9.
    bytes.Float(1).Float(2).Float(3).Float(4).Float(5).Float(6).Float(7).Float(8).Float(9);
    bytes.Float(0.1f).Float(0.2f).Float(0.3f).Float(0.4f).Float(10).Float(20).Float(30).Float(40);
    // The first six floats are the centre (1, 2, 3) and the extent (4, 5, 6) of the bounds; the
    // last four are the colour, ending in alpha 1.
    bytes.Float(1).Float(2).Float(3).Float(4).Float(5).Float(6).Float(0.25f).Float(0.5f).Float(0.75f).Float(1);
    // The four colour bytes fill a word by themselves, so the mask follows with no padding.
    bytes.Byte(9).Byte(8).Byte(7).Byte(6).Int(0x101);
    for (int i = 1; i <= 16; ++i)
        bytes.Float(static_cast<float>(i));  // e00, e01, ... row by row

    auto* object = NewScriptObject<Singles>();
    const std::vector<uint8_t> data = bytes;
    const ReadResult result = ReadScriptFields(object, data);
    EXPECT_FALSE(result.damaged);
    // Checking the end position as well as the values catches a reader that gets every field right
    // but leaves bytes over.
    EXPECT_EQ(result.position, data.size());
    EXPECT_TRUE(object->flag);
    EXPECT_EQ(object->byteValue, 0xAB);
    EXPECT_EQ(object->sbyteValue, -2);
    EXPECT_EQ(object->gear, Gear::High);
    EXPECT_EQ(object->count, 123456);
    EXPECT_EQ(object->mode, Mode::Race);
    EXPECT_EQ(object->speed, 1.5f);
    EXPECT_EQ(object->precise, 2.25);
    EXPECT_EQ(object->v2.y, 2.0f);
    EXPECT_EQ(object->v3.z, 5.0f);
    EXPECT_EQ(object->v4.w, 9.0f);
    EXPECT_EQ(object->rotation.w, 0.4f);
    EXPECT_EQ(object->area.height, 40.0f);
    EXPECT_EQ(object->box.get_center().x, 1.0f);
    EXPECT_EQ(object->box.get_extent().z, 6.0f);
    EXPECT_EQ(object->tint.a, 1.0f);
    EXPECT_EQ(object->tint32.r, 9);
    EXPECT_EQ(object->tint32.a, 6);
    EXPECT_EQ(object->mask.value, 0x101);
    // Stored row by row, held column by column: m[0] = 1, m[4] = 2, m[8] = 3, m[12] = 4.
    const float* columns = reinterpret_cast<const float*>(&object->matrix);
    EXPECT_EQ(columns[0], 1.0f);
    EXPECT_EQ(columns[4], 2.0f);
    EXPECT_EQ(columns[8], 3.0f);
    EXPECT_EQ(columns[12], 4.0f);
    EXPECT_EQ(columns[1], 5.0f);  // e10
}

// Stored fields carry no names, only their serialized layout: data written
// while the field was "speed" loads into the field renamed from it.
TEST_F(ScriptFieldReadTest, DataStoredUnderAFormerFieldNameLoadsIntoTheRenamedField)
{
    auto* stored = NewScriptObject<TuningAsStored>();
    stored->speed = 42.5f;
    stored->laps = 3;
    // Writer and reader are given the same option, since it selects the layout the two have to
    // agree on.
    const std::vector<uint8_t> data = WriteScriptFields(stored, kSerializedFileData);

    auto* object = NewScriptObject<Tuning>();
    const ReadResult result = ReadScriptFields(object, data, kSerializedFileData);
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(result.position, data.size());
    EXPECT_EQ(object->topSpeed, 42.5f);
    EXPECT_EQ(object->laps, 3);
}

TEST_F(ScriptFieldReadTest, BoolIsFollowedByThreePadBytesAndReadsAsZeroOrOne)
{
    const struct {
        uint8_t stored;
        bool expected;
    } cases[] = {{0, false}, {1, true}, {2, true}, {0xFF, true}};
    for (const auto& c : cases) {
        auto* object = NewScriptObject<BoolThenInt>();
        // Pad bytes hold garbage: they are skipped, not read.
        const std::vector<uint8_t> data = {c.stored, 0xEE, 0xEE, 0xEE, 0x2A, 0, 0, 0};
        EXPECT_EQ(ReadScriptFields(object, data).position, 8u);
        // The byte is copied out raw because comparing the bool itself would hide the point: a
        // stored 2 or 0xFF must end up as exactly 1 in memory, not merely as something that tests
        // true.
        uint8_t raw = 0;
        std::memcpy(&raw, &object->flag, 1);
        EXPECT_EQ(raw, c.expected ? 1 : 0) << int(c.stored);
        EXPECT_EQ(object->value, 42);
    }
}

TEST_F(ScriptFieldReadTest, StringsEndAtTheirFirstNulAndAreFollowedByAlignment)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // The cursor moves by the stored count, not by the length of the resulting text. In the
    // embedded NUL case the text is "ab", yet all 5 bytes and 3 pad bytes are passed before the 9.
    // The zero after "abc" is padding, not a terminator: the four-byte string has none.
    const Case cases[] = {
        {"abc", Bytes().Int(3).Byte('a').Byte('b').Byte('c').Byte(0).Int(9), "abc"},
        {"embedded NUL", Bytes().Int(5).Byte('a').Byte('b').Byte(0).Byte('c').Byte('d').Align().Int(9), "ab"},
        {"empty", Bytes().Int(0).Int(9), ""},
        {"four bytes", Bytes().Int(4).Byte('w').Byte('x').Byte('y').Byte('z').Int(9), "wxyz"},
    };
    for (const Case& c : cases) {
        auto* object = NewScriptObject<StringThenInt>();
        const ReadResult result = ReadScriptFields(object, c.bytes);
        ASSERT_NE(object->text, nullptr) << c.name;
        EXPECT_EQ(Utf8(object->text), c.expected) << c.name;
        EXPECT_EQ(object->value, 9) << c.name;
        EXPECT_EQ(result.position, c.bytes.size()) << c.name;
    }
}

// ---- Arrays and Lists ----

TEST_F(ScriptFieldReadTest, AnArrayOfTheSameLengthIsRefilledAndAnyOtherReplaced)
{
    auto* object = NewScriptObject<Arrays>();
    Array<int32_t>* same = Array<int32_t>::New(3);
    object->ints = same;
    // The count 3 equals the present length, so the elements are overwritten in the same array.
    // The three zeros at the end are the empty floats, the empty bytes and the after field.
    ReadScriptFields(object, Bytes().Int(3).Int(7).Int(8).Int(9).Int(0).Int(0).Int(0));
    EXPECT_EQ(object->ints, same);
    EXPECT_EQ(Elements(object->ints), (std::vector<int32_t>{7, 8, 9}));

    ReadScriptFields(object, Bytes().Int(5).Int(1).Int(2).Int(3).Int(4).Int(5).Int(0).Int(0).Int(0));
    EXPECT_NE(object->ints, same);
    EXPECT_EQ(Elements(object->ints), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Elements(same), (std::vector<int32_t>{7, 8, 9}));  // the old array is left alone
}

TEST_F(ScriptFieldReadTest, MissingArraysAndListsBecomeNewOnesOfTheCountRead)
{
    auto* object = NewScriptObject<Arrays>();
    // By field: ints has count 0, floats has count 2 with its two values, bytes has count 0, and
    // after is 4. All three pointers start out null.
    ReadScriptFields(object, Bytes().Int(0).Int(2).Float(1.5f).Float(2.5f).Int(0).Int(4));
    ASSERT_NE(object->ints, nullptr);  // empty, not null
    EXPECT_EQ(object->ints->Count(), 0);
    ASSERT_NE(object->floats, nullptr);
    EXPECT_EQ(object->floats->_size, 2);
    EXPECT_EQ(Elements(object->floats), (std::vector<float>{1.5f, 2.5f}));
    ASSERT_NE(object->bytes, nullptr);
    EXPECT_EQ(object->after, 4);
}

TEST_F(ScriptFieldReadTest, AListWithSpareCapacityIsRefilledInPlaceForItsOwnSize)
{
    auto* object = NewScriptObject<Arrays>();
    // Size 3 in an items array of 8. The count read is compared with the size, not the capacity,
    // so a count of 3 keeps both the list and its items array.
    List<float>* list = NewList<float>({1, 2, 3}, 8);
    Array<float>* items = list->_items;
    object->floats = list;
    ReadScriptFields(object, Bytes().Int(0).Int(3).Float(4).Float(5).Float(6).Int(0).Int(0));
    EXPECT_EQ(object->floats, list);
    EXPECT_EQ(list->_items, items);
    EXPECT_EQ(Elements(list), (std::vector<float>{4, 5, 6}));

    // Another count replaces the items array and sets the size.
    ReadScriptFields(object, Bytes().Int(0).Int(1).Float(9).Int(0).Int(0));
    EXPECT_EQ(object->floats, list);
    EXPECT_EQ(list->_size, 1);
    // The new items array has exactly the count read, so the spare capacity is gone, while the
    // list object that others may point to stays the same.
    EXPECT_EQ(list->_items->Count(), 1);
    EXPECT_EQ(Elements(list), (std::vector<float>{9}));
}

TEST_F(ScriptFieldReadTest, AByteArrayIsFollowedByPaddingSoTheNextFieldIsAligned)
{
    auto* object = NewScriptObject<Arrays>();
    // Five bytes need three more to reach a multiple of four. The padding is 0xEE rather than
    // zero, so a reader that failed to skip it would put garbage into after.
    const std::vector<uint8_t> data = Bytes()
                                          .Int(0)
                                          .Int(0)
                                          .Int(5).Byte(1).Byte(2).Byte(3).Byte(4).Byte(5).Byte(0xEE).Byte(0xEE).Byte(0xEE)
                                          .Int(77);
    const ReadResult result = ReadScriptFields(object, data);
    EXPECT_EQ(Elements(object->bytes), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(object->after, 77);
    EXPECT_EQ(result.position, data.size());
}

// ---- Engine-object references ----

TEST_F(ScriptFieldReadTest, ReferencesBecomeTheWrappersOfLiveObjects)
{
    Object* engineObject = nullptr;
    GameObject* wrapper = NewEngineObject<GameObject>(ClassIDs::GameObject, &engineObject);
    ASSERT_NE(wrapper, nullptr);
    const InstanceID id = engineObject->GetInstanceID();
    Object* otherObject = nullptr;
    NewEngineObject<TextAsset>(ClassIDs::TextAsset, &otherObject);
    ASSERT_NE(otherObject, nullptr);

    auto* object = NewScriptObject<References>();
    // After the target come the count 4 and four pairs of ints. An id that belongs to a live
    // object is not enough: the TextAsset does not fit a GameObject field, so its slot becomes
    // null just as the unknown id's does.
    ReadScriptFields(object, Bytes().Int(id).Int(0).Int(4).Int(0).Int(0).Int(id).Int(0).Int(otherObject->GetInstanceID()).Int(0).Int(-424242).Int(0));
    EXPECT_EQ(object->target, wrapper);
    ASSERT_NE(object->targets, nullptr);
    EXPECT_EQ(Elements(object->targets),
              // 0, the live object, an object of another class and an unknown id
              (std::vector<GameObject*>{nullptr, wrapper, nullptr, nullptr}));

    // The id of a destroyed object reads as null.
    Destroy(engineObject);
    // The target still holds the wrapper from the first read, so null here shows that the field
    // was overwritten and not just skipped. The third int is an empty targets array.
    ReadScriptFields(object, Bytes().Int(id).Int(0).Int(0));
    EXPECT_EQ(object->target, nullptr);
}

TEST_F(ScriptFieldReadTest, FileReferencesWithPathIDZeroAreNullAndOthersAreLoaded)
{
    InMemoryPersistentManager files;
    const InstanceID stored = 4000;  // path id 2000 of the file, not loaded yet
    files.stored[stored] = ClassIDs::GameObject;

    auto* object = NewScriptObject<References>();
    // A string posing as a GameObject gives the field a non-null old value, so the null expected
    // below can come only from the read.
    object->target = reinterpret_cast<GameObject*>(Text("stale"));
    // The target is the pair 0, 0, whose path id of zero means null. Then come one element and its
    // pair 0, 2000, which leads to instance id 4000.
    ReadScriptFields(object, Bytes().Int(0).Int(0).Int(1).Int(0).Int(stored / 2), kSerializedFileData);
    EXPECT_EQ(object->target, nullptr);
    ASSERT_EQ(object->targets->Count(), 1);
    GameObject* loaded = (*object->targets)[0];
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ScriptApi::WrapperInstanceID(loaded), stored);
    // Exactly one load is expected: the null target must not ask the manager for anything.
    EXPECT_EQ(files.reads, (std::vector<InstanceID>{stored}));
    // The load created this engine object without going through NewEngineObject, so the test adds
    // it to the fixture's list itself.
    if (Object* engineObject = Object::FindInstanceID(stored))
        m_Objects.push_back(engineObject);
}

// ---- Nested classes ----

TEST_F(ScriptFieldReadTest, NestedClassesAndArraysOfThemAreCreatedWhereMissing)
{
    auto* object = NewScriptObject<Outer>();
    object->items = Array<Inner*>::New(2);
    // Only slot 0 is filled beforehand. The same Inner must still be there after the read with its
    // new value, while the null slot 1 must receive an object of its own.
    Inner* first = NewConstructed<Inner>();
    (*object->items)[0] = first;
    // In field order: inner is 11, pair is 3 and 4, items has count 2 with 21 and 22, pairs has
    // count 2 with (7, 8) and (9, 10). Nested values are stored in line with nothing between them.
    ReadScriptFields(object, Bytes().Int(11).Int(3).Int(4).Int(2).Int(21).Int(22).Int(2).Int(7).Int(8).Int(9).Int(10));
    ASSERT_NE(object->inner, nullptr);
    EXPECT_EQ(object->inner->value, 11);
    EXPECT_EQ(object->pair.a, 3);
    EXPECT_EQ(object->pair.b, 4);
    EXPECT_EQ((*object->items)[0], first);
    EXPECT_EQ(first->value, 21);
    ASSERT_NE((*object->items)[1], nullptr);
    EXPECT_EQ((*object->items)[1]->value, 22);
    ASSERT_NE(object->pairs, nullptr);
    ASSERT_EQ(object->pairs->_size, 2);
    EXPECT_EQ((*object->pairs)[1].a, 9);
    EXPECT_EQ((*object->pairs)[1].b, 10);
}

TEST_F(ScriptFieldReadTest, OnAfterDeserializeRunsOnceAfterTheFields)
{
    auto* object = NewScriptObject<Counter>();
    ReadScriptFields(object, Bytes().Int(42));
    EXPECT_EQ(object->value, 42);
    EXPECT_EQ(object->afterCalls, 1);
    // The callback copies value when it runs, so 42 here shows that the field had already been
    // filled. A call made too early would have seen the old value.
    EXPECT_EQ(object->valueSeenAfter, 42);
}

TEST_F(ScriptFieldReadTest, GUIStyleArraysAreFilledAndEachElementFinishesItsDeserialization)
{
    auto* source = NewScriptObject<Styled>();
    source->style = NewConstructed<OrvaneEngine::GUIStyle>();
    NativeOf<::GUIStyle>(source->style).wordWrap = true;
    // Slot 0 is left null on purpose; the writer still has to produce a style for it, or the bytes
    // of slot 1 would not be found where the reader looks.
    source->styles = Array<OrvaneEngine::GUIStyle*>::New(2);
    (*source->styles)[1] = NewConstructed<OrvaneEngine::GUIStyle>();
    NativeOf<::GUIStyle>((*source->styles)[1]).name = "second";
    std::vector<uint8_t> bytes = WriteScriptFields(source);

    // The field and the first slot hold counting styles; the second slot is
    // null and gets a new engine style.
    auto* copy = NewScriptObject<Styled>();
    CountingStyle* keptStyle = NewConstructed<CountingStyle>();
    copy->style = keptStyle;
    copy->styles = Array<OrvaneEngine::GUIStyle*>::New(2);
    CountingStyle* kept = NewConstructed<CountingStyle>();
    (*copy->styles)[0] = kept;
    // A damaged bool byte in the first style (its word-wrap flag) still reads as a bool.
    const size_t wordWrapAt = 4 + 8 * 24 + 4 * 16 + 8 + 12;
    // The offset works out to 280 and depends on the style's stored layout. This check stops the
    // test if the layout changes, before some other byte is damaged by mistake.
    ASSERT_EQ(bytes[wordWrapAt], 1);
    bytes[wordWrapAt] = 3;
    ReadScriptFields(copy, bytes);
    // Existing styles are filled in place: the pointer is unchanged and each counting style sees
    // one finishing call, whether it sits in a field or in an array slot.
    ASSERT_EQ(copy->style, keptStyle);
    EXPECT_TRUE(NativeOf<::GUIStyle>(keptStyle).wordWrap);
    EXPECT_EQ(keptStyle->afterDeserializeCalls, 1);
    EXPECT_EQ((*copy->styles)[0], kept);
    EXPECT_EQ(kept->afterDeserializeCalls, 1);
    ASSERT_NE((*copy->styles)[1], nullptr);
    // The new object has the declared element class, not the CountingStyle class of its neighbour
    // in slot 0.
    EXPECT_EQ(ScriptApi::ObjectClass((*copy->styles)[1]), ScriptClassOf<OrvaneEngine::GUIStyle*>());
    EXPECT_EQ(NativeOf<::GUIStyle>((*copy->styles)[1]).name, "second");
}

// ---- Damaged data ----

TEST_F(ScriptFieldReadTest, TruncatedDataReadsZerosWithOneCorruptionReport)
{
    ConsoleCapture capture;
    auto* object = NewScriptObject<Singles>();
    // Non-zero values are set first so that the zeros expected below show the fields were
    // overwritten, not left as they were.
    object->count = 99;
    object->speed = 3.0f;
    object->v3 = {5, 5, 5};
    // Five bytes in all: the flag with its padding, then one byte for byteValue. Both are still
    // read properly; every later field lies past the end.
    ReadScriptFields(object, Bytes().Byte(1).Align().Byte(7));  // ends inside the sbyte's padding
    EXPECT_TRUE(object->flag);
    EXPECT_EQ(object->byteValue, 7);
    EXPECT_EQ(object->count, 0);
    EXPECT_EQ(object->speed, 0.0f);
    EXPECT_EQ(object->v3.x, 0.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(&object->matrix)[15], 0.0f);
    // Many fields fail in this one read, yet a single report is expected for all of them.
    EXPECT_EQ(ConsoleCapture::Count(kCorruption), 1u);

    auto* arrays = NewScriptObject<Arrays>();
    // The count 2 needs eight bytes of ints but only four are left, so the array comes out empty
    // instead of holding the one element that was there.
    ReadScriptFields(arrays, Bytes().Int(2).Int(1));
    EXPECT_EQ(Elements(arrays->ints), (std::vector<int32_t>{}));  // the count 2 did not fit
    ASSERT_NE(arrays->floats, nullptr);
    EXPECT_EQ(arrays->floats->_size, 0);
    // The same capture is still running, so the total rises from 1 to 2: the second read makes a
    // report of its own.
    EXPECT_EQ(ConsoleCapture::Count(kCorruption), 2u);
}

TEST_F(ScriptFieldReadTest, BadCountsAreRefusedBeforeAllocatingAndTheFieldLeftEmpty)
{
    struct Case {
        const char* name;
        int32_t count;
    };
    // 1000 is an ordinary number that is wrong only against the data: 4000 bytes of ints are asked
    // for where 8 remain. The huge count times four would also overflow 32 bits.
    const Case cases[] = {{"negative", -1}, {"most negative", INT32_MIN}, {"huge", 0x7fffffff}, {"more than left", 1000}};
    for (const Case& c : cases) {
        {
            // Every block opens its own capture, so the expected count is 1 each time instead of
            // growing from block to block.
            ConsoleCapture capture;
            auto* arrays = NewScriptObject<Arrays>();
            arrays->ints = Array<int32_t>::New(2);
            ReadScriptFields(arrays, Bytes().Int(c.count).Int(1).Int(2));
            ASSERT_NE(arrays->ints, nullptr) << c.name;
            EXPECT_EQ(arrays->ints->Count(), 0) << c.name;
            ASSERT_NE(arrays->floats, nullptr) << c.name;  // the fields after are still read (as empty)
            // Two ints, 1 and 2, still follow the refused count. If reading went on from there,
            // floats would take the 1 as its count, so a size of 0 shows that nothing after the
            // damage is used.
            EXPECT_EQ(arrays->floats->_size, 0) << c.name;
            EXPECT_EQ(ConsoleCapture::Count(kCorruption), 1u) << c.name;
        }
        {
            ConsoleCapture capture;
            auto* strings = NewScriptObject<StringThenInt>();
            ReadScriptFields(strings, Bytes().Int(c.count).Int(1).Int(2));
            ASSERT_NE(strings->text, nullptr) << c.name;
            EXPECT_EQ(Utf8(strings->text), "") << c.name;
            // Zero and not 1: the int behind the bad string length is not read as the next field.
            EXPECT_EQ(strings->value, 0) << c.name;
            EXPECT_EQ(ConsoleCapture::Count(kCorruption), 1u) << c.name;
        }
        {
            ConsoleCapture capture;
            auto* outer = NewScriptObject<Outer>();
            // The inner value and the pair take the first three ints, so the bad count lands on
            // items. An array of classes and a list of structs must both end up empty and not
            // null.
            ReadScriptFields(outer, Bytes().Int(1).Int(2).Int(3).Int(c.count).Int(1));
            ASSERT_NE(outer->items, nullptr) << c.name;
            EXPECT_EQ(outer->items->Count(), 0) << c.name;
            ASSERT_NE(outer->pairs, nullptr) << c.name;
            EXPECT_EQ(outer->pairs->_size, 0) << c.name;
            EXPECT_EQ(ConsoleCapture::Count(kCorruption), 1u) << c.name;
        }
        {
            ConsoleCapture capture;
            auto* every = NewScriptObject<EveryArray>();
            // The first element's byte count of a string array is bad.
            std::vector<uint8_t> data = Bytes().Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(2).Int(c.count);
            ReadScriptFields(every, data);
            ASSERT_NE(every->names, nullptr) << c.name;
            // Only an upper limit is checked. The array may keep its 2 slots or come out shorter,
            // as long as any string in it is empty.
            EXPECT_LE(every->names->Count(), 2) << c.name;
            for (ScriptString* name : Elements(every->names))
                EXPECT_EQ(Utf8(name), "") << c.name;
            EXPECT_EQ(ConsoleCapture::Count(kCorruption), 1u) << c.name;
        }
    }
}

// ---- Write, then read ----

TEST_F(ScriptFieldReadTest, WriteThenReadReproducesEveryFieldType)
{
    Object* engineObject = nullptr;
    GameObject* wrapper = NewEngineObject<GameObject>(ClassIDs::GameObject, &engineObject);

    auto* singles = NewScriptObject<Singles>();
    singles->flag = true;
    singles->byteValue = 200;
    singles->sbyteValue = -100;
    singles->gear = Gear::Low;
    singles->count = -5;
    singles->mode = Mode::Race;
    singles->speed = 0.125f;
    singles->precise = -1e100;
    singles->v2 = {1, 2};
    singles->v3 = {3, 4, 5};
    singles->v4 = {6, 7, 8, 9};
    singles->rotation = {0.5f, 0.5f, 0.5f, 0.5f};
    singles->area = {1, 2, 3, 4};
    singles->box = BoundsOf({1, 2, 3}, {0.5f, 0.25f, 0.125f});
    singles->tint = {0.1f, 0.2f, 0.3f, 0.4f};
    singles->tint32 = {1, 2, 3, 4};
    singles->mask = OrvaneEngine::LayerMask(-1);
    float* columns = reinterpret_cast<float*>(&singles->matrix);
    // Sixteen different values from -7.5 to 7.5, so a swap of rows and columns on either side
    // would show up in the comparison.
    for (int i = 0; i < 16; ++i)
        columns[i] = static_cast<float>(i) - 7.5f;
    auto* singlesCopy = NewScriptObject<Singles>();
    ReadScriptFields(singlesCopy, WriteScriptFields(singles));
    // Compares everything behind the object header byte by byte. Floats must match bit for bit,
    // and any gaps between the fields must be equal in both objects as well.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(singles) + kScriptObjectHeaderSize,
                          reinterpret_cast<const uint8_t*>(singlesCopy) + kScriptObjectHeaderSize,
                          sizeof(Singles) - kScriptObjectHeaderSize),
              0);

    auto* every = NewScriptObject<EveryArray>();
    // Several of the byte-sized arrays have lengths that are not multiples of four (3, 5, 2 and
    // 1), so the next count is found only if the writer pads and the reader skips the same bytes.
    every->flags = Array<bool>::New(3);
    (*every->flags)[1] = true;
    every->bytes = Array<uint8_t>::New(5);
    (*every->bytes)[4] = 250;
    every->sbytes = Array<int8_t>::New(2);
    (*every->sbytes)[0] = -3;
    every->gears = Array<Gear>::New(1);
    (*every->gears)[0] = Gear::High;
    every->ints = Array<int32_t>::New(2);
    (*every->ints)[1] = INT32_MIN;
    every->modes = Array<Mode>::New(1);
    (*every->modes)[0] = Mode::Race;
    every->floats = Array<float>::New(2);
    (*every->floats)[0] = -0.5f;
    every->doubles = Array<double>::New(1);
    (*every->doubles)[0] = 1e-300;
    // Slot 1 stays null. The last string is five bytes of UTF-8 for three characters, so a length
    // counted in characters would cut it short.
    every->names = Array<ScriptString*>::New(3);
    (*every->names)[0] = Text("first");
    (*every->names)[2] = Text("\xC3\xA9t\xC3\xA9");
    every->v2s = Array<OrvaneEngine::Vector2>::New(1);
    (*every->v2s)[0] = {1, 2};
    every->v3s = Array<OrvaneEngine::Vector3>::New(1);
    (*every->v3s)[0] = {1, 2, 3};
    every->v4s = Array<OrvaneEngine::Vector4>::New(1);
    (*every->v4s)[0] = {1, 2, 3, 4};
    every->rotations = Array<OrvaneEngine::Quaternion>::New(1);
    (*every->rotations)[0] = {0, 0, 0, 1};
    every->areas = Array<OrvaneEngine::Rect>::New(1);
    (*every->areas)[0] = {5, 6, 7, 8};
    every->boxes = Array<OrvaneEngine::Bounds>::New(1);
    (*every->boxes)[0] = {{1, 1, 1}, {2, 2, 2}};
    every->tints = Array<OrvaneEngine::Color>::New(1);
    (*every->tints)[0] = {1, 0, 1, 0.5f};
    every->tints32 = Array<OrvaneEngine::Color32>::New(2);
    (*every->tints32)[1] = {10, 20, 30, 40};
    every->masks = Array<OrvaneEngine::LayerMask>::New(1);
    (*every->masks)[0] = OrvaneEngine::LayerMask(0x55);
    every->matrices = Array<OrvaneEngine::Matrix4x4>::New(1);
    float* m = reinterpret_cast<float*>(&(*every->matrices)[0]);
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i * i);
    // The capacities are larger than some of the sizes: shorts holds 3 of 4 and ulongs 3 of 8.
    // Only the used elements are compared, and spare slots must not reach the stored data.
    every->shorts = NewList<int16_t>({-1, 2, -3}, 4);
    every->ushorts = NewList<uint16_t>({65535}, 2);
    every->uints = NewList<uint32_t>({4000000000u, 1}, 2);
    every->longs = NewList<int64_t>({INT64_MIN}, 1);
    every->ulongs = NewList<uint64_t>({UINT64_MAX, 0, 7}, 8);
    every->nameList = NewList<ScriptString*>({Text("x"), nullptr}, 2);

    auto* copy = NewScriptObject<EveryArray>();
    const std::vector<uint8_t> bytes = WriteScriptFields(every);
    const ReadResult result = ReadScriptFields(copy, bytes);
    // Checked before the elements: an undamaged read that ends at the last byte shows that writer
    // and reader agree on the total length.
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(result.position, bytes.size());
    EXPECT_EQ(Elements(copy->flags), Elements(every->flags));
    EXPECT_EQ(Elements(copy->bytes), Elements(every->bytes));
    EXPECT_EQ(Elements(copy->sbytes), Elements(every->sbytes));
    EXPECT_EQ(Elements(copy->gears), Elements(every->gears));
    EXPECT_EQ(Elements(copy->ints), Elements(every->ints));
    EXPECT_EQ(Elements(copy->modes), Elements(every->modes));
    EXPECT_EQ(Elements(copy->floats), Elements(every->floats));
    EXPECT_EQ(Elements(copy->doubles), Elements(every->doubles));
    ASSERT_EQ(copy->names->Count(), 3);
    EXPECT_EQ(Utf8((*copy->names)[0]), "first");
    ASSERT_NE((*copy->names)[1], nullptr);  // null comes back as an empty string
    EXPECT_EQ(Utf8((*copy->names)[1]), "");
    EXPECT_EQ(Utf8((*copy->names)[2]), "\xC3\xA9t\xC3\xA9");
    // Arrays of engine structs are compared as raw memory. The caller passes the element size in
    // bytes, for example 24 for the six floats of a Bounds; too small a number would leave the end
    // of the array unchecked.
    const auto sameBytes = [](ScriptArray* a, ScriptArray* b, size_t elementSize) {
        return a != nullptr && b != nullptr && a->Length() == b->Length() &&
               std::memcmp(a->Data(), b->Data(), a->Length() * elementSize) == 0;
    };
    EXPECT_TRUE(sameBytes(copy->v2s, every->v2s, 8));
    EXPECT_TRUE(sameBytes(copy->v3s, every->v3s, 12));
    EXPECT_TRUE(sameBytes(copy->v4s, every->v4s, 16));
    EXPECT_TRUE(sameBytes(copy->rotations, every->rotations, 16));
    EXPECT_TRUE(sameBytes(copy->areas, every->areas, 16));
    EXPECT_TRUE(sameBytes(copy->boxes, every->boxes, 24));
    EXPECT_TRUE(sameBytes(copy->tints, every->tints, 16));
    EXPECT_TRUE(sameBytes(copy->tints32, every->tints32, 4));
    EXPECT_TRUE(sameBytes(copy->masks, every->masks, 4));
    EXPECT_TRUE(sameBytes(copy->matrices, every->matrices, 64));
    EXPECT_EQ(Elements(copy->shorts), Elements(every->shorts));
    EXPECT_EQ(Elements(copy->ushorts), Elements(every->ushorts));
    EXPECT_EQ(Elements(copy->uints), Elements(every->uints));
    EXPECT_EQ(Elements(copy->longs), Elements(every->longs));
    EXPECT_EQ(Elements(copy->ulongs), Elements(every->ulongs));
    ASSERT_EQ(copy->nameList->_size, 2);
    EXPECT_EQ(Utf8((*copy->nameList)[0]), "x");
    EXPECT_EQ(Utf8((*copy->nameList)[1]), "");

    auto* references = NewScriptObject<References>();
    references->target = wrapper;
    references->targets = Array<GameObject*>::New(2);
    (*references->targets)[0] = wrapper;
    auto* referencesCopy = NewScriptObject<References>();
    // Without options the references are stored as instance ids, so the wrapper comes back only
    // because its engine object is still alive in this process.
    ReadScriptFields(referencesCopy, WriteScriptFields(references));
    EXPECT_EQ(referencesCopy->target, wrapper);
    // A null reference stays null through the round trip, unlike a null string, which returns
    // empty, and a null nested object, which returns as a new one.
    EXPECT_EQ(Elements(referencesCopy->targets), (std::vector<GameObject*>{wrapper, nullptr}));

    auto* outer = NewScriptObject<Outer>();
    outer->inner = NewConstructed<Inner>();
    outer->inner->value = 31;
    outer->pair = {1, 2};
    // The single element is null when written; the check on items below depends on that.
    outer->items = Array<Inner*>::New(1);
    // Capacity 4 with two pairs in use: the copy must report a size of 2, and its second pair must
    // begin with 5.
    outer->pairs = NewList<Pair>({Pair{3, 4}, Pair{5, 6}}, 4);
    auto* outerCopy = NewScriptObject<Outer>();
    ReadScriptFields(outerCopy, WriteScriptFields(outer));
    EXPECT_EQ(outerCopy->inner->value, 31);
    EXPECT_EQ(outerCopy->pair.b, 2);
    ASSERT_EQ(outerCopy->items->Count(), 1);
    EXPECT_EQ((*outerCopy->items)[0]->value, 5);  // the writer filled the null element with a new one
    ASSERT_EQ(outerCopy->pairs->_size, 2);
    EXPECT_EQ((*outerCopy->pairs)[1].a, 5);
}

}  // namespace ReadTests
