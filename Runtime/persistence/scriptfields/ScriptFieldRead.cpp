/*
 * Reads script fields from a binary stream into the memory of script objects. The selection
 * functions classify a field and pick its operation from one of two tables, and kReadKind hands
 * them to the command machinery together with the trampoline and the nested-class runners. A
 * single-field operation writes straight to the field's address. An array operation runs inside
 * ReadArrayTrampoline, which loads the current array, lets the operation fill or replace it
 * through context.arrayValue and stores the result. The operations share one stream cursor, so
 * each has to consume its field's bytes and padding exactly, or the fields after it are read from
 * the wrong place.
 */
#include "Runtime/persistence/scriptfields/ScriptFieldRead.h"

#include <cstring>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptArrayStream.h"
#include "Runtime/persistence/scriptfields/ScriptArrayView.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

// An element of an array of classes costs at least one byte of data; a
// count beyond the bytes left is refused.
constexpr size_t kMinClassElementSize = 1;
// Two int32 per reference. With 20 bytes left a count of 2 passes, while 3 would need 24 and is
// refused.
constexpr size_t kReferenceSize = 8;
// An empty name, eight states, four offsets, the font, the ints, floats and
// the aligned bool pairs.
constexpr size_t kMinGUIStyleSize = 4 + 8 * (8 + 16) + 4 * 16 + 8 + 12 + 4 + 8 + 8 + 8 + 4;

BinaryReadTransfer& ReadTransferOf(const ScriptDataContext& context)
{
    // The context holds an untyped pointer, so these operations may run only in a list of the read
    // kind, where it points at a BinaryReadTransfer.
    return *static_cast<BinaryReadTransfer*>(context.transfer);
}

// The wrapper of a reference read from the stream; null unless it is an
// object of the expected class.
ScriptObject* ResolveReference(InstanceID id, ScriptClass* expectedClass, uint32_t options)
{
    ScriptObject* wrapper = InstanceIDToScriptObject(id, options);
    // An object of another class must not reach a slot typed for expectedClass. A null
    // expectedClass turns the check off.
    if (wrapper != nullptr && expectedClass != nullptr &&
        !ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(wrapper), expectedClass))
        return nullptr;
    return wrapper;
}

// ---- Single fields ----

// Size bytes straight from the stream into the field, as Count values of
// Size / Count bytes each (the floats of a vector one at a time).
template <size_t Size, size_t Count, bool AlignAfter>
void ReadPlainField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    uint8_t* address = ScriptFieldAddress(record, context);
    // ReadPlainField<12, 3, false> makes three reads of 4 bytes, at offsets 0, 4 and 8. Size must
    // be a multiple of Count, or the division would leave trailing bytes unread.
    for (size_t i = 0; i < Count; ++i)
        transfer.GetCursor().Read(address + i * (Size / Count), Size / Count);
    if constexpr (AlignAfter)
        transfer.AlignTo4();
}

// The script side holds a bool as a C++ bool: only 0 and 1 are valid.
void ReadBoolField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    uint8_t value = 0;
    // Read into a local first, so that a stream byte such as 2 is turned into 1 before it reaches
    // the field.
    transfer.GetCursor().ReadByte(value);
    *ScriptFieldAddress(record, context) = value != 0 ? 1 : 0;
    transfer.AlignTo4();
}

void ReadMatrixField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    // The stream has the matrix by rows and the script field holds it by columns. TransferRead
    // does the reordering, after which the bytes can be copied as they lie.
    Matrix4x4f matrix;
    matrix.TransferRead(ReadTransferOf(context));
    std::memcpy(ScriptFieldAddress(record, context), matrix.m_Data, sizeof(matrix.m_Data));
}

void ReadStringField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    ScratchString text;
    // A refused length or a selected resource image leaves the text empty. The field then gets a
    // new string for it instead of keeping its old one.
    ReadLengthPrefixedString(transfer, text);
    transfer.AlignTo4();
    StoreScriptReference(ScriptFieldAddress(record, context), ScriptApi::NewStringUtf8(text.c_str()));
}

void ReadObjectReferenceField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    const InstanceID id = transfer.ReadReference();
    // Null is stored as well, so a reference that does not resolve, or resolves to another class,
    // clears the previous value.
    StoreScriptReference(ScriptFieldAddress(record, context), ResolveReference(id, record.fieldClass, transfer.GetOptions()));
}

// ---- Arrays ----

template <class Native, bool AlignAfter>
void ReadNativeArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    // The way for elements whose stream form differs from their script form: they are read into a
    // native vector first and then converted into the script array.
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    TempVector<Native> values;
    ReadArrayStream(transfer, values);
    if constexpr (AlignAfter)
        transfer.AlignTo4();
    CopyNativeToScriptArray(*context.arrayValue, values, record.elementClass);
}

