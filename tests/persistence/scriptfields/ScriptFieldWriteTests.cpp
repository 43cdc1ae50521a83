// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldWritePlan.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "persistence/scriptfields/ScriptFieldKindTestSupport.h"

namespace WriteTests {

using OrvaneEngine::GameObject;
// Shortens the field types below; the class is still the script library's List.
template <class E>
using List = System::Collections::Generic::List<E>;

// One byte in memory but a full word in the stream when it is a single field: High is written as
// 2, 0, 0, 0. In an array the bytes lie together and only the end is padded.
enum class Gear : uint8_t { Low = 1, High = 2 };
enum class Mode : int32_t { Idle = 0, Race = 7 };
// The value 1ll << 40 does not fit into 32 bits, so the enum really needs its 64-bit type.
enum class Huge : int64_t { Big = 1ll << 40 };

// Starts with four one-byte fields in a row, each of which has to be aligned on its own, followed
// by wider numbers and the engine's value types.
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
};

class OneBool : public ScriptObject {
public:
    bool flag;
};

// Serves the string tests: the object's whole output is one string, its count, bytes and padding.
class OneString : public ScriptObject {
public:
    ScriptString* text;
};

// Fields held by reference back to back.
class Labels : public ScriptObject {
public:
    // In the variants fixture the title and the note are set and the subtitle between them stays
    // null, so set and null strings alternate within one run of references.
    ScriptString* title;
    ScriptString* subtitle;
    ScriptString* note;
    GameObject* target;
    GameObject* follow;
};

class OneColor32 : public ScriptObject {
public:
    OrvaneEngine::Color32 color;
};

class OneMatrix : public ScriptObject {
public:
    OrvaneEngine::Matrix4x4 matrix;
};

// A 64-bit integer is skipped as a single field but written as a List element; both stand here
// side by side.
class Longs : public ScriptObject {
public:
    int64_t single;
    List<int64_t>* list;
};

// Mixes arrays and Lists over element sizes of one, two, four and twelve bytes, and strings. With
// all fields null it writes seven zero counts.
class Arrays : public ScriptObject {
public:
    Array<bool>* flags;
    Array<int32_t>* ints;
    List<float>* floats;
    Array<ScriptString*>* names;
    Array<Gear>* gears;
    Array<OrvaneEngine::Vector3>* points;
    List<int16_t>* shorts;
};

class References : public ScriptObject {
public:
    GameObject* target;
    Array<GameObject*>* targets;
};

// The initial value tells a constructed object from one that was merely allocated: an instance the
// serializer creates must write 5.
class Inner : public ScriptObject {
public:
    int32_t value = 5;
};

// Writes no bytes, yet a null field of this type still gets an instance during a write.
class Empty : public ScriptObject {};

// A value type, so it lies inside its owner and cannot be null; in an array the elements lie one
// behind the other, 8 bytes each.
struct Pair {
    int32_t a;
    int32_t b;
};

// With both references null and both arrays null the output is five ints: 5 from the new Inner,
// nothing for Empty, the two of the pair, and two zero counts.
class Outer : public ScriptObject {
public:
    Inner* inner;
    Empty* empty;
    Pair pair;
    Array<Inner*>* items;
    Array<Pair>* pairs;
};

// Its constructor raises after its field initialiser ran.
class Grumpy : public ScriptObject {
public:
    // Set before the constructor body raises, so the half-constructed object still writes 9.
    int32_t value = 9;
    Grumpy() { ScriptApi::RaiseArgumentException("grumpy nested object"); }
};

class HoldsGrumpy : public ScriptObject {
public:
    Grumpy* grumpy;
    // Comes after the failing object, so its value in the output proves that the write went on.
    int32_t after;
};

// The before hook changes a field that is then written, which makes its timing visible in the
// bytes. The after hook only counts, and a write must leave that count at 0.
class Counter : public ScriptObject {
public:
    int32_t value;
    int32_t afterCalls;
    void OnBeforeSerialize() { value = 42; }
    void OnAfterDeserialize() { ++afterCalls; }
};

// Special types held singly, in an array and in a List. A null one is written as a default value
// and stays null, unlike a null nested class.
class Styled : public ScriptObject {
public:
    OrvaneEngine::GUIStyle* style;
    Array<OrvaneEngine::RectOffset*>* offsets;
    List<OrvaneEngine::GUIStyle*>* styles;
};

class WithHugeEnum : public ScriptObject {
public:
    Huge huge;
    int32_t after;
};

// Numbers, one-byte fields behind them and padding between fields: the
// write plan copies each run of numbers with the one-byte fields that
// follow it, and never the padding.
class Packed : public ScriptObject {
public:
    int32_t first;
    float second;
    // Nine flags, one more than eight, so a copy that handles eight bytes at once has one left
    // over. In the stream they take 9 * 4 = 36 bytes.
    bool f0, f1, f2, f3, f4, f5, f6, f7, f8;
    int32_t afterPad;  // 3 padding bytes before it
    Gear gear;
    double precise;    // 7 padding bytes before it
    Mode mode;
    // A single one-byte field between a number and the matrix. The matrix is reordered when
    // written, so it cannot simply be copied along with the run before it.
    bool last;
    OrvaneEngine::Matrix4x4 pose;
    Inner* inner;      // a nested class of one copy
    Pair pair;         // a nested value of one copy
    ScriptString* name;
};

// Runs of three, five and eight one-byte fields, each behind a number.
class ByteRuns : public ScriptObject {
public:
    // The lengths 3, 5 and 8, together with the runs of nine and one in Packed, exercise short,
    // uneven and full groups of one-byte fields.
    int32_t r3;
    bool t0, t1, t2;
    int32_t r5;
    uint8_t u0, u1, u2, u3, u4;
    int32_t r8;
    bool v0, v1, v2, v3, v4, v5, v6, v7;
};

}  // namespace WriteTests

ORVANE_SCRIPT_ENUM(WriteTests::Gear);
ORVANE_SCRIPT_ENUM(WriteTests::Mode);
ORVANE_SCRIPT_ENUM(WriteTests::Huge);
ORVANE_SCRIPT_CLASS(WriteTests::Singles, System::Object, FIELD(flag), FIELD(byteValue), FIELD(sbyteValue),
                    FIELD(gear), FIELD(count), FIELD(mode), FIELD(speed), FIELD(precise), FIELD(v2), FIELD(v3),
                    FIELD(v4), FIELD(rotation), FIELD(area), FIELD(box), FIELD(tint), FIELD(tint32), FIELD(mask));
