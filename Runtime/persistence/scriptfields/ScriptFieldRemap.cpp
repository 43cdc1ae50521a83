/*
 * Sends the instance ids held in script fields through a ReferenceRemapTransfer and puts the
 * wrappers of the resulting ids back into the fields. The selectors classify a field's type and
 * give the list builder an operation for it; the operations then run from the finished command
 * list. Array commands enter through the trampoline, which hands the element operation a shared
 * ScriptArrayValue through the context. Nested classes take their child commands off the running
 * cursor and run them as a list of their own. Meta flags sit on a stack in the transfer, so scope
 * guards push and pop them in pairs around each mapping or group of mappings.
 */
#include "Runtime/persistence/scriptfields/ScriptFieldRemap.h"

#include <cstring>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/scriptfields/ArrayElementIterator.h"
#include "Runtime/persistence/scriptfields/ScriptArrayConversion.h"
#include "Runtime/persistence/scriptfields/ScriptArrayView.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

// The transfer pointer carries no type, so the cast relies on the key: TransferScriptFields runs
// the lists of the remap key with a ReferenceRemapTransfer.
ReferenceRemapTransfer& RemapTransferOf(const ScriptDataContext& context)
{
    return *static_cast<ReferenceRemapTransfer*>(context.transfer);
}

// Pushes meta flags that are not 0 for the lifetime of the guard.
class ScopedMetaFlags {
public:
    // m_Pushed keeps the decision made here, so the destructor pops exactly when the constructor
    // pushed, on an early return as well.
    ScopedMetaFlags(ReferenceRemapTransfer& transfer, int32_t flags) : m_Transfer(transfer), m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Transfer.PushMetaFlags(flags);
    }
    ~ScopedMetaFlags()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlags();
    }
    // A copy would pop a second time for the same push and unbalance the stack.
    ScopedMetaFlags(const ScopedMetaFlags&) = delete;
    ScopedMetaFlags& operator=(const ScopedMetaFlags&) = delete;

private:
    ReferenceRemapTransfer& m_Transfer;
    bool m_Pushed;
};

// The mapping itself, under the flags already current.
void MapUnderCurrentFlags(ReferenceRemapTransfer& transfer, InstanceID& id)
{
    GenerateIDFunctor* functor = transfer.GetGenerateIDFunctor();
    // Without a functor the id maps to itself. With one, the call is made even when nothing is
    // written back, so the functor still sees each reference.
    const InstanceID mapped = functor == nullptr ? id : functor->GenerateInstanceID(id, transfer.GetMetaFlags());
    if (transfer.IsWriteBack())
        id = mapped;
}

// A style's references in visiting order, under the flags already current.
void MapStyleUnderCurrentFlags(ReferenceRemapTransfer& transfer, GUIStyle& style)
{
    for (GUIStyleState& state : style.states)
        MapUnderCurrentFlags(transfer, state.background);
    MapUnderCurrentFlags(transfer, style.font);
}

// The wrapper of an id for a slot typed klass; null when the id resolves to
// no object or to one whose wrapper the slot cannot hold.
ScriptObject* WrapperForSlot(InstanceID id, ScriptClass* klass, uint32_t transferOptions)
{
    ScriptObject* wrapper = InstanceIDToScriptObject(id, transferOptions);
    // A new id can name an object of another class than the old one did, so the wrapper is tested
    // against the slot's class before it is stored. A null klass skips the test.
    if (wrapper != nullptr && klass != nullptr && !ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(wrapper), klass))
        return nullptr;
    return wrapper;
}

// Element operation of GUIStyle arrays: the styles are copied out, their
// references visited under the field's flags and copied back into the same
// elements, then every element gets "InternalOnAfterDeserialize".
void RemapGUIStyleArrayField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ReferenceRemapTransfer& transfer = RemapTransferOf(context);
    ScriptArrayValue& value = *context.arrayValue;
    TempVector<GUIStyle> styles;
    CopyScriptArrayToNative(styles, value);
    RemapGUIStyleArray(transfer, styles, record.metaFlags);
    CopyNativeToScriptArray(value, styles, record.elementClass);
    // Array and count are read from value after the copy back, so the loop covers the array as
    // that copy left it.
    for (int32_t index = 0; index < value.count; ++index)
        InvokeInternalOnAfterDeserialize(static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(value.array, index)));
}