// Plain elements held with the same bytes in the stream and in the script
// array go straight into the array (same result as reading a temporary copy
// and converting it, without the copy).
template <class Native, bool AlignAfter>
void ReadBulkArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    // The native path consumes the image's pair through ReadArrayStream and ends with an empty
    // vector, so the block read below need not deal with images.
    if (transfer.GetCursor().GetActiveResourceImage() != nullptr) {
        ReadNativeArray<Native, AlignAfter>(record, context);
        return;
    }
    const int32_t count = ReadArrayCount(transfer, sizeof(Native));
    const size_t byteCount = static_cast<size_t>(count) * sizeof(Native);
    ScriptArrayValue& value = *context.arrayValue;
    // The resize comes first because it settles which array value.array is. The size test then
    // guards the block read: with script elements of another size, the raw bytes would land at
    // wrong places or run past the end of the array.
    const bool fits = ResizeScriptArrayTo(value, record.elementClass, count) &&
                      ScriptApi::ClassArrayElementSize(record.elementClass) == static_cast<int>(sizeof(Native));
    // The bytes are passed over even though they are not stored, so that the next field is read
    // from its own start. Three 12-byte elements skip 36 bytes.
    if (!fits)
        transfer.GetCursor().Skip(byteCount);
    else if (count > 0)
        transfer.ReadBytes(ScriptApi::ArrayElementAddress(value.array, 0, sizeof(Native)), byteCount);
    if constexpr (AlignAfter)
        transfer.AlignTo4();
}

void ReadBoolArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    // Bools do not take the block read into the script array, because each byte has to be brought
    // to 0 or 1 before the script side sees it.
    TempVector<uint8_t> values;
    ReadArrayStream(transfer, values);
    transfer.AlignTo4();
    for (uint8_t& value : values)
        value = value != 0 ? 1 : 0;
    CopyNativeToScriptArray(*context.arrayValue, values, record.elementClass);
}

void ReadObjectReferenceArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    // The native vector collects instance ids, as ReadReference returns them; the script wrappers
    // come into play in the conversion, which also gets the transfer's options.
    TempVector<PPtr<Object>> references;
    ResizeTrimmed(references, ReadArrayCount(transfer, kReferenceSize));
    for (PPtr<Object>& reference : references)
        reference.SetInstanceID(transfer.ReadReference());
    ScriptArrayValue& value = *context.arrayValue;
    CopyNativeToScriptArray(value, references, record.elementClass, transfer.GetOptions());
}

void ReadGUIStyleArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    TempVector<GUIStyle> styles;
    // The minimum comes to 312 bytes, so 700 bytes left admit at most 2 styles. Each style may
    // take more, as its name and other contents are read by TransferRead.
    ResizeTrimmed(styles, ReadArrayCount(transfer, kMinGUIStyleSize));
    for (GUIStyle& style : styles)
        style.TransferRead(transfer);
    ScriptArrayValue& value = *context.arrayValue;
    CopyNativeToScriptArray(value, styles, record.elementClass);
    // Runs after the conversion, so that each style already has its data when its callback is
    // invoked. The loop goes by the count the conversion left in value; a count of -1 runs
    // nothing.
    for (int32_t i = 0; i < value.count; ++i)
        InvokeInternalOnAfterDeserialize(static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(value.array, i)));
}

// The context of element index of an array of classes: the inline body of a
// value-type element, or the object in the slot (a new constructed object is
// stored into a null slot).
ScriptDataContext ClassElementContext(const ScriptDataContext& context, ScriptClass* elementClass, bool isValueType,
                                      int elementSize, int32_t index)
{
    // The cursor and arrayValue stay null: the child commands are handed over separately, and the
    // outer array must not be taken for one of the element's own.
    ScriptDataContext element;
    element.klass = elementClass;
    element.transfer = context.transfer;
    ScriptArray* array = context.arrayValue->array;
    if (isValueType) {
        // Makes field offsets drop the 16-byte header: a field at offset 20 lies 4 bytes into the
        // element.
        element.isObject = false;
        element.base = ScriptApi::ArrayElementAddress(array, index, elementSize);
        return element;
    }
    // An object already in the slot is reused, so those of its fields that no child command reads
    // keep their values.
    void* object = ScriptApi::GetArrayElementObject(array, index);
    if (object == nullptr) {
        object = NewConstructedScriptObject(elementClass);
        ScriptApi::SetArrayElementObject(array, index, object);
    }
    element.isObject = true;
    element.base = object;
    return element;
}

// ---- Selection ----

