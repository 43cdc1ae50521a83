#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Conversion between UTF-8 byte strings and UTF-16 code-unit strings, for
// text that crosses between the engine's UTF-8 strings and UTF-16 buffers.
//
// The two converters stop at the first character they cannot take and leave
// both cursors after the last character converted. UTF-8 input is strict:
// overlong forms, encoded surrogates, code points past U+10FFFF and the old
// five- and six-byte forms are illegal. Lenient only changes what the strict
// rules would refuse and can still encode: a lone surrogate in UTF-16 input
// is encoded as it stands.
enum class ConversionResult : int32_t {
    // The whole source was converted.
    kComplete = 0,
    // The source ends inside a multi-byte sequence (UTF-8 input only).
    kSourceExhausted = 1,
    // The target is full; the character that did not fit is not consumed.
    kTargetExhausted = 2,
    // The source holds an illegal sequence; conversion stops before it.
    kSourceIllegal = 3,
};

ConversionResult ConvertUtf8ToUtf16(const uint8_t*& source, const uint8_t* sourceEnd, char16_t*& target,
                                    char16_t* targetEnd, bool lenient);
ConversionResult ConvertUtf16ToUtf8(const char16_t*& source, const char16_t* sourceEnd, uint8_t*& target,
                                    uint8_t* targetEnd, bool lenient);

// Lenient conversion of `byteCount` bytes into `units`, which holds at least
// `byteCount` code units. False, with a count of 0, on an illegal sequence;
// otherwise true with the count of units written (a sequence cut off at the
// end is left out).
bool Utf8ToUtf16(const char* utf8, size_t byteCount, char16_t* units, size_t& unitCount);
// The same into an array sized to the result.
bool Utf8StringToUtf16(std::string_view utf8, std::vector<char16_t>& units);
// Lenient conversion of `unitCount` units into `bytes`, which holds at least
// three bytes a unit. False, with a count of 0, on an illegal sequence;
// otherwise true with the count of bytes written.
bool Utf16ToUtf8(const char16_t* units, size_t unitCount, char* bytes, size_t& byteCount);
