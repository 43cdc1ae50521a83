// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"
#include "ScriptFieldTestSupport.h"

namespace STTests {

// Script-side class with one reference field for each wrapped type. The tests hand its fields to
// the operations one at a time, by name, and rely on a new instance starting with null fields: a
// null field takes the path that creates an object, while a field set beforehand takes the path
// that fills the object already there.
class Holder : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::AnimationCurve* curve;
    OrvaneEngine::Gradient* gradient;
    OrvaneEngine::RectOffset* offset;
    OrvaneEngine::GUIStyle* style;
};

// A style class without the after-deserialize hook.
class BareStyle : public ScriptObject {
public:
    ::GUIStyle* m_Ptr;
};

}  // namespace STTests

// RecordOf finds fields by these names, so the strings used in the tests have to match them.
ORVANE_SCRIPT_CLASS(STTests::Holder, OrvaneEngine::ScriptBehaviour, FIELD(curve), FIELD(gradient), FIELD(offset),
                    FIELD(style));
ORVANE_SCRIPT_CLASS(STTests::BareStyle, System::Object, PRIVATE_FIELD(m_Ptr));

namespace {

using namespace ScriptFieldTests;
using Bytes = LabeledArray<uint8_t>;

Bytes MakeBytes()
{
    return Bytes(LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
}

ScriptFieldRecord RecordOf(const char* field)
{
    ScriptFieldRecord record;
    FillScriptFieldRecord(record, ScriptApi::ClassFieldByName(ClassOf<STTests::Holder>(), field));
    // A nonzero marker with a purpose in the remap test: each reference visited through the field
    // has to report 0x800, while the transfer's own flags have to be 0 again afterwards.
    record.metaFlags = 0x800;
    return record;
}

// The transfer arrives as a void pointer, so the compiler cannot check that it suits the
// operation. Callers must pair them: write operations with a BinaryWriteTransfer, read operations
// with a BinaryReadTransfer, remap operations with a ReferenceRemapTransfer.
ScriptDataContext ContextOf(STTests::Holder* holder, void* transfer)
{
    ScriptDataContext context;
    context.base = holder;
    context.klass = ClassOf<STTests::Holder>();
    context.transfer = transfer;
    return context;
}

// Runs a field operation under a write transfer; returns the bytes.
Bytes WriteField(STTests::Holder* holder, const char* field, ScriptFieldOperation operation)
{
    Bytes bytes = MakeBytes();
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    ScriptDataContext context = ContextOf(holder, &transfer);
    operation(RecordOf(field), context);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. A
    // failed write is reported, but the bytes are still returned and the test carries on.
    EXPECT_TRUE(transfer.GetCursor().Complete());
    return bytes;
}

// Feeds the whole buffer, from offset 0 to its size, to the operation. Nothing here checks how
// much was consumed, so callers judge the read by what ends up in the field.
void ReadField(STTests::Holder* holder, const char* field, ScriptFieldOperation operation, const Bytes& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    ScriptDataContext context = ContextOf(holder, &transfer);
    operation(RecordOf(field), context);
}

// Serializes a native value through its own TransferWrite, with no holder or script field
// involved. That makes the result an independent reference for what WriteField should produce, and
// an input for ReadField. The parameter is a non-const reference, so callers need a named object,
// not a temporary.
template <class Native>
Bytes NativeBytes(Native& native)
{
    Bytes bytes = MakeBytes();
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    native.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCursor().Complete());
    return bytes;
}

::GUIStyle SampleStyle()
{
    ::GUIStyle style;
    style.name = "Button";
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
    {
        // Even states get 0 and odd ones 100 + i, giving 0, 101, 0, 103, 0, 105, 0, 107. The
        // distinct odd values expose a wrong visiting order, and the zeros show that empty
        // references are visited too.
        style.states[i].background = i % 2 == 0 ? 0 : 100 + i;
        style.states[i].textColor = ColorRGBA(0.1f * i, 0.5f, 0.25f, 1.0f);
    }
    style.border = {1, 2, 3, 4};
    style.overflow = {-1, -2, -3, -4};
    // Differs from all the backgrounds, so the font can be told apart when it is expected as the
    // ninth reference.
    style.font = 77;
    style.fontSize = 14;
    style.alignment = 4;
    style.richText = true;
    style.imagePosition = 2;
    style.contentOffset = Vector2f(1.5f, -2.5f);
    style.fixedHeight = 20.0f;
    style.stretchHeight = true;
    return style;
}

// Logs each reference with its flags in visiting order and answers with the ID plus 1000, so a
// written-back value is distinguishable from the original: 101 becomes 1101, and 0 becomes 1000.
class RecordingFunctor : public GenerateIDFunctor {
public:
    InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) override
    {
        calls.emplace_back(id, metaFlags);
        return id + 1000;
    }
    std::vector<std::pair<InstanceID, int32_t>> calls;
};

