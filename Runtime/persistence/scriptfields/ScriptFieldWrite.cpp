/*
 * Writes script fields into a binary stream and prepares the commands so that neighbouring fields
 * go out in fewer steps. The selectors turn a field's type into an operation; JoinPlainWrites then
 * rewrites the command list, merging adjacent plain fields and noting where Lists keep their
 * items. When an array command runs, WriteArrayTrampoline puts the script array into the context
 * and the element operation streams it. DescribeWriteCommand offers the commands as write-plan
 * steps, recognising them by function pointer, so operations, joins and steps must change
 * together. The bytes have to match the layout that the type-tree commands declare.
 */
#include "Runtime/persistence/scriptfields/ScriptFieldWrite.h"

#include <cstring>
#include <string_view>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/scriptfields/ArrayElementIterator.h"
#include "Runtime/persistence/scriptfields/ScriptArrayStream.h"
#include "Runtime/persistence/scriptfields/ScriptArrayView.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

constexpr int kScriptArrayKind = 29;  // single-dimension array

// context.transfer is untyped and the cast is unchecked, so commands of the write kind may run
// only with a BinaryWriteTransfer in the context.
BinaryWriteTransfer& WriteTransferOf(const ScriptDataContext& context)
{
    return *static_cast<BinaryWriteTransfer*>(context.transfer);
}

// Reads the pointer stored in the field, not the object behind it. memcpy makes no demand on the
// type or alignment of the address; the address itself must not be null, while the loaded pointer
// may be.
template <class T>
T* LoadFieldReference(const uint8_t* address)
{
    T* value = nullptr;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

// ---- Single fields ----

// Integers, floats and the plain value structs: the field's bytes as they
// lie (the structs' members are 4-byte floats or words in serialized order).
template <size_t Size, bool AlignAfter>
void WritePlainField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryWriteTransfer& transfer = WriteTransferOf(context);
    transfer.GetCursor().Write(ScriptFieldAddress(record, context), Size);
    if constexpr (AlignAfter)
        transfer.AlignTo4();
}

// Fields that lie back to back in the data, written by one copy (their
// serialized forms are their bytes, none needs an align).
void WritePlainRun(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    WriteTransferOf(context).GetCursor().Write(ScriptFieldAddress(record, context), static_cast<size_t>(record.byteCount));
}

// One-byte fields back to back: each byte, then an align to 4.
void WriteByteRun(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    WriteScriptFieldBytes(WriteTransferOf(context).GetCursor(), ScriptFieldAddress(record, context),
                          static_cast<size_t>(record.byteCount));
}

void WriteMatrixField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    WriteScriptFieldMatrix(WriteTransferOf(context).GetCursor(), ScriptFieldAddress(record, context));
}

void WriteStringField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    WriteScriptFieldString(WriteTransferOf(context).GetCursor(),
                           LoadFieldReference<ScriptString>(ScriptFieldAddress(record, context)));
}

void WriteObjectReferenceField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    auto* wrapper = LoadFieldReference<ScriptObject>(ScriptFieldAddress(record, context));
    WriteTransferOf(context).WriteReference(ScriptApi::WrapperInstanceID(wrapper));
}

// ---- Arrays ----

// Copies the script array into a temporary native array and streams it;
// arrays of 1- and 2-byte elements are followed by an align.
template <class Native, bool AlignAfter>
void WriteNativeArray(const ScriptFieldRecord&, ScriptDataContext& context)
{
    // Serves element types that are not copied as they lie, such as strings and references, and is
    // the fallback of WritePlainArray. context.arrayValue must be set, which WriteArrayTrampoline
    // does before the element operation runs.
    BinaryWriteTransfer& transfer = WriteTransferOf(context);
    TempVector<Native> values;
    CopyScriptArrayToNative(values, *context.arrayValue);
    WriteArrayStream(transfer, values);
    if constexpr (AlignAfter)
        transfer.AlignTo4();
}