// "OnAfterDeserialize" runs only when the pass writes mapped ids back.
void RunAfterDeserializeWhenWritingBack(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    // "OnBeforeSerialize" has no such condition: its command uses RunSerializationCallback
    // directly.
    if (RemapTransferOf(context).IsWriteBack())
        RunSerializationCallback(record, context);
}

// Null and NoOpRemapOperation mean different things to the builder. After null it still tries the
// type as a nested class or an array of classes; the no-op ends the search, and as hasReferences
// is false the field gets no command.
ScriptFieldOperation OperationFor(ScriptFieldValueType type, bool isArray)
{
    using T = ScriptFieldValueType;
    switch (type) {
    case T::None:
    case T::UnsupportedEnum:
        return nullptr;
    case T::ObjectReference:
        return isArray ? &RemapObjectReferenceArray : &RemapObjectReference;
    case T::GUIStyle:
        return isArray ? &RemapGUIStyleArrayField : &RemapScriptGUIStyleField;
    case T::AnimationCurve:
        return isArray ? &NoOpRemapOperation : &RemapScriptAnimationCurveField;
    case T::Gradient:
        return isArray ? &NoOpRemapOperation : &RemapScriptGradientField;
    case T::RectOffset:
        return isArray ? &NoOpRemapOperation : &RemapScriptRectOffsetField;
    default:
        // Plain values, strings, value structs and enums (and arrays of the
        // special types without references): the references-only key drops
        // them.
        return &NoOpRemapOperation;
    }
}

ScriptFieldOperation SelectWith(ScriptClass* klass, int typeKind, bool isArray, const ScriptFieldRecord& record,
                                const CommonScriptClasses& classes, bool& hasReferences)
{
    return OperationFor(ClassifyFieldForSelection(klass, typeKind, record, classes, hasReferences), isArray);
}

// The initialisers are positional, so they must stay in the member order of ScriptFieldKind.
// Registration stores the address of a kind and not a copy, so this object has to live as long as
// lists are built.
constexpr ScriptFieldKind kRemapKind{kScriptTransferRemap,
                                     &SelectRemapOperation,
                                     &SelectRemapArrayOperation,
                                     &RemapArrayTrampoline,
                                     &RemapNestedClassArray,
                                     &RemapNestedClassCommand,
                                     &RunSerializationCallback,
                                     &RunAfterDeserializeWhenWritingBack};
const ScriptFieldKindRegistration s_RemapKind(kRemapKind);

}  // namespace

ScriptFieldOperation SelectRemapOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                          bool& hasReferences)
{
    return SelectWith(record.fieldClass, record.typeKind, false, record, classes, hasReferences);
}

ScriptFieldOperation SelectRemapArrayOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                               bool& hasReferences)
{
    // The builder must have set elementClass and elementKind to the array's element beforehand;
    // FillScriptFieldRecord alone leaves them describing the field's own type.
    return SelectWith(record.elementClass, record.elementKind, true, record, classes, hasReferences);
}

void NoOpRemapOperation(const ScriptFieldRecord&, ScriptDataContext&) {}

void RemapInstanceID(ReferenceRemapTransfer& transfer, InstanceID& id, int32_t metaFlags)
{
    ScopedMetaFlags flags(transfer, metaFlags);
    MapUnderCurrentFlags(transfer, id);
}

void RemapGUIStyleReferences(ReferenceRemapTransfer& transfer, GUIStyle& style, int32_t metaFlags)
{
    ScopedMetaFlags flags(transfer, metaFlags);
    MapStyleUnderCurrentFlags(transfer, style);
}

void RemapGUIStyleArray(ReferenceRemapTransfer& transfer, TempVector<GUIStyle>& styles, int32_t metaFlags)
{
    ScopedMetaFlags flags(transfer, metaFlags);
    for (GUIStyle& style : styles)
        MapStyleUnderCurrentFlags(transfer, style);
}

