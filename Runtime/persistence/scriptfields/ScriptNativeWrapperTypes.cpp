/*
 * Moves the four wrapped value types between script objects and the transfers that read, write or
 * remap a field. Each field operation runs one of three templates: reading fills a native local
 * and copies it into the field's object, writing copies the object out and serializes the local,
 * and remapping copies out, runs a visitor and copies back. The templates receive the typed copy
 * functions as arguments, and those end in CopyToNative or CopyToScript, which reach the wrapped
 * value through SpecialScriptObjectNative. Operations that use context.transfer cast it unchecked,
 * so each must run with the transfer kind it is written for.
 */
#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"

#include <cstring>
#include <string>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldRemap.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"

namespace {

template <class Native>
Native* NativeOf(ScriptObject* script)
{
    // The cast from void* checks nothing: the caller must name the Native type that the object's
    // class really wraps.
    return static_cast<Native*>(SpecialScriptObjectNative(script));
}

template <class Native>
void CopyToNative(ScriptObject* script, Native& native)
{
    // Null here means either a null object or an object whose pointer is null; both overwrite
    // native with a default value, so nothing it held before survives.
    if (const Native* wrapped = NativeOf<Native>(script))
        native = *wrapped;
    else
        native = Native();
}

template <class Native>
ScriptObject* CopyToScript(const Native& native, ScriptObject* script, ScriptClass* klass)
{
    // The constructor has to run, because it allocates the native value that the copy below
    // assigns into.
    if (script == nullptr)
        script = NewConstructedScriptObject(klass);
    // Assigns into the existing native value instead of replacing the pointer, so the object keeps
    // the allocation it already has. With a null pointer the copy is skipped.
    if (Native* wrapped = NativeOf<Native>(script))
        *wrapped = native;
    // This may be a different object from the one passed in, so a caller that drops the result
    // loses a newly created object.
    return script;
}

ScriptObject** FieldSlot(const ScriptFieldRecord& record, const ScriptDataContext& context)
{
    // Gives the address of the reference and not the object itself, so that callers can store a
    // new object into the field.
    return reinterpret_cast<ScriptObject**>(ScriptFieldAddress(record, context));
}

template <class Native, class CopyBack>
void ReadSpecialField(const ScriptFieldRecord& record, ScriptDataContext& context, CopyBack copyBack)
{
    auto& transfer = *static_cast<BinaryReadTransfer*>(context.transfer);
    Native native;
    // The whole value is taken from the stream before the object is looked at, so even an object
    // that takes no copy leaves the stream just past this value.
    native.TransferRead(transfer);
    ScriptObject** slot = FieldSlot(record, context);
    *slot = copyBack(native, *slot, record.fieldClass);
}

template <class Native, class CopyOut>
void WriteSpecialField(const ScriptFieldRecord& record, ScriptDataContext& context, CopyOut copyOut)
{
    auto& transfer = *static_cast<BinaryWriteTransfer*>(context.transfer);
    Native native;
    // A null field still writes a complete default value, which keeps the stream in step with the
    // read side. The slot itself is left null.
    copyOut(*FieldSlot(record, context), native);
    native.TransferWrite(transfer);
}

// Copies the field's object (created when null) out and back; visit runs on
// the native copy in between.
template <class Native, class CopyOut, class CopyBack, class Visit>
ScriptObject* RoundTripSpecialField(const ScriptFieldRecord& record, ScriptDataContext& context, CopyOut copyOut,
                                    CopyBack copyBack, Visit visit)
{
    ScriptObject** slot = FieldSlot(record, context);
    // Filling the slot before copying out means the visitor sees what the class's constructor set
    // up, not a plain Native().
    if (*slot == nullptr)
        *slot = NewConstructedScriptObject(record.fieldClass);
    Native native;
    copyOut(*slot, native);
    // The visitor changes only the local copy; the script object sees the result once copyBack has
    // run.
    visit(native);
    *slot = copyBack(native, *slot, record.fieldClass);
    return *slot;
}

}  // namespace

void* SpecialScriptObjectNative(ScriptObject* object)
{
    if (object == nullptr)
        return nullptr;
    void* native = nullptr;
    // With 8-byte pointers this takes bytes 16 to 23 of the object. Copying the bytes avoids
    // reading the object's memory through an unrelated pointer type.
    std::memcpy(&native, reinterpret_cast<const uint8_t*>(object) + kSpecialScriptNativeOffset, sizeof(native));
    return native;
}

void AssignScriptStringToNative(ScratchString& native, ScriptString* script)
{
    // The local keeps the UTF-8 bytes alive until assign has finished with the pointer from
    // c_str().
    const std::string text = ScriptStringToUtf8(script);
    native.assign(text.c_str());  // up to the first NUL
}

void AssignScriptStringToNative(CoreString& native, ScriptString* script)
{
    const std::string text = ScriptStringToUtf8(script);
    // Passing a plain char pointer drops the known length: the characters a, b, NUL, c, d make a
    // text of size 5, but native receives only "ab".
    native.assign(text.c_str());
}