// Elements whose array-stream form is their bytes in memory order: the
// count, then the script array's elements as they lie.
template <class Native, bool AlignAfter>
void WritePlainArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    const ScriptArrayValue& value = *context.arrayValue;
    const int32_t count = value.array == nullptr || value.count < 0 ? 0 : value.count;
    // The block copy works only if the script array's stride equals the native size; an array with
    // any other stride is converted through a native copy. The test needs an array object, so it
    // is skipped when there are no elements.
    if (count > 0 && ScriptApi::ArrayClassElementSize(ScriptApi::ObjectClass(reinterpret_cast<ScriptObject*>(
                         value.array))) != static_cast<int>(sizeof(Native))) {
        WriteNativeArray<Native, AlignAfter>(record, context);
        return;
    }
    BinaryWriteTransfer& transfer = WriteTransferOf(context);
    transfer.GetCursor().WriteValue(count);
    if (count > 0)
        transfer.GetCursor().Write(ScriptApi::ArrayElementAddress(value.array, 0, sizeof(Native)),
                                   static_cast<size_t>(count) * sizeof(Native));
    // For five bytes from an aligned start, the count and the data take 4 + 5 = 9 bytes and the
    // align brings them to 12.
    if constexpr (AlignAfter)
        transfer.AlignTo4();
}

// ---- Selection ----

ScriptFieldOperation WriteSingleOperationFor(ScriptFieldValueType type)
{
    using T = ScriptFieldValueType;
    // The sizes are those of the field in memory and in the stream alike, for example 12 for the
    // three floats of a Vector3. A plain size added here must also be added to PlainBytes, or
    // fields of that size are neither joined nor described as copy steps.
    switch (type) {
    case T::Bool:
    case T::Byte:
    case T::SByte:
    case T::EnumByte:
        return &WritePlainField<1, true>;
    case T::Int32:
    case T::EnumInt:
    case T::Float:
    case T::Color32:
    case T::LayerMask:
        return &WritePlainField<4, false>;
    case T::Double:
        return &WritePlainField<8, false>;
    case T::String:
        return &WriteStringField;
    case T::Vector2:
        return &WritePlainField<8, false>;
    case T::Vector3:
        return &WritePlainField<12, false>;
    case T::Vector4:
    case T::Quaternion:
    case T::Rect:
        return &WritePlainField<16, false>;
    case T::Bounds:
        return &WritePlainField<24, false>;
    case T::Matrix4x4:
        return &WriteMatrixField;
    case T::Color:  // r, g, b, a as they lie
        return &WritePlainField<16, false>;
    case T::ObjectReference:
        return &WriteObjectReferenceField;
    case T::AnimationCurve:
        return &WriteScriptAnimationCurveField;
    case T::Gradient:
        return &WriteScriptGradientField;
    case T::RectOffset:
        return &WriteScriptRectOffsetField;
    case T::GUIStyle:
        return &WriteScriptGUIStyleField;
    default:
        // Single char, short, ushort, uint, long and ulong fields are never
        // written.
        return nullptr;
    }
}

ScriptFieldOperation WriteArrayOperationFor(ScriptFieldValueType type)
{
    using T = ScriptFieldValueType;
    switch (type) {
    case T::Bool:
    case T::Byte:
    case T::EnumByte:
        return &WritePlainArray<uint8_t, true>;
    case T::SByte:
        return &WritePlainArray<int8_t, true>;
    case T::Char:
    case T::UInt16:
        return &WritePlainArray<uint16_t, true>;
    case T::Int16:
        return &WritePlainArray<int16_t, true>;
    case T::Int32:
    case T::EnumInt:
        return &WritePlainArray<int32_t, false>;
    case T::UInt32:
        return &WritePlainArray<uint32_t, false>;
    case T::Int64:
        return &WritePlainArray<int64_t, false>;
    case T::UInt64:
        return &WritePlainArray<uint64_t, false>;
    case T::Float:
        return &WritePlainArray<float, false>;
    case T::Double:
        return &WritePlainArray<double, false>;
    case T::String:
        return &WriteNativeArray<ScratchString, false>;
    case T::Vector2:
        return &WritePlainArray<Vector2f, false>;
    case T::Vector3:
        return &WritePlainArray<Vector3f, false>;
    case T::Vector4:
        return &WritePlainArray<Vector4f, false>;
    case T::Rect:
        return &WritePlainArray<Rectf, false>;
    case T::Quaternion:
        return &WritePlainArray<Quaternionf, false>;
    case T::Matrix4x4:
        return &WriteNativeArray<Matrix4x4f, false>;
    case T::Bounds:
        return &WritePlainArray<AABB, false>;
    case T::Color:
        // Arrays of Color go through a native copy, unlike a single Color field, which is copied
        // as it lies. For that reason they have no entry in kPlainArrayShapes.
        return &WriteNativeArray<ColorRGBA, false>;
    case T::Color32:
        return &WritePlainArray<ColorRGBA32, false>;
    case T::LayerMask:
        return &WritePlainArray<BitField, false>;
    case T::ObjectReference:
        return &WriteNativeArray<PPtr<Object>, false>;
    case T::AnimationCurve:
        return &WriteNativeArray<AnimationCurve, false>;
    case T::Gradient:
        return &WriteNativeArray<Gradient, false>;
    case T::RectOffset:
        return &WriteNativeArray<RectOffset, false>;
    case T::GUIStyle:
        return &WriteNativeArray<GUIStyle, false>;
    default:
        return nullptr;
    }
}

