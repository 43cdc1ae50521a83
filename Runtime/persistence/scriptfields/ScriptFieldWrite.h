#pragma once

#include <cstddef>
#include <string_view>

#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"

// The write kind of script-field serialization: what each serialized script
// field puts into a BinaryWriteTransfer. The kind registers itself with the
// command machinery (ScriptFieldSerializer.h); its lists are built once per
// class and run by TransferScriptFields.
//
// Single fields, in the serialized layout of their type:
//   bool, byte, sbyte, enum over byte   1 byte, then align to 4
//   int, enum over int, float           4 bytes
//   double                              8 bytes
//   string                              int32 byte count, the UTF-8 bytes up to
//                                       the first NUL (null: count 0), align
//   Vector2/3/4, Quaternion, Rect,      their floats in member order
//   Bounds (centre, extent)
//   Matrix4x4                           16 floats row by row (e00, e01, ... e33)
//   Color                               floats r, g, b, a
//   Color32, LayerMask                  one 32-bit word
//   engine-object references            the reference of the wrapper's
//                                       instance id (null: 0)
//   AnimationCurve, Gradient,           the special-type commands
//   RectOffset, GUIStyle
// Single char, short, ushort, uint, long and ulong fields get no operation.
//
// Arrays and Lists: the count, then the elements in their array-stream form
// (ScriptArrayStream.h); arrays of 1- and 2-byte elements are followed by an
// align. A null array or a List without items writes the count 0. Nothing is
// stored back into the fields.
//
// Arrays of serializable classes: the count, then each element's fields; a
// null element is replaced by a new constructed object that stays in the
// array. A null nested class field likewise gets a new object that stays in
// the field (the common nested-class command does that).

// A finished write list joins the commands of fields that lie back to back
// and are written as their bytes (numbers, enums, the float structs, Color)
// into one copy, and runs of one-byte fields into one command; List commands
// note where the List keeps its items and count. The bytes stay the same.

// A finished write list is also compiled into a write plan
// (ScriptFieldWritePlan.h), which TransferScriptFields runs in its place.

class CacheWriteCursor;
class ScriptString;
struct CommonScriptClasses;

// The operation of a single field, or null for none; hasReferences is set
// for engine-object references and GUIStyle. An enumeration over another
// type than int or byte logs the unsupported-enum error and gives none.
ScriptFieldOperation SelectWriteOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                          bool& hasReferences);
// The same rule for the element type of an array or List field (the record's
// element class and kind): the array operation of the element type.
ScriptFieldOperation SelectWriteArrayOperation(const ScriptFieldRecord& record, const CommonScriptClasses& classes,
                                               bool& hasReferences);

// The operation of every array or List command: takes the field's array
// (an empty one in place of none) and runs the record's element operation on
// it.
void WriteArrayTrampoline(const ScriptFieldRecord& record, ScriptDataContext& context);

// Element operation of an array of serializable classes; the childCount
// commands behind the array command describe one element.
void WriteNestedClassArray(const ScriptFieldRecord& record, ScriptDataContext& context);

// ---- Serialized forms shared by the commands and the write plan ----

// count one-byte values, each followed by an align to 4.
void WriteScriptFieldBytes(CacheWriteCursor& cursor, const uint8_t* bytes, size_t count);
// A Matrix4x4 held column by column, written row by row.
void WriteScriptFieldMatrix(CacheWriteCursor& cursor, const uint8_t* columns);
// A string's byte count and UTF-8 text up to the first NUL, then an align;
// null writes the count 0.
void WriteScriptFieldString(CacheWriteCursor& cursor, ScriptString* string);
// Strings of up to this many UTF-16 units are encoded straight from them.
constexpr size_t kScriptFieldDirectUnits = 256;
// The UTF-8 bytes of the units up to the first NUL, at out (room for three
// bytes a unit); returns their count.
size_t EncodeScriptFieldText(std::u16string_view units, unsigned char* out);

// The step a command of a finished write list becomes when it needs no
// command to run: sets kind, offset, size, elementSize and alignAfter of
// step for single fields, joined runs and arrays of plain elements; false
// for every other command.
bool DescribeWriteCommand(const ScriptFieldCommand& command, ScriptFieldWriteStep& step);