ScriptFieldOperation SingleOperationFor(ScriptFieldValueType type)
{
    using T = ScriptFieldValueType;
    // The template arguments are the byte size, the number of values and whether padding follows.
    // The 1- and 2-byte types pad the stream to 4 after each field; the plain types of 4 bytes and
    // more do not.
    switch (type) {
    case T::Bool:
        return &ReadBoolField;
    case T::Byte:
    case T::SByte:
    case T::EnumByte:
        return &ReadPlainField<1, 1, true>;
    case T::Char:
    case T::Int16:
    case T::UInt16:
        return &ReadPlainField<2, 1, true>;
    case T::Int32:
    case T::EnumInt:
    case T::UInt32:
    case T::Float:
    // Read as one 4-byte value, which matches the uint32_t unit used when ColorRGBA32 arrays are
    // written.
    case T::Color32:
    case T::LayerMask:
        return &ReadPlainField<4, 1, false>;
    case T::Int64:
    case T::UInt64:
    case T::Double:
        return &ReadPlainField<8, 1, false>;
    case T::String:
        return &ReadStringField;
    case T::Vector2:
        return &ReadPlainField<8, 2, false>;
    case T::Vector3:
        return &ReadPlainField<12, 3, false>;
    case T::Vector4:
    case T::Quaternion:
    case T::Rect:
    // Four floats, unlike Color32, which packs the whole colour into 4 bytes.
    case T::Color:
        return &ReadPlainField<16, 4, false>;
    case T::Bounds:
        return &ReadPlainField<24, 6, false>;
    case T::Matrix4x4:
        return &ReadMatrixField;
    case T::AnimationCurve:
        return &ReadScriptAnimationCurveField;
    case T::Gradient:
        return &ReadScriptGradientField;
    case T::RectOffset:
        return &ReadScriptRectOffsetField;
    case T::GUIStyle:
        return &ReadScriptGUIStyleField;
    case T::ObjectReference:
        return &ReadObjectReferenceField;
    // Null tells the selector's caller that this kind has no operation for the type.
    default:
        return nullptr;
    }
}

ScriptFieldOperation ArrayOperationFor(ScriptFieldValueType type)
{
    using T = ScriptFieldValueType;
    // Here the flag pads once after the whole array, not after each element: from an aligned
    // start, five int16 values take 4 + 10 bytes and then 2 of padding. The Native type must match
    // the script element's size for the block read to be used.
    switch (type) {
    case T::Bool:
        return &ReadBoolArray;
    case T::Byte:
    case T::EnumByte:
        return &ReadBulkArray<uint8_t, true>;
    case T::SByte:
        return &ReadBulkArray<int8_t, true>;
    case T::Int16:
        return &ReadBulkArray<int16_t, true>;
    case T::Char:
    case T::UInt16:
        return &ReadBulkArray<uint16_t, true>;
    case T::Int32:
    case T::EnumInt:
        return &ReadBulkArray<int32_t, false>;
    case T::UInt32:
        return &ReadBulkArray<uint32_t, false>;
    case T::Int64:
        return &ReadBulkArray<int64_t, false>;
    case T::UInt64:
        return &ReadBulkArray<uint64_t, false>;
    case T::Float:
        return &ReadBulkArray<float, false>;
    case T::Double:
        return &ReadBulkArray<double, false>;
    case T::String:
        // No padding after the array, since ReadArrayStream already aligns behind each string.
        return &ReadNativeArray<ScratchString, false>;
    case T::Vector2:
        return &ReadBulkArray<Vector2f, false>;
    case T::Vector3:
        return &ReadBulkArray<Vector3f, false>;
    case T::Vector4:
        return &ReadBulkArray<Vector4f, false>;
    case T::Rect:
        return &ReadBulkArray<Rectf, false>;
    case T::Quaternion:
        return &ReadBulkArray<Quaternionf, false>;
    case T::Matrix4x4:
        // Not a block read like the other float structs, because rows have to be turned into
        // columns.
        return &ReadNativeArray<Matrix4x4f, false>;
    case T::Bounds:
        return &ReadBulkArray<AABB, false>;
    case T::Color:
        return &ReadBulkArray<ColorRGBA, false>;
    case T::Color32:
        return &ReadBulkArray<ColorRGBA32, false>;
    case T::LayerMask:
        return &ReadBulkArray<BitField, false>;
    case T::AnimationCurve:
        return &ReadNativeArray<AnimationCurve, false>;
    case T::Gradient:
        return &ReadNativeArray<Gradient, false>;
    case T::RectOffset:
        return &ReadNativeArray<RectOffset, false>;
    case T::GUIStyle:
        return &ReadGUIStyleArray;
    case T::ObjectReference:
        return &ReadObjectReferenceArray;
    default:
        return nullptr;
    }
}

