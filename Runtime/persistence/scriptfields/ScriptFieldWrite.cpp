#include "Runtime/persistence/scriptfields/ScriptFieldWrite.h"

#include <cstring>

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

namespace {

BinaryWriteTransfer& WriteTransferOf(const ScriptDataContext& context)
{
    return *static_cast<BinaryWriteTransfer*>(context.transfer);
}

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

void WriteMatrixField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    Matrix4x4f matrix;
    std::memcpy(matrix.m_Data, ScriptFieldAddress(record, context), sizeof(matrix.m_Data));
    matrix.TransferWrite(WriteTransferOf(context));
}

void WriteColorField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ColorRGBA color;
    std::memcpy(&color, ScriptFieldAddress(record, context), sizeof(color));
    color.TransferWrite(WriteTransferOf(context));
}

// The byte count and the UTF-8 text up to the first NUL; a null string is
// written as the count 0.
void WriteStringField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    BinaryWriteTransfer& transfer = WriteTransferOf(context);
    auto* string = LoadFieldReference<ScriptString>(ScriptFieldAddress(record, context));
    ScratchString text;
    AssignScriptStringToNative(text, string);
    transfer.GetCursor().WriteValue(static_cast<int32_t>(text.size()));
    if (!text.empty())
        transfer.GetCursor().Write(text.data(), text.size());
    transfer.AlignTo4();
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
    BinaryWriteTransfer& transfer = WriteTransferOf(context);
    TempVector<Native> values;
    CopyScriptArrayToNative(values, *context.arrayValue);
    WriteArrayStream(transfer, values);
    if constexpr (AlignAfter)
        transfer.AlignTo4();
}

// ---- Selection ----

ScriptFieldOperation WriteSingleOperationFor(ScriptFieldValueType type)
{
    using T = ScriptFieldValueType;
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
    case T::Color:
        return &WriteColorField;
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
        return &WriteNativeArray<uint8_t, true>;
    case T::SByte:
        return &WriteNativeArray<int8_t, true>;
    case T::Char:
    case T::UInt16:
        return &WriteNativeArray<uint16_t, true>;
    case T::Int16:
        return &WriteNativeArray<int16_t, true>;
    case T::Int32:
    case T::EnumInt:
        return &WriteNativeArray<int32_t, false>;
    case T::UInt32:
        return &WriteNativeArray<uint32_t, false>;
    case T::Int64:
        return &WriteNativeArray<int64_t, false>;
    case T::UInt64:
        return &WriteNativeArray<uint64_t, false>;
    case T::Float:
        return &WriteNativeArray<float, false>;
    case T::Double:
        return &WriteNativeArray<double, false>;
    case T::String:
        return &WriteNativeArray<ScratchString, false>;
    case T::Vector2:
        return &WriteNativeArray<Vector2f, false>;
    case T::Vector3:
        return &WriteNativeArray<Vector3f, false>;
    case T::Vector4:
        return &WriteNativeArray<Vector4f, false>;
    case T::Rect:
        return &WriteNativeArray<Rectf, false>;
    case T::Quaternion:
        return &WriteNativeArray<Quaternionf, false>;
    case T::Matrix4x4:
        return &WriteNativeArray<Matrix4x4f, false>;
    case T::Bounds:
        return &WriteNativeArray<AABB, false>;
    case T::Color:
        return &WriteNativeArray<ColorRGBA, false>;
    case T::Color32:
        return &WriteNativeArray<ColorRGBA32, false>;
    case T::LayerMask:
        return &WriteNativeArray<BitField, false>;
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

constexpr ScriptFieldKind kWriteKind{kScriptTransferWrite,
                                     &SelectWriteOperation,
                                     &SelectWriteArrayOperation,
                                     &WriteArrayTrampoline,
                                     &WriteNestedClassArray,
                                     &RunNestedClassCommand,
                                     &RunSerializationCallback,
                                     nullptr};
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

void WriteArrayTrampoline(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    const ScriptArrayView view(context, record.field);
    ScriptArrayValue value = view.GetArray();
    if (value.count == -1) {
        ScriptClass* elementClass = record.elementClass;
        value.array = ScriptApi::NewArray(elementClass, ScriptApi::ClassArrayElementSize(elementClass), 0);
        value.count = 0;
    }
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
