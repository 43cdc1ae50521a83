/*
 * Compares, converts and formats text with small helpers that use plain ASCII ranges, so case
 * folding, hexadecimal decoding and ParseFloatPrefix do not depend on the locale. Formatting goes
 * through FormatV, which measures the text before writing it; FormatInt gets there by way of
 * PrintfToString. C string arguments are read without a null check, so callers must pass real
 * texts.
 */
#include "Runtime/core/utility/StringUtility.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int SignedDifference(char a, char b)
{
    // The casts fix the order whether or not plain char is signed: byte 0xC3 counts as -61 and
    // sorts before 'a' (97).
    return static_cast<int>(static_cast<signed char>(a)) - static_cast<int>(static_cast<signed char>(b));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr char kHexDigits[] = "0123456789abcdef";
}  // namespace

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr shortens itself to the text's length, so a text shorter than the prefix compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

int CompareIgnoreCaseAscii(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const char ca = FoldAscii(*a);
        const char cb = FoldAscii(*b);
        // Equal characters that are NUL end both texts at once. A text that is a prefix of the
        // other sorts first: "ab" against "abc" gives 0 - 99 = -99.
        if (ca != cb || ca == '\0')
            return SignedDifference(ca, cb);
    }
}

int CompareCString(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (*a != *b || *a == '\0')
            return SignedDifference(*a, *b);
    }
}

int64_t ParseInt(const char* text) { return std::strtoll(text, nullptr, 10); }

CoreString ToLowerAscii(const CoreString& text)
{
    CoreString lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

CoreString FormatInt(int32_t value) { return PrintfToString("%i", value); }

float ParseFloatPrefix(const char* text, size_t* outLength)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');

    double value = 0.0;
    for (; IsDigit(*p); ++p)
        value = value * 10.0 + (*p - '0');

    if (*p == '.') {
        ++p;
        // For "-1.5x" the value is 1 + 5 * 0.1, the length used is 4 and the result is -1.5.
        double weight = 0.1;
        for (; IsDigit(*p); ++p, weight *= 0.1)
            value += (*p - '0') * weight;
    }

    // A text with no sign, digit or point gives length 0 and value 0, so the length tells it from
    // a real "0".
    if (outLength != nullptr)
        *outLength = static_cast<size_t>(p - text);
    return static_cast<float>(negative ? -value : value);
}

CoreString PrintfToString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CoreString result = FormatV(format, args);
    va_end(args);
    return result;
}

CoreString FormatV(const char* format, va_list args)
{
    va_list measureArgs;
    // vsnprintf uses up the list it is given, so the measuring and writing passes each need their
    // own copy.
    va_copy(measureArgs, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    // A negative count is a formatting error; it gives an empty text, as an empty result does.
    if (needed <= 0)
        return CoreString();

    const size_t length = static_cast<size_t>(needed) < kMaxFormattedLength ? static_cast<size_t>(needed)
                                                                            : kMaxFormattedLength;
    CoreString result(length, '\0');
    va_list writeArgs;
    va_copy(writeArgs, args);
    // The size includes the terminating NUL, which falls on the string's own terminator. A text of
    // 12000 characters is cut to 10239 here.
    std::vsnprintf(result.data(), length + 1, format, writeArgs);
    va_end(writeArgs);
    return result;
}

CoreString ConcatCStrings(const char* a, const char* b)
{
    CoreString result(a);
    result += b;
    return result;
}

CoreString AppendCString(const CoreString& text, const char* b)
{
    CoreString result(text);
    result += b;
    return result;
}

bool HexToBytes(std::string_view hex, size_t byteCount, void* out)
{
    if (hex.size() % 2 != 0 || hex.size() / 2 < byteCount)
        return false;
    // All digits are checked before the first write, so a failure leaves the output untouched.
    // Characters past 2 * byteCount are not looked at.
    for (size_t i = 0; i < byteCount * 2; ++i)
        if (HexDigitValue(hex[i]) < 0)
            return false;

    unsigned char* bytes = static_cast<unsigned char*>(out);
    // The first digit is the high half: "3f" gives 3 * 16 + 15 = 63.
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<unsigned char>(HexDigitValue(hex[2 * i]) * 16 + HexDigitValue(hex[2 * i + 1]));
    return true;
}

void BytesToHex(const void* bytes, size_t count, char* out)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = kHexDigits[in[i] >> 4];
        out[2 * i + 1] = kHexDigits[in[i] & 0xf];
    }
}

CoreString BytesToHexString(const void* bytes, size_t count)
{
    CoreString result(count * 2, '\0');
    BytesToHex(bytes, count, result.data());
    return result;
}