ORVANE_SCRIPT_CLASS(WriteTests::OneBool, System::Object, FIELD(flag));
ORVANE_SCRIPT_CLASS(WriteTests::OneString, System::Object, FIELD(text));
ORVANE_SCRIPT_CLASS(WriteTests::Labels, System::Object, FIELD(title), FIELD(subtitle), FIELD(note), FIELD(target),
                    FIELD(follow));
ORVANE_SCRIPT_CLASS(WriteTests::OneColor32, System::Object, FIELD(color));
ORVANE_SCRIPT_CLASS(WriteTests::OneMatrix, System::Object, FIELD(matrix));
ORVANE_SCRIPT_CLASS(WriteTests::Longs, System::Object, FIELD(single), FIELD(list));
ORVANE_SCRIPT_CLASS(WriteTests::Arrays, System::Object, FIELD(flags), FIELD(ints), FIELD(floats), FIELD(names),
                    FIELD(gears), FIELD(points), FIELD(shorts));
ORVANE_SCRIPT_CLASS(WriteTests::References, System::Object, FIELD(target), FIELD(targets));
ORVANE_SCRIPT_CLASS(WriteTests::Inner, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(value));
ORVANE_SCRIPT_CLASS(WriteTests::Empty, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute));
// Registered as a struct and marked serializable, so Outer can hold it by value as a field and as
// array elements.
ORVANE_SCRIPT_STRUCT(WriteTests::Pair, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(a), FIELD(b));
ORVANE_SCRIPT_CLASS(WriteTests::Outer, System::Object, FIELD(inner), FIELD(empty), FIELD(pair), FIELD(items),
                    FIELD(pairs));
ORVANE_SCRIPT_CLASS(WriteTests::Grumpy, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(value));
ORVANE_SCRIPT_CLASS(WriteTests::HoldsGrumpy, System::Object, FIELD(grumpy), FIELD(after));
// The hooks are registered as methods and the class names the callback interface. The call count
// is a private field, and the tests expect only the value in the stream.
ORVANE_SCRIPT_CLASS(WriteTests::Counter, System::Object, IMPLEMENTS(OrvaneEngine::ISerializationCallbackReceiver),
                    FIELD(value), PRIVATE_FIELD(afterCalls), METHOD(OnBeforeSerialize), METHOD(OnAfterDeserialize));
ORVANE_SCRIPT_CLASS(WriteTests::Styled, System::Object, FIELD(style), FIELD(offsets), FIELD(styles));
ORVANE_SCRIPT_CLASS(WriteTests::WithHugeEnum, System::Object, FIELD(huge), FIELD(after));
ORVANE_SCRIPT_CLASS(WriteTests::Packed, System::Object, FIELD(first), FIELD(second), FIELD(f0), FIELD(f1), FIELD(f2),
                    FIELD(f3), FIELD(f4), FIELD(f5), FIELD(f6), FIELD(f7), FIELD(f8), FIELD(afterPad), FIELD(gear),
                    FIELD(precise), FIELD(mode), FIELD(last), FIELD(pose), FIELD(inner), FIELD(pair), FIELD(name));
ORVANE_SCRIPT_CLASS(WriteTests::ByteRuns, System::Object, FIELD(r3), FIELD(t0), FIELD(t1), FIELD(t2), FIELD(r5),
                    FIELD(u0), FIELD(u1), FIELD(u2), FIELD(u3), FIELD(u4), FIELD(r8), FIELD(v0), FIELD(v1), FIELD(v2),
                    FIELD(v3), FIELD(v4), FIELD(v5), FIELD(v6), FIELD(v7));

// The tests live in the classes' namespace, which keeps its names to this file.
namespace WriteTests {
using namespace ScriptFieldKindTests;

using ScriptFieldWriteTest = ScriptFieldKindTest;

// A new script object whose fields, and the padding between them, hold
// 0xCD bytes until they are set.
template <class T>
T* NewFilledScriptObject()
{
    T* object = NewScriptObject<T>();
    // Starts behind the object header, which has to stay as the allocation left it, since it
    // belongs to the runtime. Reference fields are filled too and are no valid pointers until set,
    // so a caller must assign each one before the object is written.
    std::memset(reinterpret_cast<uint8_t*>(object) + kScriptObjectHeaderSize, 0xCD,
                sizeof(T) - kScriptObjectHeaderSize);
    return object;
}

// A Packed object (padding 0xCD) with its numbers and one-byte fields set
// and no nested object.
Packed* NewPackedWithNumbers()
{
    // The pose, pair and name still hold 0xCD bytes on return. The pose is plain numbers and may
    // stay so, but the name is a pointer and must be set before a write.
    auto* packed = NewFilledScriptObject<Packed>();
    packed->first = -1;
    packed->second = 2.5f;
    packed->f0 = packed->f4 = packed->f8 = true;
    packed->f1 = packed->f2 = packed->f3 = packed->f5 = packed->f6 = packed->f7 = false;
    // Four different bytes, none of them 0xCD, so both a shifted copy and copied padding show in
    // the output.
    packed->afterPad = 0x01020304;
    packed->gear = Gear::High;
    packed->precise = -0.125;
    packed->mode = Mode::Race;
    packed->last = true;
    packed->inner = nullptr;
    return packed;
}

// ---- Single fields ----

TEST_F(ScriptFieldWriteTest, SingleFieldsFollowTheSerializedLayout)
{
    auto* object = NewScriptObject<Singles>();
    object->flag = true;
    // Above 0x7F, so a widening that kept the sign would write 0xFF bytes where zero padding is
    // expected.
    object->byteValue = 0xAB;
    object->sbyteValue = -2;
    object->gear = Gear::High;
    object->count = 123456;
    object->mode = Mode::Race;
    object->speed = 1.5f;
    object->precise = 2.25;
    object->v2 = {1, 2};
    object->v3 = {3, 4, 5};
    object->v4 = {6, 7, 8, 9};
    object->rotation = {0.1f, 0.2f, 0.3f, 0.4f};
    object->area = {10, 20, 30, 40};
    // Centre first, then extent, which is also the order in the stream: the floats 1 to 6.
    object->box = BoundsOf({1, 2, 3}, {4, 5, 6});
    object->tint = {0.25f, 0.5f, 0.75f, 1};
    object->tint32 = {9, 8, 7, 6};
    object->mask = OrvaneEngine::LayerMask(0x101);

    // The four leading one-byte fields take a word each, 16 bytes, and count, mode and speed bring
    // the offset to 28. The double starts there, so alignment is to four bytes and not to eight.
    // The whole object comes to 152 bytes.
    const std::vector<uint8_t> expected =
        Bytes()
            .Byte(1).Align()
            .Byte(0xAB).Align()
            .Byte(0xFE).Align()
            .Byte(2).Align()
            .Int(123456)
            .Int(7)
            .Float(1.5f)
            .Value(2.25)
            .Float(1).Float(2)
            .Float(3).Float(4).Float(5)
            .Float(6).Float(7).Float(8).Float(9)
            .Float(0.1f).Float(0.2f).Float(0.3f).Float(0.4f)
            .Float(10).Float(20).Float(30).Float(40)
            .Float(1).Float(2).Float(3).Float(4).Float(5).Float(6)
            .Float(0.25f).Float(0.5f).Float(0.75f).Float(1)
            .Byte(9).Byte(8).Byte(7).Byte(6)
            .Int(0x101);
    EXPECT_EQ(WriteScriptFields(object), expected);
}

TEST_F(ScriptFieldWriteTest, BoolTrueIsOneByteAndThreePadBytes)
{
    auto* object = NewScriptObject<OneBool>();
    object->flag = true;
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>{1, 0, 0, 0}));
}