ScriptFieldOperation SelectWriteWith(ScriptFieldOperation (*operationFor)(ScriptFieldValueType), ScriptClass* klass,
                                int typeKind, const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                bool& hasReferences)
{
    const ScriptFieldValueType type = ClassifyFieldForSelection(klass, typeKind, record, classes, hasReferences);
    return type == ScriptFieldValueType::UnsupportedEnum ? nullptr : operationFor(type);
}

// ---- Joining commands ----

// Bytes a command writes as they lie, without an align; 0 for other commands.
size_t PlainBytes(ScriptFieldOperation operation)
{
    // Commands are recognised by the address of their function, here the unaligned instantiations
    // that WriteSingleOperationFor returns. WritePlainRun is not among them because its size is in
    // the record and not fixed by the function.
    if (operation == &WritePlainField<4, false>)
        return 4;
    if (operation == &WritePlainField<8, false>)
        return 8;
    if (operation == &WritePlainField<12, false>)
        return 12;
    if (operation == &WritePlainField<16, false>)
        return 16;
    if (operation == &WritePlainField<24, false>)
        return 24;
    return 0;
}

// Where a List field's List keeps its items and used count.
void NoteListLayout(ScriptFieldRecord& record)
{
    // The offsets let ReadArrayDirectly reach the items without a ScriptArrayView. When a field is
    // not found, its offset stays as it was; a negative one tells the reader that it is unknown.
    if (record.typeKind == kScriptArrayKind || record.fieldClass == nullptr)
        return;
    ScriptField* items = ScriptApi::GenericListItemsField(record.fieldClass);
    if (items == nullptr)
        return;
    record.listItemsOffset = ScriptApi::FieldOffset(items);
    // This runtime's List keeps its used-element count in "_size".
    if (ScriptField* size = ScriptApi::ClassFieldByName(record.fieldClass, "_size"))
        record.listSizeOffset = ScriptApi::FieldOffset(size);
}

// WritePlainField<1, true> is the one aligned plain form in use, so this single comparison covers
// bool, byte, sbyte and enums over byte.
bool IsByteCommand(ScriptFieldOperation operation) { return operation == &WritePlainField<1, true>; }

// ---- Plan steps ----

struct PlainArrayShape {
    // The key of the table: DescribePlainArray looks up a record's elementOperation by this
    // pointer to recover the size and align that the template arguments fixed.
    ScriptFieldOperation operation;
    uint16_t elementSize;
    bool alignAfter;
};

template <class Native, bool AlignAfter>
constexpr PlainArrayShape ShapeOf()
{
    return {&WritePlainArray<Native, AlignAfter>, static_cast<uint16_t>(sizeof(Native)), AlignAfter};
}

// The element operations that copy the elements as they lie.
constexpr PlainArrayShape kPlainArrayShapes[] = {
    ShapeOf<uint8_t, true>(),     ShapeOf<int8_t, true>(),     ShapeOf<uint16_t, true>(),
    ShapeOf<int16_t, true>(),     ShapeOf<int32_t, false>(),   ShapeOf<uint32_t, false>(),
    ShapeOf<int64_t, false>(),    ShapeOf<uint64_t, false>(),  ShapeOf<float, false>(),
    ShapeOf<double, false>(),     ShapeOf<Vector2f, false>(),  ShapeOf<Vector3f, false>(),
    ShapeOf<Vector4f, false>(),   ShapeOf<Rectf, false>(),     ShapeOf<Quaternionf, false>(),
    ShapeOf<AABB, false>(),       ShapeOf<ColorRGBA32, false>(), ShapeOf<BitField, false>(),
};

