#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Whether the eight (NarrowEightAscii) or four units at in are all ASCII
// other than NUL; then their bytes are placed at out. Saturated to bytes,
// units outside 1 to 127 become 0 or a byte with its high bit set.
inline bool NarrowEightAscii(const char16_t* in, uint8_t* out)
{
    const __m128i bytes = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), _mm_setzero_si128());
    const __m128i other = _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    if ((_mm_movemask_epi8(other) & 0xFF) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    return true;
}

inline bool NarrowFourAscii(const char16_t* in, uint8_t* out)
{
    const __m128i bytes = _mm_packus_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)), _mm_setzero_si128());
    const __m128i other = _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    if ((_mm_movemask_epi8(other) & 0x0F) != 0)
        return false;
    const auto four = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    std::memcpy(out, &four, sizeof(four));
    return true;
}
#endif

// The count of units from the first on that are ASCII other than NUL, whose
// bytes are placed at out (room for units.size() bytes).
inline size_t NarrowScriptFieldAscii(std::u16string_view units, uint8_t* out)
{
    const size_t count = units.size();
    const char16_t* in = units.data();
    size_t done = 0;
#if defined(__SSE2__)
    // Eight units at a time (four for shorter texts), the last group
    // overlapping the one before; a group that holds other units leaves the
    // rest to the loop below.
    if (count >= 8) {
        for (;;) {
            const size_t first = done + 8 <= count ? done : count - 8;
            if (!NarrowEightAscii(in + first, out + first))
                break;
            done = first + 8;
            if (done == count)
                return count;
        }
    } else if (count >= 4 && NarrowFourAscii(in, out)) {
        done = 4;
        if (count == 4 || NarrowFourAscii(in + count - 4, out + count - 4))
            return count;
    }
#endif
    while (done < count && in[done] != 0 && in[done] < 0x80) {
        out[done] = static_cast<uint8_t>(in[done]);
        ++done;
    }
    return done;
}

// The serialized forms placed straight into memory, for writers that hold
// the room: the 64 bytes of a matrix held column by column (element (row,
// column) at float 4 * column + row), placed row by row ...
inline void PlaceScriptFieldMatrix(uint8_t* place, const uint8_t* columns)
{
    constexpr size_t kFloat = sizeof(float);
    constexpr size_t kColumn = 4 * kFloat;
#if defined(__SSE2__)
    // The four columns in registers, transposed by shuffles (the bits of
    // every float stay as they are).
    __m128 c0 = _mm_loadu_ps(reinterpret_cast<const float*>(columns));
    __m128 c1 = _mm_loadu_ps(reinterpret_cast<const float*>(columns + kColumn));
    __m128 c2 = _mm_loadu_ps(reinterpret_cast<const float*>(columns + 2 * kColumn));
    __m128 c3 = _mm_loadu_ps(reinterpret_cast<const float*>(columns + 3 * kColumn));
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_storeu_ps(reinterpret_cast<float*>(place), c0);
    _mm_storeu_ps(reinterpret_cast<float*>(place + kColumn), c1);
    _mm_storeu_ps(reinterpret_cast<float*>(place + 2 * kColumn), c2);
    _mm_storeu_ps(reinterpret_cast<float*>(place + 3 * kColumn), c3);
#else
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
#endif
}

// ... count one-byte values, each as a little-endian word (the byte and
// three zeros), at a 4-aligned place with room for 4 * count bytes ...
inline void PlaceScriptFieldByteWords(uint8_t* place, const uint8_t* bytes, size_t count)
{
#if defined(__SSE2__)
    if (count >= 4) {
        // Four bytes widened at a time, the last four overlapping the ones
        // before.
        const auto placeFour = [&](size_t first) {
            uint32_t four = 0;
            std::memcpy(&four, bytes + first, sizeof(four));
            const __m128i zero = _mm_setzero_si128();
            const __m128i halves = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(place + 4 * first), _mm_unpacklo_epi16(halves, zero));
        };
        for (size_t first = 0; first + 4 < count; first += 4)
            placeFour(first);
        placeFour(count - 4);
        return;
    }
#endif
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = bytes[i];
        std::memcpy(place + 4 * i, &word, sizeof(word));
    }
}

// ... and a string's units (at most kScriptFieldDirectUnits) at a 4-aligned
// place with room for ScriptFieldStringRoom(units.size()) bytes: its count,
// its text and the align's zeros. Returns the bytes the stream moves on (up
// to four zeros may lie past them). ASCII is narrowed here, other text
// encoded by EncodeScriptFieldText.
constexpr size_t ScriptFieldStringRoom(size_t units) { return 4 + 3 * units + 4; }
inline size_t PlaceScriptFieldString(uint8_t* place, std::u16string_view units)
{
    uint8_t* text = place + 4;
    size_t size = NarrowScriptFieldAscii(units, text);
    if (size < units.size() && units[size] != 0)
        size = EncodeScriptFieldText(units, text);
    const auto count = static_cast<int32_t>(size);
    std::memcpy(place, &count, sizeof(count));
    constexpr uint32_t kZeros = 0;
    std::memcpy(text + size, &kZeros, sizeof(kZeros));
    return (4 + size + 3) & ~size_t(3);
}

// The step a command of a finished write list becomes when it needs no
// command to run: sets kind, offset, size, bytes, byteOffset, elementSize
// and alignAfter of step for single fields, joined runs (one-byte fields as
// a copy of no bytes followed by them) and arrays of plain elements; false
// for every other command.
bool DescribeWriteCommand(const ScriptFieldCommand& command, ScriptFieldWriteStep& step);