// The channels go out in declaration order without a pad byte, since four bytes already fill a
// word.
TEST_F(ScriptFieldWriteTest, Color32IsItsFourChannelBytes)
{
    auto* object = NewScriptObject<OneColor32>();
    object->color = {1, 2, 3, 4};
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// The 64 bytes written for a matrix are its elements' bits row by row, the
// matrix being held column by column.
void ExpectWrittenRowByRow(const std::vector<uint8_t>& bytes, const OrvaneEngine::Matrix4x4* matrix)
{
    // Fatal, because the copy of 64 bytes below would read past the end of a shorter result. A
    // caller that reads the bytes afterwards has to check for the failure itself.
    ASSERT_EQ(bytes.size(), 64u);
    // Compared as integers and not as floats: a NaN is unequal to itself, and -0 equals +0, so
    // float comparison would fail on the one and miss the other.
    uint32_t columns[16];
    std::memcpy(columns, matrix, sizeof(columns));
    uint32_t written[16];
    std::memcpy(written, bytes.data(), sizeof(written));
    // For row 1, column 0 this compares written[4] with columns[1]: the second element of the
    // first column begins the second row.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(written[4 * row + column], columns[4 * column + row]) << "e" << row << column;
}

TEST_F(ScriptFieldWriteTest, MatrixIsWrittenRowByRowFromItsColumns)
{
    auto* object = NewScriptObject<OneMatrix>();
    static_assert(sizeof(OrvaneEngine::Matrix4x4) == 16 * sizeof(float));
    // The elements are filled by their place in memory and not by name, so the test does not
    // depend on the names of the matrix members.
    auto* columns = reinterpret_cast<float*>(&object->matrix);
    for (int i = 0; i < 16; ++i)
        columns[i] = static_cast<float>(i + 1);  // column c holds 4c+1 ... 4c+4

    const std::vector<uint8_t> bytes = WriteScriptFields(object);
    // A fatal failure in the helper only leaves the helper, so this macro is what stops the test
    // before it copies 64 bytes again.
    ASSERT_NO_FATAL_FAILURE(ExpectWrittenRowByRow(bytes, &object->matrix));
    float written[16];
    std::memcpy(written, bytes.data(), sizeof(written));
    // The first column (1, 2, 3, 4) lands at the 1st, 5th, 9th and 13th float.
    EXPECT_EQ(written[0], 1.0f);
    EXPECT_EQ(written[4], 2.0f);
    EXPECT_EQ(written[8], 3.0f);
    EXPECT_EQ(written[12], 4.0f);
}

// The matrix's elements are moved, not computed with: a signalling NaN and
// a negative zero keep their bits.
TEST_F(ScriptFieldWriteTest, MatrixElementsKeepTheirBits)
{
    auto* object = NewScriptObject<OneMatrix>();
    auto* columns = reinterpret_cast<uint32_t*>(&object->matrix);
    // The bits of 1.0f and of the 15 floats after it: all different, so two swapped elements
    // cannot look alike.
    for (uint32_t i = 0; i < 16; ++i)
        columns[i] = 0x3F800000u + i;
    columns[1] = 0x7F800001u;  // signalling NaN at (1, 0)
    // Index 6 is 4 * 1 + 2, so column 1, row 2. In the output it belongs at 4 * 2 + 1 = 9.
    columns[6] = 0x80000000u;  // -0 at (2, 1)
    ExpectWrittenRowByRow(WriteScriptFields(object), &object->matrix);
}

TEST_F(ScriptFieldWriteTest, StringsAreCountedUtf8UpToTheFirstNulThenAligned)
{
    struct Case {
        const char* name;
        // A function rather than a ready string, so each script string is made just before it is
        // stored in its object.
        ScriptString* (*make)();
        std::vector<uint8_t> expected;
    };
    // The count is in UTF-8 bytes, not characters: one two-byte character counts 2 and gets 2 pad
    // bytes. Null and empty strings are both a bare zero count. The NUL case passes its length of
    // 5, as a C string would end at the NUL before the script string was even made.
    const Case cases[] = {
        {"abc", [] { return Text("abc"); }, {3, 0, 0, 0, 'a', 'b', 'c', 0}},
        {"null", []() -> ScriptString* { return nullptr; }, {0, 0, 0, 0}},
        {"empty", [] { return Text(""); }, {0, 0, 0, 0}},
        {"embedded NUL", [] { return ScriptString::NewUtf8("ab\0cd", 5); }, {2, 0, 0, 0, 'a', 'b', 0, 0}},
        {"four bytes", [] { return Text("wxyz"); }, {4, 0, 0, 0, 'w', 'x', 'y', 'z'}},
        {"two-byte character", [] { return Text("\xC3\xA9"); }, {2, 0, 0, 0, 0xC3, 0xA9, 0, 0}},
    };
    for (const Case& c : cases) {
        auto* object = NewScriptObject<OneString>();
        object->text = c.make();
        EXPECT_EQ(WriteScriptFields(object), c.expected) << c.name;
    }
}

TEST_F(ScriptFieldWriteTest, SingleLongIsNotWrittenButAListOfLongIs)
{
    auto* object = NewScriptObject<Longs>();
    object->single = 77;
    // Two elements are given along with a 4; the count written is 2, the number of elements in
    // use.
    object->list = NewList<int64_t>({5, -1}, 4);
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>(Bytes().Int(2).Value<int64_t>(5).Value<int64_t>(-1))));
}