class ScriptNativeWrapperTypesTest : public ScriptFieldTest {};

// ---- Read and write ----

TEST_F(ScriptNativeWrapperTypesTest, ANullGUIStyleFieldReadsBackAsANewStyleHoldingTheValues)
{
    ::GUIStyle stored = SampleStyle();
    const Bytes bytes = NativeBytes(stored);
    auto* holder = NewConstructed<STTests::Holder>();
    // Confirms the starting point: with an object already in the field, the read would not
    // exercise creation.
    ASSERT_EQ(holder->style, nullptr);

    ReadField(holder, "style", &ReadScriptGUIStyleField, bytes);

    ASSERT_NE(holder->style, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(holder->style), ClassOf<OrvaneEngine::GUIStyle>());
    EXPECT_TRUE(NativeOf<::GUIStyle>(holder->style) == stored);

    // Written again, the field gives the same bytes.
    EXPECT_EQ(WriteField(holder, "style", &WriteScriptGUIStyleField), bytes);
}

TEST_F(ScriptNativeWrapperTypesTest, AGUIStyleFieldReadIntoItsObjectFinishesItsDeserializationOnce)
{
    ::GUIStyle stored = SampleStyle();
    auto* holder = NewConstructed<STTests::Holder>();
    CountingStyle* style = NewConstructed<CountingStyle>();
    holder->style = style;

    ReadField(holder, "style", &ReadScriptGUIStyleField, NativeBytes(stored));

    EXPECT_EQ(holder->style, style);
    EXPECT_TRUE(NativeOf<::GUIStyle>(style) == stored);
    EXPECT_EQ(style->afterDeserializeCalls, 1);
}

TEST_F(ScriptNativeWrapperTypesTest, ReadingIntoAnExistingObjectKeepsIt)
{
    auto* holder = NewConstructed<STTests::Holder>();
    holder->offset = NewConstructed<OrvaneEngine::RectOffset>();
    // Kept for the identity check below. A replacement object holding equal values would pass the
    // value comparison alone.
    OrvaneEngine::RectOffset* const existing = holder->offset;
    ::RectOffset stored{5, 6, 7, 8};

    ReadField(holder, "offset", &ReadScriptRectOffsetField, NativeBytes(stored));

    EXPECT_EQ(holder->offset, existing);
    EXPECT_TRUE(NativeOf<::RectOffset>(existing) == stored);
}

TEST_F(ScriptNativeWrapperTypesTest, WritingANullFieldWritesTheDefaultValueAndLeavesTheFieldNull)
{
    auto* holder = NewConstructed<STTests::Holder>();
    ::AnimationCurve curve;
    ::Gradient gradient;
    ::RectOffset offset;
    ::GUIStyle style;
    const struct {
        const char* field;
        ScriptFieldOperation operation;
        Bytes expected;
    } cases[] = {
        {"curve", &WriteScriptAnimationCurveField, NativeBytes(curve)},
        {"gradient", &WriteScriptGradientField, NativeBytes(gradient)},
        {"offset", &WriteScriptRectOffsetField, NativeBytes(offset)},
        {"style", &WriteScriptGUIStyleField, NativeBytes(style)},
    };
    // The field name is streamed into the failure message, since all four cases share one
    // assertion.
    for (const auto& c : cases)
        EXPECT_EQ(WriteField(holder, c.field, c.operation), c.expected) << c.field;
    // Writing must not store the default it serialized: a save would otherwise change the object
    // being saved.
    EXPECT_EQ(holder->curve, nullptr);
    EXPECT_EQ(holder->gradient, nullptr);
    EXPECT_EQ(holder->offset, nullptr);
    EXPECT_EQ(holder->style, nullptr);
}