// An array or List command whose elements are copied as they lie: the step
// copies arrays of the element type's own array class; the command stays for
// any other array.
bool DescribePlainArray(const ScriptFieldRecord& record, ScriptFieldWriteStep& step)
{
    const PlainArrayShape* shape = nullptr;
    for (const PlainArrayShape& candidate : kPlainArrayShapes)
        if (candidate.operation == record.elementOperation)
            shape = &candidate;
    if (shape == nullptr || record.elementClass == nullptr)
        return false;
    const bool isList = record.typeKind != kScriptArrayKind;
    if (isList && record.listItemsOffset < 0)
        return false;
    ScriptClass* arrayClass = ScriptApi::ArrayClassOf(record.elementClass, 1);
    if (arrayClass == nullptr || ScriptApi::ArrayClassElementSize(arrayClass) != shape->elementSize)
        return false;
    step.kind = isList ? ScriptFieldWriteStepKind::List : ScriptFieldWriteStepKind::Array;
    step.elementSize = shape->elementSize;
    step.alignAfter = shape->alignAfter;
    step.klass = arrayClass;
    step.listItemsOffset = record.listItemsOffset;
    step.listSizeOffset = record.listSizeOffset;
    return true;
}

// Appends the count commands at in to out, each run of joinable commands as
// one command; children stay behind their owner. Returns the commands appended.
size_t JoinRange(const ScriptFieldCommand* in, size_t count, LabeledArray<ScriptFieldCommand>& out)
{
    size_t appended = 0;
    for (size_t i = 0; i < count;) {
        const ScriptFieldCommand& command = in[i];
        // childCount covers all descendants, not just direct children, so the recursion takes
        // exactly that many commands and the loop then moves on by 1 + children. Joining can
        // shrink the range, so the owner gets the new count; with the old one it would claim
        // commands that follow its children.
        const size_t children = static_cast<size_t>(command.record.childCount);
        if (children > 0) {
            out.push_back(command);
            // An index, not a reference, since the recursive call appends to out and growth could
            // move the elements.
            const size_t owner = out.size() - 1;
            if (command.operation == &WriteArrayTrampoline)
                NoteListLayout(out[owner].record);
            const size_t joined = JoinRange(in + i + 1, children, out);
            out[owner].record.childCount = static_cast<int>(joined);
            appended += 1 + joined;
            i += 1 + children;
            continue;
        }
        if (command.operation == &WriteArrayTrampoline) {
            out.push_back(command);
            NoteListLayout(out.back().record);
            ++appended;
            ++i;
            continue;
        }
        const bool bytes = IsByteCommand(command.operation);
        const size_t size = bytes ? 1 : PlainBytes(command.operation);
        size_t end = i + 1;
        int runBytes = static_cast<int>(size);
        // A run holds either byte fields or plain ones, because bytes are padded one by one, and
        // each field must start where the last ended. A float at 16, a Vector3 at 20 and an int at
        // 32 bring runBytes to 4, 16 and 20, so one copy of 20 bytes is made; a float at 40 would
        // start a new run. Bytes at 40, 41 and 42 give a byte run of 3. A size of 0 stops the loop
        // at once, so other commands are copied unchanged.
        while (size != 0 && end < count && in[end].record.childCount == 0 &&
               IsByteCommand(in[end].operation) == bytes && (bytes || PlainBytes(in[end].operation) != 0) &&
               in[end].record.offset == command.record.offset + runBytes) {
            runBytes += static_cast<int>(bytes ? 1 : PlainBytes(in[end].operation));
            ++end;
        }
        out.push_back(command);
        if (end > i + 1) {
            // The first field's record stands for the whole run: its offset is the start and
            // byteCount the length. A command that joined nothing keeps its own operation.
            out.back().operation = bytes ? &WriteByteRun : &WritePlainRun;
            out.back().record.byteCount = runBytes;
        }
        ++appended;
        i = end;
    }
    return appended;
}

void JoinPlainWrites(ScriptFieldCommandList& list)
{
    // The result is built in a second array because the input is still being read while commands
    // are appended. Joining never adds commands, so the reserved size is enough.
    LabeledArray<ScriptFieldCommand> joined{LabelAllocator<ScriptFieldCommand>(MemoryLabel::DynamicArray)};
    joined.reserve(list.commands.size());
    JoinRange(list.commands.data(), list.commands.size(), joined);
    list.commands.assign(joined.begin(), joined.end());
}

constexpr ScriptFieldKind kWriteKind{kScriptTransferWrite,
                                     &SelectWriteOperation,
                                     &SelectWriteArrayOperation,
                                     &WriteArrayTrampoline,
                                     &WriteNestedClassArray,
                                     &RunNestedClassCommand,
                                     &RunSerializationCallback,
                                     nullptr,
                                     &JoinPlainWrites};