TEST_F(ScriptFieldWriteTest, EnumOverLongIsReportedAndNotWritten)
{
    ConsoleCapture capture;
    auto* object = NewScriptObject<WithHugeEnum>();
    object->huge = Huge::Big;
    object->after = 3;
    // The refused field leaves no gap: the output is the 4 bytes of the next field and nothing
    // else.
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>(Bytes().Int(3))));
    // Both parts of the message are counted, so a single complaint that names the right field and
    // class is required.
    EXPECT_EQ(ConsoleCapture::Count("Unsupported enum type '"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("used for field 'huge' in class 'WithHugeEnum'"), 1u);
}

// ---- Arrays and Lists ----

TEST_F(ScriptFieldWriteTest, NullArraysAndListsWriteTheCountZero)
{
    auto* object = NewScriptObject<Arrays>();
    // Seven fields, seven counts, 28 bytes. A null array and a null List cannot be told from empty
    // ones in the stream.
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>(Bytes().Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0))));
    // Nothing is stored back.
    EXPECT_EQ(object->flags, nullptr);
    EXPECT_EQ(object->floats, nullptr);
}

TEST_F(ScriptFieldWriteTest, ArraysWriteTheirCountAndElementsAndPadSmallElements)
{
    auto* object = NewScriptObject<Arrays>();
    // Only the first and last elements are set, so the expected bytes are 1, 0, 0, 0, 1 and a
    // shifted copy would show.
    object->flags = Array<bool>::New(5);
    (*object->flags)[0] = true;
    (*object->flags)[4] = true;
    object->ints = Array<int32_t>::New(2);
    (*object->ints)[0] = -1;
    (*object->ints)[1] = 9;
    object->floats = NewList<float>({1.5f, 2.5f, 3.5f}, 8);
    // The element in the middle stays null and must give the same bytes as the empty string behind
    // it.
    object->names = Array<ScriptString*>::New(3);
    (*object->names)[0] = Text("abc");
    (*object->names)[2] = Text("");
    object->gears = Array<Gear>::New(1);
    (*object->gears)[0] = Gear::Low;
    object->points = Array<OrvaneEngine::Vector3>::New(1);
    (*object->points)[0] = {1, 2, 3};
    // Three elements of two bytes make 6, so the array ends with 2 pad bytes.
    object->shorts = NewList<int16_t>({-2, 3, 4}, 3);

    const std::vector<uint8_t> expected = Bytes()
                                              .Int(5).Byte(1).Byte(0).Byte(0).Byte(0).Byte(1).Align()
                                              .Int(2).Int(-1).Int(9)
                                              .Int(3).Float(1.5f).Float(2.5f).Float(3.5f)
                                              .Int(3).Text("abc").Text("").Text("")
                                              .Int(1).Byte(1).Align()
                                              .Int(1).Float(1).Float(2).Float(3)
                                              .Int(3).Value<int16_t>(-2).Value<int16_t>(3).Value<int16_t>(4).Align();
    EXPECT_EQ(WriteScriptFields(object), expected);
    // A second write of the same object; the check below spells out its first 12 bytes without the
    // Bytes helper.
    const std::vector<uint8_t> bytes = WriteScriptFields(object);
    // bool[5]: the count, five bytes, three pad bytes.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<uint8_t>{5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
}

// Arrays of every length up to past the longest copy made without a call:
// their count, their elements as they lie, the align of one-byte elements.
TEST_F(ScriptFieldWriteTest, ArraysOfEveryLengthWriteEachElement)
{
    auto* object = NewScriptObject<Arrays>();
    // Up to 140 elements means 140 bytes for the bools and 560 for the ints, so the ints also run
    // past a 256-byte block.
    for (int32_t length = 0; length <= 140; ++length) {
        object->flags = Array<bool>::New(length);
        object->ints = Array<int32_t>::New(length);
        Bytes expected;
        expected.Int(length);
        for (int32_t i = 0; i < length; ++i) {
            (*object->flags)[i] = i % 3 == 1;
            // True at 1, 4, 7 and so on: a period of 3 does not line up with copies of 4, 8 or 16
            // bytes, so a repeated or skipped chunk shows.
            expected.Byte(i % 3 == 1 ? 1 : 0);
        }
        // At length 0 nothing needs aligning and the two arrays are just two zero counts, the same
        // bytes as for null.
        expected.Align().Int(length);
        for (int32_t i = 0; i < length; ++i) {
            (*object->ints)[i] = 1000 * i + 7;
            expected.Int(1000 * i + 7);
        }
        // The other five fields of the class stay null and add a zero count each.
        expected.Int(0).Int(0).Int(0).Int(0).Int(0);
        EXPECT_EQ(WriteScriptFields(object), std::vector<uint8_t>(expected)) << length << " elements";
    }
}

// ---- Joined commands and the write plan ----

