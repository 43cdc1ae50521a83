#pragma once

#include "Runtime/persistence/scriptfields/ScratchString.h"
#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"

class BinaryReadTransfer;
struct CommonScriptClasses;

// The read kind of script-field serialization: what each serialized script
// field takes from a BinaryReadTransfer, stored straight into the script
// object (or inline value body) at the field's address. The kind registers
// itself with the command machinery (ScriptFieldSerializer.h).
//
// Single fields, in the serialized layout of their type:
//   bool, byte, sbyte, enum over byte   1 byte, then align to 4 (a bool
//                                       stores 1 for any non-zero byte)
//   int, enum over int, float           4 bytes
//   double                              8 bytes
//   string                              int32 byte count and the bytes, align;
//                                       a new script string of the text up to
//                                       the first NUL
//   Vector2/3/4, Quaternion, Rect,      their floats, one at a time
//   Bounds, Color
//   Matrix4x4                           16 floats row by row, each into its
//                                       column-major place
//   Color32, LayerMask                  one 32-bit word
//   engine-object references            a persistent reference; the wrapper
//                                       of its instance id, null for 0, for
//                                       an id that resolves to nothing and
//                                       for an object of another class
//
// Arrays and Lists: the count and the elements in their array-stream form
// (ScriptArrayStream.h), converted into the field's array; an array whose
// length equals the count is refilled in place, any other (and a missing
// one, also for count 0) is replaced by a new array stored into the field. A
// missing List becomes a new List whose size is the count. Arrays of 1- and
// 2-byte elements are followed by an align.
//
// Arrays of serializable classes: the count, then each element's fields; a
// null class element is replaced by a new constructed object.
//
// Damaged data: past the end everything reads as zero (strings and arrays as
// empty) after one corruption report; a negative count, or one the data left
// cannot hold, is refused before anything is allocated the same way.

// The operation of a single field, or null for none; hasReferences is set
// for engine-object references and GUIStyle. An enumeration over another
// type than int or byte logs the unsupported-enum error and gives none.
ScriptFieldOperation SelectReadOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                         bool& hasReferences);
// The same rule for the element type of an array or List field (the record's
// element class and kind).
ScriptFieldOperation SelectReadArrayOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                              bool& hasReferences);

// The operation of every array or List command: runs the record's element
// operation on the field's array and stores the result into the field.
void ReadArrayTrampoline(const ScriptFieldRecord& record, ScriptDataContext& context);

// Element operation of an array of serializable classes; the childCount
// commands behind the array command describe one element.
void ReadNestedClassArray(const ScriptFieldRecord& record, ScriptDataContext& context);

// An int32 byte count, then that many bytes, into text. A refused count (see
// above) and a count met while a resource image is selected give "".
void ReadLengthPrefixedString(BinaryReadTransfer& transfer, ScratchString& text);