const ScriptFieldKindRegistration s_WriteKind(kWriteKind);

}  // namespace

ScriptFieldOperation SelectWriteOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                          bool& hasReferences)
{
    return SelectWriteWith(&WriteSingleOperationFor, record.fieldClass, record.typeKind, record, classes, hasReferences);
}

ScriptFieldOperation SelectWriteArrayOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                               bool& hasReferences)
{
    return SelectWriteWith(&WriteArrayOperationFor, record.elementClass, record.elementKind, record, classes, hasReferences);
}

namespace {

// The array of an array field, or the items and used count of a List held by
// a List field; false when a List field holds no List (the view then stands
// in a new one).
bool ReadArrayDirectly(const ScriptFieldRecord& record, const ScriptDataContext& context, ScriptArrayValue& value)
{
    const uint8_t* address = ScriptFieldAddress(record, context);
    // False here sends the caller to a ScriptArrayView: either there is no address, or the items
    // offset of the List is unknown.
    if (address == nullptr || (record.typeKind != kScriptArrayKind && record.listItemsOffset < 0))
        return false;
    auto* held = LoadFieldReference<ScriptObject>(address);
    if (record.typeKind == kScriptArrayKind) {
        value = held == nullptr ? ScriptArrayValue{}
                                : ScriptArrayValue{reinterpret_cast<ScriptArray*>(held),
                                                   ScriptApi::ArrayLength(reinterpret_cast<ScriptArray*>(held))};
        return true;
    }
    if (held == nullptr)
        return false;
    const uint8_t* list = reinterpret_cast<const uint8_t*>(held);
    auto* items = LoadFieldReference<ScriptArray>(list + record.listItemsOffset);
    if (items == nullptr) {
        value = ScriptArrayValue{};
        return true;
    }
    const int32_t length = ScriptApi::ArrayLength(items);
    // A List's items array may have spare room, so the used count decides: with a length of 8 and
    // a _size of 5, five elements are written. The count is clamped to the range from 0 to length,
    // so that a bad _size cannot lead the copy past the array. With no known size offset the whole
    // length is used.
    int32_t size = length;
    if (record.listSizeOffset >= 0) {
        std::memcpy(&size, list + record.listSizeOffset, sizeof(size));
        size = size < 0 ? 0 : size > length ? length : size;
    }
    value = ScriptArrayValue{items, size};
    return true;
}

}  // namespace

void WriteArrayTrampoline(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ScriptArrayValue value;
    if (!ReadArrayDirectly(record, context, value))
        value = ScriptArrayView(context, record.field).GetArray();
    // A count of -1 marks a missing array. A zero-length one takes its place, so that the element
    // operation has an array object to work on and the stream gets a count of 0.
    if (value.count == -1) {
        ScriptClass* elementClass = record.elementClass;
        value.array = ScriptApi::NewArray(elementClass, ScriptApi::ClassArrayElementSize(elementClass), 0);
        value.count = 0;
    }
    // The context is copied so that arrayValue, which points at a local, does not remain in the
    // caller's context after the return.
    ScriptDataContext arrayContext = context;
    arrayContext.arrayValue = &value;
    record.elementOperation(record, arrayContext);
}

void WriteNestedClassArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    const CommandCursor children = TakeChildCommands(record, context);
    const ScriptArrayValue& value = *context.arrayValue;
    ArrayElementIterator elements(value.array, value.count, record.elementClass, children, context);
    WriteTransferOf(context).GetCursor().WriteValue(static_cast<int32_t>(elements.Count()));
    elements.RunAll();
}

// ---- Serialized forms shared by the commands and the write plan ----

size_t EncodeScriptFieldText(std::u16string_view units, unsigned char* out)
{
    // ASCII is narrowed as it is met; the first other unit hands the rest
    // to the encoder.
    const size_t ascii = NarrowScriptFieldAscii(units, out);
    // The text ends at the first zero unit, so the units a, b, 0, c encode as the two bytes of ab.
    if (ascii == units.size() || units[ascii] == 0)
        return ascii;
    // With no zero unit, find returns npos and substr cuts the overlong length to what is left.
    // The split falls after an ASCII unit or at the start, so it cannot part a surrogate pair.
    const std::u16string_view rest = units.substr(ascii, units.find(u'\0', ascii) - ascii);
    return ascii + ScriptString::EncodeUtf8(rest.data(), rest.size(), out + ascii);
}