// The bytes of writing an object after `prefix` bytes of stream (the write
// list is made of 256-byte blocks): by running a list, or the plan compiled
// from a list.
template <class Run>
std::vector<uint8_t> WriteAfterPrefix(size_t prefix, Run run)
{
    // Begin has to come before the first byte and Complete before the result is read, as the
    // cursor writes into blocks. The copy at the end takes the bytes out of the temporary array.
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCursor().Begin(writer);
    // The filler goes through the same cursor, so it counts for alignment: after 1 byte, a string
    // "abc" ends at 1 + 4 + 3 = 8 and needs no padding.
    for (size_t i = 0; i < prefix; ++i)
        transfer.GetCursor().WriteByte(0xEE);
    run(transfer);
    transfer.GetCursor().Complete();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> RunWriteList(const ScriptFieldCommandList& list, ScriptObject* object, size_t prefix)
{
    return WriteAfterPrefix(prefix, [&](BinaryWriteTransfer& transfer) {
        // The context is built by hand so that the list runs exactly as given, without
        // TransferScriptFields choosing or finishing one.
        ScriptDataContext context;
        context.base = object;
        context.klass = object->GetClass();
        context.transfer = &transfer;
        RunScriptFieldCommands(list, context);
    });
}

std::vector<uint8_t> RunWritePlan(const ScriptFieldCommandList& list, ScriptObject* object, size_t prefix)
{
    // Compiled anew for each call, so no state of an earlier run can hide a difference. The list
    // belongs to the caller and outlives the plan, which matters because a plan keeps a pointer to
    // its list.
    ScriptFieldWritePlan plan;
    CompileScriptFieldWritePlan(list, plan);
    return WriteAfterPrefix(prefix, [&](BinaryWriteTransfer& transfer) {
        RunScriptFieldWritePlan(plan, transfer, object, object->GetClass());
    });
}

// The write list of an object's class, one command a field.
ScriptFieldCommandList PerFieldWriteList(ScriptObject* object)
{
    // Stops before the kind's finishList step, which is where commands are joined. What it returns
    // is thus the plain reference that the joined lists and the plans are compared with.
    CommandBuildContext build;
    build.klass = object->GetClass();
    build.rootClass = build.klass;
    // Comes from the fixture's script manager, so this works only once SetUp has woken it.
    build.commonClasses = &ScriptingManagerInstance().GetCommonClasses();
    build.key = kScriptTransferWrite;
    build.kind = FindScriptFieldKind(kScriptTransferWrite);
    ScriptFieldCommandList list;
    BuildScriptFieldCommands(build, list, false);
    return list;
}

// Stream positions before a write: aligned or not, and with the fields
// across a block boundary.
constexpr size_t kPrefixes[] = {0, 1, 2, 3, 250, 251, 253, 254, 255};

// Objects with every kind of field the write kind joins, compiles into plan
// steps or leaves to its command, in the states each handles apart.
class WriteVariantsTest : public ScriptFieldWriteTest {
protected:
    void SetUp() override
    {
        // Comes first, since the objects below need the awake script manager and its classes.
        ScriptFieldWriteTest::SetUp();
        // Mode, the other vectors, the rotation and the area are left as allocated. The tests
        // compare two ways of writing the same object, so no expected bytes are spelled out.
        auto* singles = NewScriptObject<Singles>();
        singles->flag = true;
        singles->byteValue = 0xAB;
        singles->sbyteValue = -2;
        singles->gear = Gear::High;
        singles->count = 123456;
        singles->speed = 1.5f;
        singles->precise = 2.25;
        singles->v3 = {3, 4, 5};
        singles->box = BoundsOf({1, 2, 3}, {4, 5, 6});
        singles->tint = {0.25f, 0.5f, 0.75f, 1};
        singles->mask = OrvaneEngine::LayerMask(0x101);
        auto* arrays = NewScriptObject<Arrays>();
        arrays->flags = Array<bool>::New(3);
        (*arrays->flags)[1] = true;
        arrays->floats = NewList<float>({1.5f, 2.5f}, 8);
        arrays->names = Array<ScriptString*>::New(2);
        (*arrays->names)[0] = Text("caf\xC3\xA9");
        arrays->points = Array<OrvaneEngine::Vector3>::New(2);
        arrays->shorts = NewList<int16_t>({-2, 3, 4}, 3);
        // Used counts outside the items: clamped to them. A List without
        // items, and an array of another class than the field's.
        auto* damaged = NewScriptObject<Arrays>();
        damaged->floats = NewList<float>({1.5f}, 4);
        // Far above the size of the item array. Both ways of writing must stop at the items
        // instead of reading on behind them.
        damaged->floats->_size = 50;
        damaged->shorts = NewList<int16_t>({1}, 2);
        // A negative count, which must come out as no elements at all.
        damaged->shorts->_size = -3;
        // The elements are as wide as the field's, four bytes, so only the array's class differs.
        // It must not change what is written.
        damaged->ints = reinterpret_cast<Array<int32_t>*>(Array<float>::New(2));
        (*damaged->ints)[1] = 7;
        damaged->gears = reinterpret_cast<Array<Gear>*>(Array<uint8_t>::New(3));
        auto* noItems = NewScriptObject<Arrays>();
        // Allocated without running the constructor, so the List exists while its item array does
        // not.
        noItems->floats = NewScriptObject<List<float>>();
        auto* texts = NewScriptObject<OneString>();
        texts->text = Text("lap");
        auto* longText = NewScriptObject<OneString>();
        // 300 ASCII characters and one of three bytes, 303 in all. This is longer than a 256-byte
        // block, and the part that is not ASCII comes last.
        longText->text = Text(std::string(300, 'x').append("\xE2\x86\x92").c_str());
        auto* nulText = NewScriptObject<OneString>();
        nulText->text = ScriptString::NewUtf8("lap\0two", 7);
        auto* wideText = NewScriptObject<OneString>();
        // Begins with a character outside ASCII, goes on in ASCII and ends with another, so a fast
        // path for ASCII has to give up at the very start.
        wideText->text = Text("\xE2\x86\x92 km/h \xC3\xA9");
        auto* matrix = NewScriptObject<OneMatrix>();
        // Two different values mirrored across the diagonal, so an order of rows and columns that
        // differs between the two ways shows.
        matrix->matrix.m10 = 2;
        matrix->matrix.m01 = 3;
        auto* outer = NewScriptObject<Outer>();
        // The nested objects are made beforehand, so the first write has nothing to create here.
        // Packed covers the other case: its inner object is null when the first write begins.
        outer->inner = NewConstructed<Inner>();
        outer->empty = NewConstructed<Empty>();
        outer->pair = {7, 8};
        outer->items = Array<Inner*>::New(2);
        (*outer->items)[0] = NewConstructed<Inner>();
        (*outer->items)[1] = NewConstructed<Inner>();
        outer->pairs = Array<Pair>::New(1);
        auto* references = NewScriptObject<References>();
        references->targets = Array<GameObject*>::New(2);
        auto* styled = NewScriptObject<Styled>();
        styled->offsets = Array<OrvaneEngine::RectOffset*>::New(1);
        // The before hook sets the value to 42 in each write, so a list or plan that left out the
        // call would write a different number.
        auto* counter = NewScriptObject<Counter>();
        auto* labels = NewScriptObject<Labels>();
        labels->title = Text("Lap");
        // Three characters, five bytes: a count taken from the characters would be wrong.
        labels->note = Text("\xC3\xA9t\xC3\xA9");
        labels->follow = NewEngineObject<GameObject>(ClassIDs::GameObject);
        auto* packed = NewPackedWithNumbers();
        packed->pair = {5, 6};
        packed->name = Text("Formula");
        auto* byteRuns = NewFilledScriptObject<ByteRuns>();
        byteRuns->r3 = 3;
        byteRuns->t0 = byteRuns->t2 = true;
        byteRuns->t1 = false;
        byteRuns->r5 = 5;
        // The bytes 0xFF and 0x80 have their top bit set. Each must become a word with zeros above
        // it, FF 00 00 00 for the first.
        byteRuns->u0 = 0xFF;
        byteRuns->u1 = 0x80;
        byteRuns->u2 = 0;
        byteRuns->u3 = 0x7F;
        byteRuns->u4 = 1;
        byteRuns->r8 = 8;
        byteRuns->v0 = byteRuns->v3 = byteRuns->v7 = true;
        byteRuns->v1 = byteRuns->v2 = byteRuns->v4 = byteRuns->v5 = byteRuns->v6 = false;
        m_Objects = {singles, arrays, damaged, noItems, texts,  longText, nulText,  wideText,
                     matrix,  outer,  references, styled, counter, labels, packed, byteRuns};
    }

    std::vector<ScriptObject*> m_Objects;
};

// The finished write list joins fields that lie back to back; it must write
// what the list of one command a field writes, wherever the stream stands.
TEST_F(WriteVariantsTest, JoinedCommandsWriteWhatOneCommandAFieldWrites)
{
    const ScriptFieldKind* write = FindScriptFieldKind(kScriptTransferWrite);
    ASSERT_NE(write, nullptr);
    ASSERT_NE(write->finishList, nullptr);
    for (ScriptObject* object : m_Objects) {
        // Built once for each object and reused for all prefixes, as the list depends on the class
        // and not on the stream position.
        const ScriptFieldCommandList perField = PerFieldWriteList(object);
        ScriptFieldCommandList joined;
        // Copied first, since finishList changes the list it is given and the separate commands
        // are still needed for comparison.
        joined.commands.assign(perField.commands.begin(), perField.commands.end());
        write->finishList(joined);
        // Joining may merge commands or leave them alone, but must not add any. Equality is
        // allowed because some classes have nothing to join.
        EXPECT_LE(joined.commands.size(), perField.commands.size());
        for (size_t prefix : kPrefixes) {
            // Names the class and the prefix in a failure, since the check below is shared by all
            // the objects and positions.
            SCOPED_TRACE(testing::Message() << ScriptApi::ClassName(object->GetClass()) << " after " << prefix << " bytes");
            EXPECT_EQ(RunWriteList(joined, object, prefix), RunWriteList(perField, object, prefix));
        }
    }
}

// The plan compiled from the finished list (and from a list left as built)
// writes what running the list of one command a field writes.
TEST_F(WriteVariantsTest, ThePlanWritesWhatOneCommandAFieldWrites)
{
    const ScriptFieldKind* write = FindScriptFieldKind(kScriptTransferWrite);
    ASSERT_NE(write, nullptr);
    for (ScriptObject* object : m_Objects) {
        const ScriptFieldCommandList perField = PerFieldWriteList(object);
        ScriptFieldCommandList finished;
        finished.commands.assign(perField.commands.begin(), perField.commands.end());
        write->finishList(finished);
        for (size_t prefix : kPrefixes) {
            SCOPED_TRACE(testing::Message() << ScriptApi::ClassName(object->GetClass()) << " after " << prefix << " bytes");
            // Running the plain list is the reference. For Packed, the first such run also creates
            // the null inner object, which the plans then find in place.
            const std::vector<uint8_t> expected = RunWriteList(perField, object, prefix);
            EXPECT_EQ(RunWritePlan(finished, object, prefix), expected);
            // The compiler must also cope with a list that was not joined, so a plan does not
            // depend on finishList having run.
            EXPECT_EQ(RunWritePlan(perField, object, prefix), expected);
        }
    }
}

// Each run of numbers is written with the one-byte fields behind it, each
// of those a word; padding between fields is never written. A null nested
// class field of one copy gets an object that stays.
TEST_F(ScriptFieldWriteTest, RunsTakeTheOneByteFieldsBehindThemAndNoPadding)
{
    auto* object = NewPackedWithNumbers();
    auto* columns = reinterpret_cast<float*>(&object->pose);
    // Element i in memory holds i, so the expected loop below can take its values straight from
    // the columns.
    for (int i = 0; i < 16; ++i)
        columns[i] = static_cast<float>(i);
    object->inner = nullptr;
    object->pair = {5, 6};
    object->name = nullptr;

    Bytes expected;
    expected.Int(-1).Float(2.5f);
    // The flags f0, f4 and f8 are set. Each flag is a byte and three zeros, so any 0xCD in the
    // result would come from the object's padding.
    for (int flag : {1, 0, 0, 0, 1, 0, 0, 0, 1})
        expected.Byte(static_cast<uint8_t>(flag)).Align();
    // Neither the 3 padding bytes before afterPad nor the 7 before the double appear: the gear's
    // word is followed directly by the double.
    expected.Int(0x01020304).Byte(2).Align().Value(-0.125).Int(7).Byte(1).Align();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            expected.Float(columns[4 * column + row]);
    // The new inner object writes 5, the pair 5 and 6, and the null name a zero count. That makes
    // 148 bytes for the whole object.
    expected.Int(5).Int(5).Int(6).Int(0);
    EXPECT_EQ(WriteScriptFields(object), std::vector<uint8_t>(expected));
    ASSERT_NE(object->inner, nullptr);
    EXPECT_EQ(object->inner->value, 5);
}

// Strings of every length up to 40 units, ASCII but for one NUL or other
// character at each place (or none): the count and UTF-8 bytes up to the
// first NUL, then the align, at aligned and unaligned stream positions and
// across a block boundary.
TEST_F(ScriptFieldWriteTest, StringsOfEveryLengthAreTheirUtf8UpToTheFirstNul)
{
    struct Other {
        const char* name;
        // A std::string, because the NUL entry has to hold a real character; a literal "\0" would
        // turn into an empty string.
        std::string utf8;
    };
    // Chosen at the edges of the encodings: the first code point beyond ASCII, the last one and
    // the first one around U+0100, one of three bytes, and one that needs two UTF-16 units.
    const Other others[] = {
        {"NUL", std::string(1, '\0')},        {"U+0080", "\xC2\x80"},
        {"U+00E9", "\xC3\xA9"},               {"U+00FF", "\xC3\xBF"},
        {"U+0100", "\xC4\x80"},               {"U+2192", "\xE2\x86\x92"},
        {"U+FFFD", "\xEF\xBF\xBD"},           {"U+1F600", "\xF0\x9F\x98\x80"},
    };
    // At 252 the count ends exactly at the 256-byte block and the text begins in the next one. At
    // 253 the count itself lies across the boundary.
    constexpr size_t kStringPrefixes[] = {0, 1, 2, 250, 252, 253};
    auto* object = NewScriptObject<OneString>();
    // One list serves all the strings, because it describes the class's field and not the text
    // held in it.
    const ScriptFieldCommandList list = PerFieldWriteList(object);
    for (size_t length = 0; length <= 40; ++length) {
        for (const Other& other : others) {
            // Runs one past the last place: with at equal to length no character is replaced and
            // the string stays pure ASCII.
            for (size_t at = 0; at <= length; ++at) {
                std::string text;
                for (size_t i = 0; i < length; ++i)
                    text += i == at ? other.utf8 : std::string(1, static_cast<char>('a' + i % 26));
                object->text = ScriptString::NewUtf8(text.data(), text.size());
                // Without a NUL, find returns npos and the whole text is kept. With the NUL at
                // place 3, only the first three characters remain.
                const std::string written = text.substr(0, text.find('\0'));
                for (size_t prefix : kStringPrefixes) {
                    Bytes expected;
                    for (size_t i = 0; i < prefix; ++i)
                        expected.Byte(0xEE);
                    expected.Text(written.c_str());
                    // Fatal, unlike in most tests here: the loops make more than 41,000 writes,
                    // and one fault could otherwise fail thousands of them.
                    ASSERT_EQ(RunWritePlan(list, object, prefix), std::vector<uint8_t>(expected))
                        << length << " units, " << other.name << " at " << at << ", after " << prefix << " bytes";
                }
            }
        }
    }
}

// Writes through a script cache run the plan kept with the cached list; the
// bytes are those of a write without a cache, and a null nested object is
// made and kept by the first write.
TEST_F(ScriptFieldWriteTest, CachedWritesRunTheCachedPlan)
{
    ScriptAssetCache* cache = NewCache(ScriptClassOf<Outer*>());
    auto* object = NewScriptObject<Outer>();
    object->pair = {3, 4};
    // One null element, which the first write has to fill as it does the null inner field.
    object->items = Array<Inner*>::New(1);
    // Inner 5, the pair 3 and 4, one item, its value 5, and a zero count for the null pairs. The
    // empty class adds nothing between the first two.
    const std::vector<uint8_t> expected = Bytes().Int(5).Int(3).Int(4).Int(1).Int(5).Int(0);
    // Both passes share one cache. The object holds no engine references, so writing for file data
    // must give the same bytes.
    for (uint32_t options : {0u, uint32_t(kSerializedFileData)}) {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(options);
        transfer.GetCursor().Begin(writer);
        TransferScriptFields(transfer, object, ScriptClassOf<Outer*>(), cache);
        transfer.GetCursor().Complete();
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected) << "options " << options;
    }
    ASSERT_NE(cache->GetFieldCommandCache(), nullptr);
    const ScriptFieldCommandCache& built = *cache->GetFieldCommandCache();
    // The plan must point at the write list kept in the same cache, not at a temporary one, since
    // it is run again later.
    EXPECT_EQ(built.writePlan.list, &built.entries[1].list);
    EXPECT_FALSE(built.writePlan.steps.empty());
    ASSERT_NE(object->inner, nullptr);
    EXPECT_NE(object->empty, nullptr);
    // The uncached write comes last, when the nested objects already exist, and must still agree
    // with the cached ones.
    EXPECT_EQ(WriteScriptFields(object), expected);
}

