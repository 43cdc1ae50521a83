/*
 * Declares the serialized layout of script fields as nodes on a TypeTreeTransfer, without reading
 * the value of a field. The selectors classify a field's or an element's class and return a
 * function instantiated for that type. When the command runs, DeclareField or DeclareArray calls
 * DeclareValue, which opens and closes the nodes; nested classes run their child commands into the
 * same transfer through a fresh context. The transfer is the shared state, and the order of calls
 * on it is the layout: a node's children come between its open and its close, and an align follows
 * what it pads.
 */
#include "Runtime/persistence/scriptfields/ScriptFieldTypeTree.h"

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/curves/Gradient.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/ScriptApi.h"

namespace {

using T = ScriptFieldValueType;

constexpr int32_t kMetaVectorNode = 0x200000;
constexpr int32_t kMetaBitFieldBits = 0x400001;

// The type tree records the address of every declared value: the special
// types are declared over one long-lived default value each.
template <class Native>
Native& LayoutInstance()
{
    // The instance is created on first use, one per Native type, and is never deleted, so an
    // address noted by a type tree stays valid even during program exit.
    static Native* instance = new Native();
    return *instance;
}

TypeTreeTransfer& TransferOf(const ScriptDataContext& context)
{
    return *static_cast<TypeTreeTransfer*>(context.transfer);
}

void DeclareFloats(TypeTreeTransfer& transfer, const char* const* names, int count, int32_t flags)
{
    for (int i = 0; i < count; ++i)
        transfer.DeclareLeaf(names[i], "float", nullptr, flags, 4);
}

void DeclareFloatStruct(TypeTreeTransfer& transfer, const char* name, const char* type, int32_t metaFlags,
                        const char* const* children, int count, int32_t childFlags = 0)
{
    transfer.OpenNode(name, type, nullptr, metaFlags);
    DeclareFloats(transfer, children, count, childFlags);
    transfer.CloseNode();
}

void DeclareVector3(TypeTreeTransfer& transfer, const char* name, int32_t metaFlags)
{
    static const char* const kXYZ[] = {"x", "y", "z"};
    DeclareFloatStruct(transfer, name, "Vector3f", metaFlags | kMetaVectorNode, kXYZ, 3);
}

// One "data" leaf stands for the characters, since the tree describes the element and not the
// length. The align comes after the array closes but before the string node does, so it belongs to
// the "Array" node, and DeclareValue reports no further align for strings.
void DeclareString(TypeTreeTransfer& transfer, const char* name, int32_t metaFlags)
{
    transfer.OpenNode(name, "string", nullptr, metaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
    transfer.DeclareLeaf("data", "char", nullptr, 0, 1);
    transfer.CloseArrayNode();
    transfer.AlignTo4();
    transfer.CloseNode();
}

void DeclareReference(TypeTreeTransfer& transfer, const char* name, ScriptClass* klass, int32_t metaFlags)
{
    CoreString type;
    BuildScriptPPtrTypeName(type, klass);
    transfer.OpenNode(name, type.c_str(), nullptr, metaFlags);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.CloseNode();
}

// The version is set while the node is open. It also tells Color32 from Color: both nodes have the
// type "ColorRGBA", but Color32's is version 2 with one packed leaf, while Color's gets no version
// here and holds four floats.
void DeclareVersionedLeafStruct(TypeTreeTransfer& transfer, const char* name, const char* type, int32_t metaFlags,
                                const char* child, int32_t childFlags)
{
    transfer.OpenNode(name, type, nullptr, metaFlags);
    transfer.SetNodeVersion(2);
    transfer.DeclareLeaf(child, "unsigned int", nullptr, childFlags, 4);
    transfer.CloseNode();
}

// Declares the node of one value; returns whether a single field of the type
// is followed by an align.
bool DeclareValue(TypeTreeTransfer& transfer, const char* name, T type, ScriptClass* klass, int32_t metaFlags)
{
    static const char* const kXY[] = {"x", "y"};
    static const char* const kXYZW[] = {"x", "y", "z", "w"};
    static const char* const kRect[] = {"x", "y", "width", "height"};
    static const char* const kRGBA[] = {"r", "g", "b", "a"};
    static const char* const kMatrix[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                          "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    // The align is left to the caller because it depends on the context: DeclareField adds it
    // after a single byte, while DeclareArray ignores the result, as array elements lie without
    // padding between them.
    switch (type)
    {
    case T::Bool:
    case T::Byte:
    case T::EnumByte:
        transfer.DeclareLeaf(name, "UInt8", nullptr, metaFlags, 1);
        return true;
    case T::SByte:
        transfer.DeclareLeaf(name, "SInt8", nullptr, metaFlags, 1);
        return true;
    case T::Char:
    case T::UInt16:
        transfer.DeclareLeaf(name, "UInt16", nullptr, metaFlags, 2);
        return false;
    case T::Int16:
        transfer.DeclareLeaf(name, "SInt16", nullptr, metaFlags, 2);
        return false;
    case T::Int32:
    case T::EnumInt:
        transfer.DeclareLeaf(name, "int", nullptr, metaFlags, 4);
        return false;
    case T::UInt32:
        transfer.DeclareLeaf(name, "unsigned int", nullptr, metaFlags, 4);
        return false;
    case T::Int64:
        transfer.DeclareLeaf(name, "SInt64", nullptr, metaFlags, 8);
        return false;
    case T::UInt64:
        transfer.DeclareLeaf(name, "UInt64", nullptr, metaFlags, 8);
        return false;
    case T::Float:
        transfer.DeclareLeaf(name, "float", nullptr, metaFlags, 4);
        return false;
    case T::Double:
        transfer.DeclareLeaf(name, "double", nullptr, metaFlags, 8);
        return false;
    case T::String:
        DeclareString(transfer, name, metaFlags);
        return false;
    case T::Vector2:
        DeclareFloatStruct(transfer, name, "Vector2f", metaFlags | kMetaVectorNode, kXY, 2);
        return false;
    case T::Vector3:
        DeclareVector3(transfer, name, metaFlags);
        return false;
    case T::Vector4:
        DeclareFloatStruct(transfer, name, "Vector4f", metaFlags | kMetaVectorNode, kXYZW, 4);
        return false;
    case T::Quaternion:
        DeclareFloatStruct(transfer, name, "Quaternionf", metaFlags | kMetaVectorNode, kXYZW, 4);
        return false;
    case T::Rect:
        transfer.OpenNode(name, "Rectf", nullptr, metaFlags);
        transfer.SetNodeVersion(2);
        DeclareFloats(transfer, kRect, 4, 0);
        transfer.CloseNode();
        return false;
    case T::Matrix4x4:
        // The names run row by row, so the stream has to carry e00, e01, e02 and e03 first;
        // WriteScriptFieldMatrix rearranges the script's matrix to that order.
        DeclareFloatStruct(transfer, name, "Matrix4x4f", metaFlags, kMatrix, 16);
        return false;
    case T::Bounds:
        transfer.OpenNode(name, "AABB", nullptr, metaFlags);
        DeclareVector3(transfer, "m_Center", 0);
        DeclareVector3(transfer, "m_Extent", 0);
        transfer.CloseNode();
        return false;
    case T::Color:
        DeclareFloatStruct(transfer, name, "ColorRGBA", metaFlags | kMetaVectorNode, kRGBA, 4, kMetaHideInDisplay);
        return false;
    case T::Color32:
        DeclareVersionedLeafStruct(transfer, name, "ColorRGBA", metaFlags, "rgba", kMetaHideInDisplay);
        return false;
    case T::LayerMask:
        DeclareVersionedLeafStruct(transfer, name, "BitField", metaFlags, "m_Bits", kMetaBitFieldBits);
        return false;
    case T::AnimationCurve:
        transfer.Transfer(LayoutInstance<AnimationCurve>(), name, metaFlags);
        return false;
    case T::Gradient:
        transfer.Transfer(LayoutInstance<Gradient>(), name, metaFlags);
        return false;
    case T::RectOffset:
        transfer.Transfer(LayoutInstance<RectOffset>(), name, metaFlags);
        return false;
    case T::GUIStyle:
        transfer.OpenNode(name, GUIStyle::GetTypeString(), nullptr, metaFlags);
        LayoutInstance<GUIStyle>().TransferTypeTree(transfer);
        transfer.CloseNode();
        return false;
    case T::ObjectReference:
        DeclareReference(transfer, name, klass, metaFlags);
        return false;
    case T::None:
    case T::UnsupportedEnum:
        return false;
    }
    return false;
}

template <T Type>
void DeclareField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    TypeTreeTransfer& transfer = TransferOf(context);
    if (DeclareValue(transfer, record.fieldName, Type, record.fieldClass, record.metaFlags))
        transfer.AlignTo4();
}

// SByte is left out: an sbyte array aligns just the field node, so its tree differs from a byte
// array's although both elements take one byte.
constexpr bool AlignsArrayNode(T type)
{
    return type == T::Bool || type == T::Byte || type == T::EnumByte;
}

// The field node is aligned for every array whose elements are one or two bytes wide, matching the
// align that WritePlainArray emits after such arrays. Three shorts from an aligned start take 4 +
// 6 = 10 bytes, padded to 12.
constexpr bool AlignsVectorNode(T type)
{
    return AlignsArrayNode(type) || type == T::SByte || type == T::Int16 || type == T::Char || type == T::UInt16;
}

// An align applies where it is called: right after CloseArrayNode it marks the array, after
// CloseNode the field. bool[] therefore gets both, short[] only the second and int[] neither.
// Moving a call across a close changes the layout that the tree describes.
template <T Type>
void DeclareArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    TypeTreeTransfer& transfer = TransferOf(context);
    transfer.OpenNode(record.fieldName, "vector", nullptr, record.metaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    DeclareValue(transfer, "data", Type, record.elementClass, 0);
    transfer.CloseArrayNode();
    if constexpr (AlignsArrayNode(Type))
        transfer.AlignTo4();
    transfer.CloseNode();
    if constexpr (AlignsVectorNode(Type))
        transfer.AlignTo4();
}

// The declared children of a nested class or array element: no data.
ScriptDataContext LayoutContext(const ScriptDataContext& context, ScriptClass* klass)
{
    ScriptDataContext layout;
    layout.isObject = !ScriptApi::ClassIsValueType(klass);
    layout.klass = klass;
    layout.transfer = context.transfer;
    return layout;
}

// The children run while the node is open, which is what places their nodes beneath it. They get a
// context of their own because klass and isObject must describe the nested class, while the
// caller's context still describes the outer one.
void DeclareNestedClass(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    TypeTreeTransfer& transfer = TransferOf(context);
    CommandCursor children = TakeChildCommands(record, context);
    transfer.OpenNode(record.fieldName, record.typeName, nullptr, record.metaFlags);
    ScriptDataContext layout = LayoutContext(context, record.fieldClass);
    RunSubCommands(children, layout);
    transfer.CloseNode();
}

// Runs the child commands once, whatever the length of the array: a single "data" node gives the
// layout of each element. The three nodes close in the reverse of the order in which they opened.
void DeclareNestedClassArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    TypeTreeTransfer& transfer = TransferOf(context);
    CommandCursor children = TakeChildCommands(record, context);
    transfer.OpenNode(record.fieldName, record.elementClassName, nullptr, record.metaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "Generic Mono", nullptr, 0);
    ScriptDataContext layout = LayoutContext(context, record.elementClass);
    RunSubCommands(children, layout);
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}

// Goes straight to the element operation without loading the array, since the layout does not
// depend on its contents; the write kind's trampoline has to fetch the array first.
void TypeTreeArrayTrampoline(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    record.elementOperation(record, context);
}

// Turns the runtime type into a template argument: each case names one instantiation, and Table
// picks between DeclareField and DeclareArray. There is no default, so a compiler that checks enum
// switches can point to a type left out of the list.
template <template <T> class Table>
ScriptFieldOperation OperationFor(T type)
{
    switch (type)
    {
#define ORVANE_TYPE_TREE_CASE(Name) \
    case T::Name:                   \
        return Table<T::Name>::value;
        ORVANE_TYPE_TREE_CASE(Bool)
        ORVANE_TYPE_TREE_CASE(SByte)
        ORVANE_TYPE_TREE_CASE(Byte)
        ORVANE_TYPE_TREE_CASE(Char)
        ORVANE_TYPE_TREE_CASE(Int16)
        ORVANE_TYPE_TREE_CASE(UInt16)
        ORVANE_TYPE_TREE_CASE(Int32)
        ORVANE_TYPE_TREE_CASE(UInt32)
        ORVANE_TYPE_TREE_CASE(Int64)
        ORVANE_TYPE_TREE_CASE(UInt64)
        ORVANE_TYPE_TREE_CASE(Float)
        ORVANE_TYPE_TREE_CASE(Double)
        ORVANE_TYPE_TREE_CASE(String)
        ORVANE_TYPE_TREE_CASE(Vector2)
        ORVANE_TYPE_TREE_CASE(Vector3)
        ORVANE_TYPE_TREE_CASE(Vector4)
        ORVANE_TYPE_TREE_CASE(Rect)
        ORVANE_TYPE_TREE_CASE(Quaternion)
        ORVANE_TYPE_TREE_CASE(Matrix4x4)
        ORVANE_TYPE_TREE_CASE(Bounds)
        ORVANE_TYPE_TREE_CASE(Color)
        ORVANE_TYPE_TREE_CASE(Color32)
        ORVANE_TYPE_TREE_CASE(LayerMask)
        ORVANE_TYPE_TREE_CASE(EnumInt)
        ORVANE_TYPE_TREE_CASE(EnumByte)
        ORVANE_TYPE_TREE_CASE(AnimationCurve)
        ORVANE_TYPE_TREE_CASE(Gradient)
        ORVANE_TYPE_TREE_CASE(RectOffset)
        ORVANE_TYPE_TREE_CASE(GUIStyle)
        ORVANE_TYPE_TREE_CASE(ObjectReference)
#undef ORVANE_TYPE_TREE_CASE
    case T::None:
    case T::UnsupportedEnum:
        return nullptr;
    }
    return nullptr;
}

template <T Type>
struct FieldOperation {
    static constexpr ScriptFieldOperation value = &DeclareField<Type>;
};

template <T Type>
struct ArrayOperation {
    static constexpr ScriptFieldOperation value = &DeclareArray<Type>;
};

// These types are declared as array elements but not as single fields: a long field yields no
// operation, while long[] gives a vector of "SInt64". The list must agree with
// WriteSingleOperationFor, which has no operation for the same six types, or the tree would
// describe bytes that are not in the stream.
bool HasSingleFieldForm(T type)
{
    switch (type)
    {
    case T::Char:
    case T::Int16:
    case T::UInt16:
    case T::UInt32:
    case T::Int64:
    case T::UInt64:
        return false;
    default:
        return true;
    }
}

ScriptFieldOperation Select(const ScriptFieldRecord& record, ScriptClass* klass, int kind,
                            const CommonScriptClasses& classes, bool& hasReferences, bool forArray)
{
    const T type = ClassifyScriptFieldType(klass, kind, classes);
    if (type == T::UnsupportedEnum)
    {
        ReportUnsupportedEnumField(record);
        return nullptr;
    }
    if (!forArray && !HasSingleFieldForm(type))
        return nullptr;
    const ScriptFieldOperation operation = forArray ? OperationFor<ArrayOperation>(type) : OperationFor<FieldOperation>(type);
    // Left untouched when there is no operation, so a caller that reads it after a null result
    // must have set it beforehand.
    if (operation != nullptr)
        hasReferences = ScriptFieldTypeHasReferences(type);
    return operation;
}

// The initializers follow the member order of ScriptFieldKind. The write kind puts its
// serialization callback in the seventh place; here that place is null, as declaring a layout
// touches no object whose callbacks could run.
constexpr ScriptFieldKind kTypeTreeKind{kScriptTransferTypeTree,
                                        &SelectTypeTreeOperation,
                                        &SelectTypeTreeArrayOperation,
                                        &TypeTreeArrayTrampoline,
                                        &DeclareNestedClassArray,
                                        &DeclareNestedClass,
                                        nullptr,
                                        nullptr};
const ScriptFieldKindRegistration s_TypeTreeKind(kTypeTreeKind);

}  // namespace

ScriptFieldOperation SelectTypeTreeOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                             bool& hasReferences)
{
    return Select(record, record.fieldClass, record.typeKind, classes, hasReferences, false);
}

ScriptFieldOperation SelectTypeTreeArrayOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                                  bool& hasReferences)
{
    return Select(record, record.elementClass, record.elementKind, classes, hasReferences, true);
}

// assign drops whatever the buffer held, so one buffer can serve for name after name. A class
// named Foo gives "PPtr<$Foo>", and a null class gives "PPtr<$>".
void BuildScriptPPtrTypeName(CoreString& buffer, ScriptClass* scriptClass)
{
    buffer.assign("PPtr<$");
    buffer.append(scriptClass == nullptr ? "" : ScriptApi::ClassName(scriptClass));
    buffer.append(">");
}