// Each byte takes four in the stream, so three fields need 12 bytes. With aligned room for all of
// them they are placed at once; otherwise the loop writes the same layout step by step.
void WriteScriptFieldBytes(CacheWriteCursor& cursor, const uint8_t* bytes, size_t count)
{
    if (uint8_t* place = cursor.AlignedRoomFor(4 * count)) {
        PlaceScriptFieldByteWords(place, bytes, count);
        cursor.Skip(4 * count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        cursor.WriteByte(bytes[i]);
        cursor.AlignTo4();
    }
}

void WriteScriptFieldMatrix(CacheWriteCursor& cursor, const uint8_t* columns)
{
    // These 64 bytes are not copied as they lie, because the type tree declares the matrix row by
    // row while the script holds columns. Both paths use the same placement; only the target
    // differs, the stream itself or a buffer on the stack.
    constexpr size_t kBytes = 16 * sizeof(float);
    if (uint8_t* place = cursor.RoomFor(kBytes)) {
        PlaceScriptFieldMatrix(place, columns);
        cursor.Skip(kBytes);
        return;
    }
    uint8_t rows[kBytes];
    PlaceScriptFieldMatrix(rows, columns);
    cursor.Write(rows, sizeof(rows));
}

void WriteScriptFieldString(CacheWriteCursor& cursor, ScriptString* string)
{
    // A null string is written like an empty one, as a length of 0.
    const std::u16string_view units = string == nullptr ? std::u16string_view() : string->View();
    // Short texts are encoded straight from the string's units: into the
    // stream when it has room, else into a buffer.
    if (units.size() <= kScriptFieldDirectUnits) {
        if (uint8_t* place = cursor.AlignedRoomFor(ScriptFieldStringRoom(units.size()))) {
            cursor.Skip(PlaceScriptFieldString(place, units));
            return;
        }
        // Four bytes for the length and three for each unit, the most that UTF-8 needs: a single
        // unit takes up to three bytes, and a surrogate pair takes four for its two units.
        unsigned char bytes[4 + 3 * kScriptFieldDirectUnits];
        // The text goes in behind the gap for its length, since the byte count is known only after
        // encoding: an e with an acute accent is one unit but two bytes.
        const size_t size = EncodeScriptFieldText(units, bytes + 4);
        const auto count = static_cast<int32_t>(size);
        std::memcpy(bytes, &count, sizeof(count));
        cursor.Write(bytes, 4 + size);
        cursor.AlignTo4();
        return;
    }
    ScratchString text;
    AssignScriptStringToNative(text, string);
    cursor.WriteValue(static_cast<int32_t>(text.size()));
    if (!text.empty())
        cursor.Write(text.data(), text.size());
    cursor.AlignTo4();
}

// Returns false for a command that has no step, such as one with children or an array whose
// elements need converting. The step may be partly filled by then, so its contents count only
// after a true result.
bool DescribeWriteCommand(const ScriptFieldCommand& command, ScriptFieldWriteStep& step)
{
    using Kind = ScriptFieldWriteStepKind;
    const ScriptFieldOperation operation = command.operation;
    const ScriptFieldRecord& record = command.record;
    step.offset = record.offset;
    if (record.childCount != 0)
        return false;
    if (const size_t plain = PlainBytes(operation); plain != 0 || operation == &WritePlainRun) {
        step.kind = Kind::Copy;
        step.size = operation == &WritePlainRun ? record.byteCount : static_cast<int32_t>(plain);
        return true;
    }
    if (IsByteCommand(operation) || operation == &WriteByteRun) {
        // One-byte fields only: a copy of no bytes followed by them.
        step.kind = Kind::Copy;
        step.size = 0;
        // A lone byte command counts as a run of one, because byteCount is filled in by JoinRange
        // just for runs of two or more.
        step.bytes = operation == &WriteByteRun ? record.byteCount : 1;
        step.byteOffset = record.offset;
        return true;
    }
    if (operation == &WriteMatrixField) {
        step.kind = Kind::Matrix;
        return true;
    }
    if (operation == &WriteStringField) {
        step.kind = Kind::String;
        step.size = 1;
        return true;
    }
    if (operation == &WriteObjectReferenceField) {
        step.kind = Kind::Reference;
        step.size = 1;
        return true;
    }
    if (operation == &WriteArrayTrampoline)
        return DescribePlainArray(record, step);
    return false;
}