// ---- Engine-object references ----

TEST_F(ScriptFieldWriteTest, ReferencesWriteTheWrappersInstanceIDs)
{
    Object* engineObject = nullptr;
    GameObject* wrapper = NewEngineObject<GameObject>(ClassIDs::GameObject, &engineObject);
    ASSERT_NE(wrapper, nullptr);
    // Read while the engine object exists, because the check after its destruction still needs the
    // id.
    const InstanceID id = engineObject->GetInstanceID();

    auto* object = NewScriptObject<References>();
    object->target = wrapper;
    // The wrapper goes into the middle slot. A reference is two ints, so the array is a count and
    // 0 0, id 0, 0 0.
    object->targets = Array<GameObject*>::New(3);
    (*object->targets)[1] = wrapper;
    EXPECT_EQ(WriteScriptFields(object),
              (std::vector<uint8_t>(Bytes().Int(id).Int(0).Int(3).Int(0).Int(0).Int(id).Int(0).Int(0).Int(0))));

    // A destroyed object's wrapper still writes the id it holds.
    Destroy(engineObject);
    // Clearing the array leaves only the single reference and a zero count, so the last expected
    // bytes are about the destroyed object alone.
    object->targets = nullptr;
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>(Bytes().Int(id).Int(0).Int(0))));
}

