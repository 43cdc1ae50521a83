#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/core/utility/CoreString.h"

// Text comparison, conversion and formatting helpers shared by the engine.

// True when `text` begins with the bytes of `prefix`.
bool StartsWith(std::string_view text, std::string_view prefix);

// Byte comparison of two NUL-terminated texts with A-Z folded to a-z. Returns
// the difference of the first differing folded characters, taken as signed
// characters; 0 when equal.
int CompareIgnoreCaseAscii(const char* a, const char* b);

// Byte comparison of two NUL-terminated texts: the difference of the first
// differing characters, taken as signed characters; 0 when equal.
int CompareCString(const char* a, const char* b);

// Decimal text to integer: leading blanks and a sign are accepted, conversion
// stops at the first non-digit.
int64_t ParseInt(const char* text);

// Decimal text of a 32-bit integer.
CoreString FormatInt(int32_t value);

// Reads an optional "+" or "-", decimal digits, then optionally "." and more
// digits; no exponent. `outLength` (may be null) receives the number of
// characters used; a "." without digits after it counts.
float ParseFloatPrefix(const char* text, size_t* outLength);

// printf-style formatting into a text, cut at kMaxFormattedLength characters.
constexpr size_t kMaxFormattedLength = 10239;
CoreString PrintfToString(const char* format, ...) __attribute__((format(printf, 1, 2)));
CoreString FormatV(const char* format, va_list args);

CoreString ConcatCStrings(const char* a, const char* b);
CoreString AppendCString(const CoreString& text, const char* b);

// The text with A-Z turned to a-z; other bytes are kept.
CoreString ToLowerAscii(const CoreString& text);

// Decodes pairs of hexadecimal digits (either case) into `byteCount` bytes.
// Returns false, writing nothing, when `hex` has an odd length, holds fewer
// than 2 * byteCount characters, or a character to decode is no hex digit.
bool HexToBytes(std::string_view hex, size_t byteCount, void* out);

// Lower-case hexadecimal, two digits per byte: writes exactly 2 * count
// characters to `out` (no terminating NUL).
void BytesToHex(const void* bytes, size_t count, char* out);
CoreString BytesToHexString(const void* bytes, size_t count);
