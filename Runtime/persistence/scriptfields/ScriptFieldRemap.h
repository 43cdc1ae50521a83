#pragma once

#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"
#include "Runtime/persistence/scriptfields/TempVector.h"

class ReferenceRemapTransfer;
struct GUIStyle;
struct CommonScriptClasses;

// The reference-remap kind of script-field serialization: visits every
// engine-object reference held in a script object's serialized fields with a
// ReferenceRemapTransfer. Each instance id goes, with the transfer's current
// meta flags, through the transfer's GenerateIDFunctor; when the transfer
// writes back, the id it returns replaces the reference. The kind's key is
// references-only, so its lists hold commands only for fields that can hold
// references (engine-object references, GUIStyles, arrays of them, and the
// nested classes and arrays of classes that contain such fields), plus the
// serialization callbacks.
//
// Every operation leaves the transfer's meta-flag stack as it found it.

// The selectors test a type in the order every kind follows. References and
// GUIStyle set hasReferences; plain values, strings and the value structs get
// NoOpRemapOperation (dropped by the references-only key). An enumeration
// over another type than int or byte logs the unsupported-enum error and
// gives none.
ScriptFieldOperation SelectRemapOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                          bool& hasReferences);
ScriptFieldOperation SelectRemapArrayOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                               bool& hasReferences);

// Does nothing: the operation of fields that hold no reference.
void NoOpRemapOperation(const ScriptFieldRecord& record, ScriptDataContext& context);

// One mapping: with metaFlags not 0 they are pushed around it; the functor
// maps (id, current meta flags); with write-back id becomes the mapped id.
// An id of 0 is mapped like any other.
void RemapInstanceID(ReferenceRemapTransfer& transfer, InstanceID& id, int32_t metaFlags);

// A single engine-object reference field: the wrapper's instance id is mapped
// and the field re-assigned with the wrapper of the (possibly new) id, also
// without write-back; an id that resolves to no object, or to an object
// whose wrapper the field's type cannot hold, leaves null.
void RemapObjectReference(const ScriptFieldRecord& record, ScriptDataContext& context);

// The nine references of a native style, under metaFlags (pushed when not 0):
// the backgrounds of "m_Normal", "m_Hover", "m_Active", "m_Focused",
// "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused", then "m_Font".
// Each is mapped (ids of 0 too) and, with write-back, replaced.
void RemapGUIStyleReferences(ReferenceRemapTransfer& transfer, GUIStyle& style, int32_t metaFlags);
// The same for every style of a vector, in index order, under one push.
void RemapGUIStyleArray(ReferenceRemapTransfer& transfer, TempVector<GUIStyle>& styles, int32_t metaFlags);

// The operation of every array or List command: runs the record's element
// operation on the field's array (an empty one in place of none); with
// write-back the array is stored into the field, so a field without an array
// (or a List field without a List) holds an empty one after the pass.
void RemapArrayTrampoline(const ScriptFieldRecord& record, ScriptDataContext& context);

// Element operation of arrays of engine-object references: every element is
// mapped in index order under the record's meta flags, then every slot is
// re-assigned with the wrapper of its id.
void RemapObjectReferenceArray(const ScriptFieldRecord& record, ScriptDataContext& context);

// Element operation of arrays of serializable classes: under the record's
// meta flags, each element in index order (a null class element replaced by a
// new constructed object stored into the array) runs the childCount commands
// behind the array command.
void RemapNestedClassArray(const ScriptFieldRecord& record, ScriptDataContext& context);

// The header of a nested class field: locates the nested data (a null class
// field gets a new constructed object stored into it) and runs its child
// commands under the record's meta flags.
void RemapNestedClassCommand(const ScriptFieldRecord& record, ScriptDataContext& context);

// Runs the commands of a sub-cursor on a context with metaFlags (when not 0)
// pushed on the transfer around the whole run.
void RunSubCommandsWithFlags(ReferenceRemapTransfer& transfer, CommandCursor& subCursor, ScriptDataContext& subContext,
                             int32_t metaFlags);