TEST_F(ScriptFieldWriteTest, ReferencesInFileDataAreLocalFileReferences)
{
    InMemoryPersistentManager files;
    Object* engineObject = nullptr;
    GameObject* wrapper = NewEngineObject<GameObject>(ClassIDs::GameObject, &engineObject);
    const InstanceID id = engineObject->GetInstanceID();
    // Registers the object with the test's file manager under its instance id, so that the write
    // can turn the id into a file reference.
    files.stored[id] = ClassIDs::GameObject;

    auto* object = NewScriptObject<References>();
    object->target = wrapper;
    object->targets = Array<GameObject*>::New(2);
    (*object->targets)[0] = wrapper;
    // The two ints change their meaning compared with the test above: first the file, 0 for the
    // same file, then the object's id within it. An instance id of 10 would give 0 and 5 here,
    // where the other test expects 10 and 0.
    EXPECT_EQ(WriteScriptFields(object, kSerializedFileData),
              (std::vector<uint8_t>(Bytes().Int(0).Int(id / 2).Int(2).Int(0).Int(id / 2).Int(0).Int(0))));
}

// ---- Nested classes ----

TEST_F(ScriptFieldWriteTest, NullNestedClassFieldsGetNewInstancesThatStay)
{
    auto* object = NewScriptObject<Outer>();
    object->pair = {3, 4};
    // The leading 5 comes from an object that did not exist before this call: writing changes the
    // object it writes.
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>(Bytes().Int(5).Int(3).Int(4).Int(0).Int(0))));
    ASSERT_NE(object->inner, nullptr);
    EXPECT_EQ(object->inner->value, 5);  // constructed
    EXPECT_NE(object->empty, nullptr);   // also without serializable fields

    // The same instances are written again.
    Inner* inner = object->inner;
    // A value the constructor does not give, so the next write shows whether the kept instance is
    // used or a new one is made.
    inner->value = 11;
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>(Bytes().Int(11).Int(3).Int(4).Int(0).Int(0))));
    EXPECT_EQ(object->inner, inner);
}

