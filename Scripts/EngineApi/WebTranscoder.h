#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ScriptRuntime/Encoding.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// Escaping of bytes and texts for URLs and URL-encoded form bodies: a space
// becomes '+', control bytes, bytes above 0x7E and the reserved characters
// "%+&=#?" become '%' and two upper-case hex digits;
// unescaping turns them back, a '+' into a space, and a pair that is no hex
// number into '?'.
class WebTranscoder {
public:
    // The encoding's bytes of the text, escaped, as an ASCII text.
    static ScriptString* UrlEncode(ScriptString* text, System::Text::Encoding* encoding);
    static Array<uint8_t>* UrlEncode(Array<uint8_t>* bytes);
    // The text's ASCII bytes unescaped and decoded with the encoding; a null
    // encoding raises "System"."NullReferenceException".
    static ScriptString* UrlDecode(ScriptString* text, System::Text::Encoding* encoding);

    // The loops behind them, over script arrays.
    static Array<uint8_t>* EscapeBytes(Array<uint8_t>* input, uint8_t escape, uint8_t space,
                                       Array<uint8_t>* forbidden, Array<uint8_t>* table);
    static Array<uint8_t>* UnescapeBytes(Array<uint8_t>* input, uint8_t escape, uint8_t space);
    // table[b >> 4], table[b & 15].
    static Array<uint8_t>* ByteToHexPair(uint8_t b, Array<uint8_t>* table);
    // The byte of the two hex digits at offset and offset + 1; 63 ('?') when
    // either is no hex digit (a control byte below 16 counts as its value).
    static uint8_t HexPairToByte(Array<uint8_t>* bytes, int32_t offset);
    static bool ByteArrayContains(Array<uint8_t>* array, uint8_t b);

    // The URL form of the loops for engine code, appending to `out`.
    static void AppendUrlEscaped(std::span<const uint8_t> input, std::vector<uint8_t>& out);
    // The URL form writing at `out`, which has room for 3 bytes an input
    // byte and 16 more; returns the end of what it wrote.
    static uint8_t* WriteUrlEscaped(std::span<const uint8_t> input, uint8_t* out);
    // The URL form of the text's UTF-8 bytes (as ScriptString::EncodeUtf8
    // makes them), encoded and escaped in one pass at `out`, which has room
    // for 9 bytes a unit and 16 more; returns the end of what it wrote.
    static uint8_t* WriteUrlEscaped(std::u16string_view text, uint8_t* out);
    // The URL-encoded form body of the fields (names[i] = values[i], none
    // null): each name as WriteUrlEscaped writes its text, the value
    // separator, the value's bytes escaped, the fields joined by the pair
    // separator; at `out`, which has room for 9 bytes a name unit, 3 a value
    // byte, 2 a field and 16 more. Returns the end of what it wrote.
    static uint8_t* WriteUrlFormFields(ScriptString* const* names, Array<uint8_t>* const* values, size_t count,
                                       uint8_t pairSeparator, uint8_t valueSeparator, uint8_t* out);
    static void AppendUrlUnescaped(std::span<const uint8_t> input, std::vector<uint8_t>& out);
};

}  // namespace OrvaneEngine
