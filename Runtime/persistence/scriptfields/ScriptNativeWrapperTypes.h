#pragma once

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/curves/Gradient.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/persistence/scriptfields/ScratchString.h"
#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"

class ScriptClass;
class ScriptObject;
class ScriptString;

// The script classes AnimationCurve, Gradient, RectOffset and GUIStyle each
// wrap one native value: an object of such a class holds, right after its
// 16-byte header, the pointer to its native value, which the class's default
// constructor allocates. An object whose pointer is null reads as the
// default value and takes no copy.

constexpr int kSpecialScriptNativeOffset = 16;

// The native value a special script object wraps; null for a null object.
void* SpecialScriptObjectNative(ScriptObject* object);

// The script string's UTF-8 text up to its first NUL becomes the native text;
// a null or empty script string clears it.
void AssignScriptStringToNative(ScratchString& native, ScriptString* script);
void AssignScriptStringToNative(CoreString& native, ScriptString* script);

// Looks up "InternalOnAfterDeserialize" in the object's class and its bases
// and invokes it without arguments (an exception is logged); nothing happens
// for a null object or a class without the method.
void InvokeInternalOnAfterDeserialize(ScriptObject* scriptGUIStyle);

// Script object to native value: a null object gives the default value.
void CopyScriptAnimationCurveToNative(ScriptObject* script, AnimationCurve& native);
void CopyScriptGradientToNative(ScriptObject* script, Gradient& native);
void CopyScriptRectOffsetToNative(ScriptObject* script, RectOffset& native);
void CopyScriptGUIStyleToNative(ScriptObject* script, GUIStyle& native);

// Native value into the script object. A null object is replaced first by a
// new object of klass with its default constructor run; returns the object
// copied into (the caller decides whether to store a new one).
ScriptObject* CopyNativeAnimationCurveToScript(const AnimationCurve& native, ScriptObject* script, ScriptClass* klass);
ScriptObject* CopyNativeGradientToScript(const Gradient& native, ScriptObject* script, ScriptClass* klass);
ScriptObject* CopyNativeRectOffsetToScript(const RectOffset& native, ScriptObject* script, ScriptClass* klass);
ScriptObject* CopyNativeGUIStyleToScript(const GUIStyle& native, ScriptObject* script, ScriptClass* klass);

// Single-field operations of the special types, one per transfer kind.
//   read:  the native value is read, copied into the field's object (created
//          and constructed when null) and that object stored into the field;
//          a GUIStyle then gets InternalOnAfterDeserialize.
//   write: the field's object (the default value when null; nothing is
//          stored) is copied out and written.
//   remap: the object (created when null) is copied out and back and stored;
//          RectOffset pushes non-zero field meta flags around it; GUIStyle
//          visits its nine references (the eight state backgrounds in state
//          order, then the font) under the field's meta flags between the
//          copies, then gets InternalOnAfterDeserialize.
// The type-tree operations are in ScriptFieldTypeTree.h.
void ReadScriptAnimationCurveField(const ScriptFieldRecord& record, ScriptDataContext& context);
void ReadScriptGradientField(const ScriptFieldRecord& record, ScriptDataContext& context);
void ReadScriptRectOffsetField(const ScriptFieldRecord& record, ScriptDataContext& context);
void ReadScriptGUIStyleField(const ScriptFieldRecord& record, ScriptDataContext& context);
void WriteScriptAnimationCurveField(const ScriptFieldRecord& record, ScriptDataContext& context);
void WriteScriptGradientField(const ScriptFieldRecord& record, ScriptDataContext& context);
void WriteScriptRectOffsetField(const ScriptFieldRecord& record, ScriptDataContext& context);
void WriteScriptGUIStyleField(const ScriptFieldRecord& record, ScriptDataContext& context);
void RemapScriptAnimationCurveField(const ScriptFieldRecord& record, ScriptDataContext& context);
void RemapScriptGradientField(const ScriptFieldRecord& record, ScriptDataContext& context);
void RemapScriptRectOffsetField(const ScriptFieldRecord& record, ScriptDataContext& context);
void RemapScriptGUIStyleField(const ScriptFieldRecord& record, ScriptDataContext& context);