TEST_F(ScriptFieldWriteTest, ArraysOfClassesWriteEachElementAndFillNullElements)
{
    auto* object = NewScriptObject<Outer>();
    // The first and last elements differ from the constructed value 5, so the 5 between them can
    // only come from the element made for the null slot.
    object->items = Array<Inner*>::New(3);
    Inner* first = NewConstructed<Inner>();
    first->value = 1;
    Inner* last = NewConstructed<Inner>();
    last->value = 3;
    (*object->items)[0] = first;
    (*object->items)[2] = last;
    object->pairs = Array<Pair>::New(2);
    (*object->pairs)[0] = {7, 8};
    (*object->pairs)[1] = {9, 10};

    const std::vector<uint8_t> bytes = WriteScriptFields(object);
    EXPECT_EQ(bytes, (std::vector<uint8_t>(
                         Bytes().Int(5).Int(0).Int(0).Int(3).Int(1).Int(5).Int(3).Int(2).Int(7).Int(8).Int(9).Int(10))));
    // Filling the gap must not replace the elements that were already there; identity is checked,
    // not just their values.
    EXPECT_EQ((*object->items)[0], first);
    ASSERT_NE((*object->items)[1], nullptr);
    EXPECT_EQ((*object->items)[1]->value, 5);
    EXPECT_EQ((*object->items)[2], last);
}

TEST_F(ScriptFieldWriteTest, ConstructorExceptionOfACreatedObjectIsLoggedAndTheWriteGoesOn)
{
    ConsoleCapture capture;
    auto* object = NewScriptObject<HoldsGrumpy>();
    object->after = 4;
    // The 9 is what the field initialiser left before the constructor raised, and the 4 after it
    // shows that no later field was lost.
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>(Bytes().Int(9).Int(4))));
    // The object whose constructor failed is still stored in the field.
    EXPECT_NE(object->grumpy, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("grumpy nested object"), 1u);
}

// ---- Callbacks ----

TEST_F(ScriptFieldWriteTest, OnBeforeSerializeRunsBeforeTheFieldsAndOnAfterDeserializeDoesNot)
{
    auto* object = NewScriptObject<Counter>();
    // Must not reach the stream: the hook replaces it with 42 before the field is read.
    object->value = 1;
    EXPECT_EQ(WriteScriptFields(object), (std::vector<uint8_t>(Bytes().Int(42))));
    EXPECT_EQ(object->afterCalls, 0);
}

// ---- Special types ----

namespace {

// A style with the given name and normal-state background, all else default.
std::vector<uint8_t> StyleBytes(const char* name, InstanceID normalBackground)
{
    Bytes bytes;
    bytes.Text(name);
    // Each state is a background reference of two ints and a text colour of four floats, opaque
    // black by default, 24 bytes in all. Only the first state gets the given background.
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
        bytes.Int(i == 0 ? normalBackground : 0).Int(0).Float(0).Float(0).Float(0).Float(1);
    // Four offsets of four ints each, 64 zero bytes.
    for (int i = 0; i < 16; ++i)
        bytes.Int(0);  // border, margin, padding, overflow
    bytes.Int(0).Int(0);  // font
    // Font size, font style and alignment, then word wrap and rich text. The two bools share one
    // word, so there is a single align behind both.
    bytes.Int(0).Int(0).Int(0).Byte(0).Byte(1).Align();  // rich text on by default
    // Text clipping and image position, the content offset, and the fixed width and height. The
    // stretch flags again share a word.
    bytes.Int(0).Int(0).Float(0).Float(0).Float(0).Float(0).Byte(1).Byte(0).Align();  // stretched width
    return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST_F(ScriptFieldWriteTest, GUIStyleWithAnEmptyNameNeedsNoPaddingBeforeItsFirstState)
{
    auto* object = NewScriptObject<Styled>();
    object->style = NewConstructed<OrvaneEngine::GUIStyle>();
    NativeOf<::GUIStyle>(object->style).states[0].background = 77;
    // The null offsets and styles that follow the style in each of the results below.
    const std::vector<uint8_t> counts = Bytes().Int(0).Int(0);
    EXPECT_EQ(WriteScriptFields(object), Concat({StyleBytes("", 77), counts}));
    // The sum is 312 bytes and checks the helper itself: 4 for the empty name, 192 for the eight
    // states, then the rest in order. The name's zero count already ends on a word, so nothing is
    // padded.
    EXPECT_EQ(StyleBytes("", 77).size(), 4u + 8 * 24 + 64 + 8 + 12 + 4 + 8 + 16 + 4);

    // Now the name takes 4 + 2 bytes and 2 of padding, which moves the first state from offset 4
    // to 8.
    NativeOf<::GUIStyle>(object->style).name = "ab";
    EXPECT_EQ(WriteScriptFields(object), Concat({StyleBytes("ab", 77), counts}));
}

TEST_F(ScriptFieldWriteTest, ArraysOfSpecialTypesWriteEachValueAndDefaultsForNull)
{
    auto* object = NewScriptObject<Styled>();
    object->offsets = Array<OrvaneEngine::RectOffset*>::New(2);
    auto* offset = NewConstructed<OrvaneEngine::RectOffset>();
    // Set through the engine record behind the script object, with four different numbers so that
    // the order of the sides is checked as well.
    NativeOf<::RectOffset>(offset) = ::RectOffset{1, 2, 3, 4};
    (*object->offsets)[0] = offset;
    auto* style = NewConstructed<OrvaneEngine::GUIStyle>();
    NativeOf<::GUIStyle>(style).name = "x";
    object->styles = NewList<OrvaneEngine::GUIStyle*>({style, nullptr}, 4);

    // The null style comes out as a full default style with an empty name, and the null offset as
    // four zeros. The stream has no mark that either was null.
    EXPECT_EQ(WriteScriptFields(object),
              Concat({StyleBytes("", 0), Bytes().Int(2).Int(1).Int(2).Int(3).Int(4).Int(0).Int(0).Int(0).Int(0),
                      Bytes().Int(2), StyleBytes("x", 0), StyleBytes("", 0)}));
    EXPECT_EQ(object->style, nullptr) << "a null special field is written as a default value and left null";
    EXPECT_EQ((*object->offsets)[1], nullptr);
}

}  // namespace WriteTests