TEST_F(ScriptNativeWrapperTypesTest, CurveAndGradientFieldsRoundTrip)
{
    auto* source = NewConstructed<STTests::Holder>();
    source->curve = NewConstructed<OrvaneEngine::AnimationCurve>();
    NativeOf<::AnimationCurve>(source->curve).AddKey(::AnimationCurve::KeyframeType(0.0f, 1.0f));
    NativeOf<::AnimationCurve>(source->curve).AddKey(::AnimationCurve::KeyframeType(2.0f, 3.0f));
    source->gradient = NewConstructed<OrvaneEngine::Gradient>();
    NativeOf<::Gradient>(source->gradient).m_NumColorKeys = 3;

    // A fresh holder with null fields, so both reads have to create their objects as well as fill
    // them.
    auto* target = NewConstructed<STTests::Holder>();
    ReadField(target, "curve", &ReadScriptAnimationCurveField,
              WriteField(source, "curve", &WriteScriptAnimationCurveField));
    ReadField(target, "gradient", &ReadScriptGradientField,
              WriteField(source, "gradient", &WriteScriptGradientField));
    ASSERT_NE(target->curve, nullptr);
    ASSERT_NE(target->gradient, nullptr);
    EXPECT_EQ(NativeOf<::AnimationCurve>(target->curve).GetKeyCount(), 2);
    EXPECT_EQ(NativeOf<::AnimationCurve>(target->curve).GetKey(1).value, 3.0f);
    EXPECT_EQ(NativeOf<::Gradient>(target->gradient).m_NumColorKeys, 3);
}

// ---- Reference remap ----

TEST_F(ScriptNativeWrapperTypesTest, AGUIStyleVisitsItsNineReferencesInStateOrderThenTheFont)
{
    auto* holder = NewConstructed<STTests::Holder>();
    CountingStyle* style = NewConstructed<CountingStyle>();
    holder->style = style;
    ::GUIStyle& record = NativeOf<::GUIStyle>(style);
    // record refers to the native style inside the script object, so this fills it in place and
    // the checks below see remapped values directly.
    record = SampleStyle();
    // The order matters. The pass without write-back must leave the IDs alone, so the second pass
    // still starts from the sample values; state 1 stays 101 in the first and becomes 1101 in the
    // second.
    for (bool writeBack : {false, true})
    {
        RecordingFunctor functor;
        ReferenceRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        ScriptDataContext context = ContextOf(holder, &transfer);
        const InstanceID before = record.states[1].background;
        RemapScriptGUIStyleField(RecordOf("style"), context);

        // Fatal on a mismatch, because the checks below index up to calls[8].
        ASSERT_EQ(functor.calls.size(), 9u);
        // After a write-back pass the record already holds the new IDs, so the originals are taken
        // from a fresh sample instead.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(functor.calls[i].first, writeBack ? SampleStyle().states[i].background
                                                        : record.states[i].background);
        EXPECT_EQ(functor.calls[8].first, writeBack ? 77 : record.font);
        for (const auto& call : functor.calls)
            EXPECT_EQ(call.second, 0x800);
        EXPECT_EQ(transfer.GetMetaFlags(), 0);
        EXPECT_EQ(record.states[1].background, writeBack ? before + 1000 : before);
    }
    EXPECT_EQ(holder->style, style);
    EXPECT_EQ(record.font, 1077);
    // One call per pass, so the hook runs even when nothing is written back.
    EXPECT_EQ(style->afterDeserializeCalls, 2);
}