// Shared by both selectors, which differ in the table they pass and in whether the field's or the
// element's class and kind are classified.
ScriptFieldOperation SelectWith(ScriptFieldOperation (*operationFor)(ScriptFieldValueType), ScriptClass* klass,
                                int typeKind, const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                bool& hasReferences)
{
    const ScriptFieldValueType type = ClassifyFieldForSelection(klass, typeKind, record, classes, hasReferences);
    return type == ScriptFieldValueType::UnsupportedEnum ? nullptr : operationFor(type);
}

// The entries are matched by position, so their order has to follow the members of
// ScriptFieldKind. The null leaves one plug-in unset for reading.
constexpr ScriptFieldKind kReadKind{kScriptTransferRead,
                                    &SelectReadOperation,
                                    &SelectReadArrayOperation,
                                    &ReadArrayTrampoline,
                                    &ReadNestedClassArray,
                                    &RunNestedClassCommand,
                                    nullptr,
                                    &RunSerializationCallback};
// Constructed during static initialization. kReadKind is constexpr, so it is complete by then
// whatever the order between source files.
const ScriptFieldKindRegistration s_ReadKind(kReadKind);

}  // namespace

ScriptFieldOperation SelectReadOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                         bool& hasReferences)
{
    return SelectWith(&SingleOperationFor, record.fieldClass, record.typeKind, record, classes, hasReferences);
}

ScriptFieldOperation SelectReadArrayOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                              bool& hasReferences)
{
    // The element decides here, not the field: for an array of floats the element class leads to
    // the float row of the array table.
    return SelectWith(&ArrayOperationFor, record.elementClass, record.elementKind, record, classes, hasReferences);
}

void ReadArrayTrampoline(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    const ScriptArrayView view(context, record.field);
    // For a null List field the view has made a new List by now, but the field itself is still
    // null.
    ScriptArrayValue value = view.GetArray();
    // Works on a copy, so that the pointer to the local value never gets into the caller's
    // context, where it would dangle after the return.
    ScriptDataContext arrayContext = context;
    arrayContext.arrayValue = &value;
    record.elementOperation(record, arrayContext);
    // A count still at -1 means the operation left no array. The field then stays as it was, and a
    // List made by the view is not stored.
    if (value.count != -1)
        view.SetArray(value);
}

void ReadNestedClassArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    // Taken before any early return: the children lie right behind this command in the flat list
    // and must not be run as fields of the containing object.
    CommandCursor children = TakeChildCommands(record, context);
    BinaryReadTransfer& transfer = ReadTransferOf(context);
    if (transfer.GetCursor().GetActiveResourceImage() != nullptr) {
        // Never written so: consume the (count, offset) pair, keep the array.
        uint32_t ignored = 0;
        transfer.ReadResourceImageArray(kMinClassElementSize, ignored);
        return;
    }
    // The true element size depends on the child commands, so the check is loose: 100 bytes left
    // let a count of 100 pass and refuse 101.
    const int32_t count = ReadArrayCount(transfer, kMinClassElementSize);
    ScriptClass* elementClass = record.elementClass;
    if (!ResizeScriptArrayTo(*context.arrayValue, elementClass, count))
        return;
    // Class properties, the same for every element, so they are looked up once before the loop.
    const bool isValueType = ScriptApi::ClassIsValueType(elementClass);
    const int elementSize = ScriptApi::ClassArrayElementSize(elementClass);
    // The same children run once per element, in index order, because the stream holds the
    // elements one after another. Three elements with two plain fields each make six field reads.
    for (int32_t index = 0; index < count; ++index) {
        ScriptDataContext element = ClassElementContext(context, elementClass, isValueType, elementSize, index);
        if (element.base != nullptr)
            RunSubCommands(children, element);
    }
}

// Does not align, so the caller has to: a string of 5 bytes consumes 9 here, and from an aligned
// start ReadStringField's AlignTo4 brings that to 12.
void ReadLengthPrefixedString(BinaryReadTransfer& transfer, ScratchString& text)
{
    // Makes the image path return empty text, whatever the caller passed in.
    text.clear();
    if (transfer.GetCursor().GetActiveResourceImage() != nullptr) {
        uint32_t ignored = 0;
        transfer.ReadResourceImageArray(1, ignored);
        return;
    }
    const int32_t length = ReadArrayCount(transfer, 1);
    // A refused count arrives as 0, so the text ends up empty and no bytes are read.
    text.resize(static_cast<size_t>(length));
    if (length > 0)
        transfer.ReadBytes(text.data(), static_cast<size_t>(length));
}
