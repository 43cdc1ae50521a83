#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The serialized forms placed straight into memory, for writers that hold
// the room: the 64 bytes of a matrix held column by column (element (row,
// column) at float 4 * column + row), placed row by row ...
inline void PlaceScriptFieldMatrix(uint8_t* place, const uint8_t* columns)
{
    constexpr size_t kFloat = sizeof(float);
    constexpr size_t kColumn = 4 * kFloat;
    for (size_t row = 0; row < 4; ++row) {
        // The row's elements lie a column apart; gathered in registers and
        // placed with one store.
        const uint8_t* first = columns + row * kFloat;
        float values[4];
        std::memcpy(&values[0], first, kFloat);
        std::memcpy(&values[1], first + kColumn, kFloat);
        std::memcpy(&values[2], first + 2 * kColumn, kFloat);
        std::memcpy(&values[3], first + 3 * kColumn, kFloat);
        std::memcpy(place + row * kColumn, values, sizeof(values));
    }
}

// ... and a string of units (at most kScriptFieldDirectUnits) at a 4-aligned
// place with room for 4 + 3 * units.size() + 3 bytes: its count, its text
// and the align's zeros. Returns the bytes the stream moves on (the last of
// the three zeros may lie past them). ASCII is copied here, other text
// encoded by EncodeScriptFieldText.
inline size_t PlaceScriptFieldString(uint8_t* place, std::u16string_view units)
{
    uint8_t* text = place + 4;
    size_t size = 0;
    while (size < units.size() && units[size] != 0 && units[size] < 0x80) {
        text[size] = static_cast<uint8_t>(units[size]);
        ++size;
    }
    if (size < units.size() && units[size] != 0)
        size = EncodeScriptFieldText(units, text);
    const auto count = static_cast<int32_t>(size);
    std::memcpy(place, &count, sizeof(count));
    constexpr uint8_t kZeros[3] = {};
    std::memcpy(text + size, kZeros, sizeof(kZeros));
    return (4 + size + 3) & ~size_t(3);
}

// The step a command of a finished write list becomes when it needs no
// command to run: sets kind, offset, size, elementSize and alignAfter of
// step for single fields, joined runs and arrays of plain elements; false
// for every other command.
bool DescribeWriteCommand(const ScriptFieldCommand& command, ScriptFieldWriteStep& step);