void RemapObjectReference(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ReferenceRemapTransfer& transfer = RemapTransferOf(context);
    uint8_t* address = ScriptFieldAddress(record, context);
    ScriptObject* wrapper = nullptr;
    std::memcpy(&wrapper, address, sizeof(wrapper));
    InstanceID id = ScriptApi::WrapperInstanceID(wrapper);
    RemapInstanceID(transfer, id, record.metaFlags);
    // The wrapper is looked up after the mapping. If the functor turns 120 into 340, the field
    // ends with the wrapper of 340 under write-back and with that of 120 otherwise.
    wrapper = WrapperForSlot(id, record.fieldClass, transfer.GetOptions());
    std::memcpy(address, &wrapper, sizeof(wrapper));
}

void RemapArrayTrampoline(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    const ScriptArrayView view(context, record.field);
    ScriptArrayValue value = view.GetArray();
    // A count of -1 marks a field without an array. The element operation then works on a new
    // array of length 0; if that allocation fails the count stays -1 and the store at the end is
    // skipped.
    if (value.count == -1) {
        ScriptClass* elementClass = record.elementClass;
        value.array = ScriptApi::NewArray(elementClass, ScriptApi::ClassArrayElementSize(elementClass), 0);
        value.count = value.array == nullptr ? -1 : 0;
    }
    // The copy keeps arrayValue out of the caller's context. The cursor pointer is shared with it,
    // so an element operation that takes child commands still advances the list being run.
    ScriptDataContext arrayContext = context;
    arrayContext.arrayValue = &value;
    record.elementOperation(record, arrayContext);
    if (RemapTransferOf(context).IsWriteBack() && value.count != -1)
        view.SetArray(value);
}

void RemapObjectReferenceArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ReferenceRemapTransfer& transfer = RemapTransferOf(context);
    TempVector<PPtr<Object>> references;
    CopyScriptArrayToNative(references, *context.arrayValue);
    {
        ScopedMetaFlags flags(transfer, record.metaFlags);
        for (PPtr<Object>& reference : references) {
            InstanceID id = reference.GetInstanceID();
            MapUnderCurrentFlags(transfer, id);
            // Without write-back id still holds the old value here, so this assignment changes
            // nothing.
            reference.SetInstanceID(id);
        }
    }
    CopyNativeToScriptArray(*context.arrayValue, references, record.elementClass, transfer.GetOptions());
}

void RemapNestedClassArray(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ReferenceRemapTransfer& transfer = RemapTransferOf(context);
    // The children are taken even for an empty array; otherwise the outer loop would go on to run
    // the element's commands on the object that holds the array.
    const CommandCursor children = TakeChildCommands(record, context);
    const ScriptArrayValue& value = *context.arrayValue;
    ArrayElementIterator elements(value.array, value.count, record.elementClass, children, context);
    ScopedMetaFlags flags(transfer, record.metaFlags);
    for (int index = 0; index < elements.Count(); ++index) {
        ScriptDataContext& element = elements.MoveTo(index);
        // The flags are 0 because the guard above already pushed the record's flags for the whole
        // array. The run rewinds the element's cursor, so each element starts at the first child
        // command.
        RunSubCommandsWithFlags(transfer, *element.cursor, element, 0);
    }
}

void RemapNestedClassCommand(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    // This comes before the null test, so that the child commands are skipped even when there is
    // no nested object to run them on.
    CommandCursor children = TakeChildCommands(record, context);
    ScriptDataContext nested = LocateNestedData(context, record);
    if (nested.base == nullptr)
        return;
    RunSubCommandsWithFlags(RemapTransferOf(context), children, nested, record.metaFlags);
}

void RunSubCommandsWithFlags(ReferenceRemapTransfer& transfer, CommandCursor& subCursor, ScriptDataContext& subContext,
                             int32_t metaFlags)
{
    // The guard lasts until the sub-list has finished, so flags pushed by the commands inside it
    // come on top of these.
    ScopedMetaFlags flags(transfer, metaFlags);
    RunSubCommands(subCursor, subContext);
}