TEST_F(ScriptNativeWrapperTypesTest, RemapCreatesAndStoresNullSpecialObjects)
{
    auto* holder = NewConstructed<STTests::Holder>();
    RecordingFunctor functor;
    ReferenceRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    ScriptDataContext context = ContextOf(holder, &transfer);
    RemapScriptAnimationCurveField(RecordOf("curve"), context);
    RemapScriptGradientField(RecordOf("gradient"), context);
    RemapScriptRectOffsetField(RecordOf("offset"), context);
    RemapScriptGUIStyleField(RecordOf("style"), context);
    EXPECT_NE(holder->curve, nullptr);
    EXPECT_NE(holder->gradient, nullptr);
    EXPECT_NE(holder->offset, nullptr);
    ASSERT_NE(holder->style, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(holder->style), ClassOf<OrvaneEngine::GUIStyle>());
    // Only the style holds references; a default style's are all 0.
    EXPECT_EQ(functor.calls.size(), 9u);
    EXPECT_EQ(transfer.GetMetaFlags(), 0);
}

// ---- Helpers ----

TEST_F(ScriptNativeWrapperTypesTest, ScriptStringsBecomeNativeTextUpToTheirFirstNul)
{
    // The first case passes an explicit length of 5 to get the NUL and the text after it into the
    // script string. The second holds a two-byte UTF-8 character, so its expected size is 6 bytes
    // for 5 characters.
    const struct {
        ScriptString* script;
        const char* expected;
    } cases[] = {
        {ScriptApi::NewStringUtf8Len("ab\0cd", 5), "ab"},
        {ScriptApi::NewStringUtf8("h\xC3\xA9llo"), "h\xC3\xA9llo"},
        {ScriptApi::NewStringUtf8(""), ""},
        {nullptr, ""},
    };
    for (const auto& c : cases)
    {
        // Starting from old text proves that empty and null script strings clear the target
        // instead of leaving it untouched.
        ScratchString scratch("old");
        CoreString core("old");
        AssignScriptStringToNative(scratch, c.script);
        AssignScriptStringToNative(core, c.script);
        EXPECT_STREQ(scratch.c_str(), c.expected);
        // c_str() comparison stops at the first NUL, so only the size shows that the tail was
        // dropped: 2 for the first case, not 5.
        EXPECT_EQ(scratch.size(), std::strlen(c.expected));
        EXPECT_STREQ(core.c_str(), c.expected);
    }
}

TEST_F(ScriptNativeWrapperTypesTest, CopiesCreateObjectsOnlyOnTheWayIn)
{
    ::RectOffset native{1, 2, 3, 4};
    // A null script object resets the native value, so the earlier 1, 2, 3, 4 must not survive.
    CopyScriptRectOffsetToNative(nullptr, native);
    EXPECT_TRUE(native == ::RectOffset());

    ScriptObject* made = CopyNativeRectOffsetToScript(::RectOffset{9, 8, 7, 6}, nullptr,
                                                      ClassOf<OrvaneEngine::RectOffset>());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(NativeOf<::RectOffset>(made) == (::RectOffset{9, 8, 7, 6}));
    // With a destination supplied, the same object comes back and no class is needed, hence the
    // null last argument.
    EXPECT_EQ(CopyNativeRectOffsetToScript(::RectOffset{}, made, nullptr), made);
}

TEST_F(ScriptNativeWrapperTypesTest, InternalOnAfterDeserializeRunsOnlyWhereItExists)
{
    // This call and the next two pass simply by returning; only the counting style at the end
    // shows that the hook really ran.
    InvokeInternalOnAfterDeserialize(nullptr);
    auto* bare = NewScriptObject<STTests::BareStyle>();
    InvokeInternalOnAfterDeserialize(bare);
    InvokeInternalOnAfterDeserialize(NewConstructed<OrvaneEngine::GUIStyle>());
    auto* style = NewConstructed<CountingStyle>();
    InvokeInternalOnAfterDeserialize(style);
    EXPECT_EQ(style->afterDeserializeCalls, 1);
}

}  // namespace