void InvokeInternalOnAfterDeserialize(ScriptObject* scriptGUIStyle)
{
    if (scriptGUIStyle == nullptr)
        return;
    // The search starts at the object's own class, not the field's declared class, so an object of
    // a derived class gets the method found from there.
    ScriptMethod* method =
        ScriptApi::FindMethod(ScriptApi::ObjectClass(scriptGUIStyle), "InternalOnAfterDeserialize", 0, 0);
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.target = scriptGUIStyle;
    invocation.Invoke();
}

// Native is deduced from the second parameter. These plain functions have one fixed signature
// each, so their addresses can be handed to the field templates.
void CopyScriptAnimationCurveToNative(ScriptObject* script, AnimationCurve& native) { CopyToNative(script, native); }
void CopyScriptGradientToNative(ScriptObject* script, Gradient& native) { CopyToNative(script, native); }
void CopyScriptRectOffsetToNative(ScriptObject* script, RectOffset& native) { CopyToNative(script, native); }
void CopyScriptGUIStyleToNative(ScriptObject* script, GUIStyle& native) { CopyToNative(script, native); }

ScriptObject* CopyNativeAnimationCurveToScript(const AnimationCurve& native, ScriptObject* script, ScriptClass* klass)
{
    return CopyToScript(native, script, klass);
}

ScriptObject* CopyNativeGradientToScript(const Gradient& native, ScriptObject* script, ScriptClass* klass)
{
    return CopyToScript(native, script, klass);
}

ScriptObject* CopyNativeRectOffsetToScript(const RectOffset& native, ScriptObject* script, ScriptClass* klass)
{
    return CopyToScript(native, script, klass);
}

ScriptObject* CopyNativeGUIStyleToScript(const GUIStyle& native, ScriptObject* script, ScriptClass* klass)
{
    return CopyToScript(native, script, klass);
}

// ---- Read ----

void ReadScriptAnimationCurveField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ReadSpecialField<AnimationCurve>(record, context, &CopyNativeAnimationCurveToScript);
}

void ReadScriptGradientField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ReadSpecialField<Gradient>(record, context, &CopyNativeGradientToScript);
}

void ReadScriptRectOffsetField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ReadSpecialField<RectOffset>(record, context, &CopyNativeRectOffsetToScript);
}

void ReadScriptGUIStyleField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    ReadSpecialField<GUIStyle>(record, context, &CopyNativeGUIStyleToScript);
    // The slot is read again here because the read may have just stored a new object in it.
    InvokeInternalOnAfterDeserialize(*FieldSlot(record, context));
}

// ---- Write ----

void WriteScriptAnimationCurveField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    WriteSpecialField<AnimationCurve>(record, context, &CopyScriptAnimationCurveToNative);
}

void WriteScriptGradientField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    WriteSpecialField<Gradient>(record, context, &CopyScriptGradientToNative);
}

void WriteScriptRectOffsetField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    WriteSpecialField<RectOffset>(record, context, &CopyScriptRectOffsetToNative);
}

void WriteScriptGUIStyleField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    WriteSpecialField<GUIStyle>(record, context, &CopyScriptGUIStyleToNative);
}

// ---- Reference remap ----

void RemapScriptAnimationCurveField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    // The visitor is empty, so no reference is remapped; a null field still ends up holding a
    // constructed object.
    RoundTripSpecialField<AnimationCurve>(record, context, &CopyScriptAnimationCurveToNative,
                                          &CopyNativeAnimationCurveToScript, [](AnimationCurve&) {});
}

void RemapScriptGradientField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    RoundTripSpecialField<Gradient>(record, context, &CopyScriptGradientToNative, &CopyNativeGradientToScript,
                                    [](Gradient&) {});
}

void RemapScriptRectOffsetField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    auto& transfer = *static_cast<ReferenceRemapTransfer*>(context.transfer);
    // Zero flags push nothing. The pop below tests the same unchanged record, so pushes and pops
    // stay balanced.
    if (record.metaFlags != 0)
        transfer.PushMetaFlags(record.metaFlags);
    RoundTripSpecialField<RectOffset>(record, context, &CopyScriptRectOffsetToNative, &CopyNativeRectOffsetToScript,
                                      [](RectOffset&) {});
    if (record.metaFlags != 0)
        transfer.PopMetaFlags();
}

void RemapScriptGUIStyleField(const ScriptFieldRecord& record, ScriptDataContext& context)
{
    auto& transfer = *static_cast<ReferenceRemapTransfer*>(context.transfer);
    // The field's flags go to the visitor as an argument here, instead of being pushed around the
    // round trip.
    ScriptObject* style = RoundTripSpecialField<GUIStyle>(
        record, context, &CopyScriptGUIStyleToNative, &CopyNativeGUIStyleToScript,
        [&](GUIStyle& native) { RemapGUIStyleReferences(transfer, native, record.metaFlags); });
    // Must follow the copy back, so that the method runs on an object that already holds the
    // remapped references.
    InvokeInternalOnAfterDeserialize(style);
}
