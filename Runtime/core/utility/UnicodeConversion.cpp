/*
 * Converts between UTF-8 and UTF-16 in caller-supplied memory. The two Convert functions move
 * source and target forward by whole characters, so after an early return both stand at the first
 * character not converted. The wrappers allow for the longest possible output, run leniently and
 * reduce the result to a flag and a count. For them only illegal input is a failure: a UTF-8
 * sequence cut off at the end is dropped and the text before it kept.
 */
#include "Runtime/core/utility/UnicodeConversion.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLargest = 0x10FFFF;
constexpr char16_t kHighFirst = 0xD800;
constexpr char16_t kHighLast = 0xDBFF;
constexpr char16_t kLowFirst = 0xDC00;
constexpr char16_t kLowLast = 0xDFFF;

// Trailing bytes after each lead byte: 0 for 00-BF, 1 for C0-DF, 2 for
// E0-EF, 3 for F0-F7, 4 and 5 for the old five- and six-byte forms.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    return lead < 0xFC ? 4 : 5;
}

// Whether the sequence of 1 + trailing bytes is well formed.
bool IsLegalUtf8(const uint8_t* sequence, int trailing)
{
    const uint8_t lead = sequence[0];
    // TrailingBytes gives 0 for a stray continuation byte as well, so 80 to BF is turned down
    // here.
    if (trailing == 0)
        return lead < 0x80;
    // C0 and C1 could only begin overlong forms of ASCII, and leads above F4 lie beyond U+10FFFF.
    if (trailing > 3 || lead < 0xC2 || lead > 0xF4)
        return false;
    for (int i = 1; i <= trailing; ++i)
        if (sequence[i] < 0x80 || sequence[i] > 0xBF)
            return false;
    const uint8_t second = sequence[1];
    // These leads narrow the second byte: E0 and F0 to shut out overlong forms, ED to shut out the
    // surrogates, F4 to stay within U+10FFFF.
    switch (lead) {
    case 0xE0: return second >= 0xA0;
    case 0xED: return second < 0xA0;
    case 0xF0: return second >= 0x90;
    case 0xF4: return second < 0x90;
    default: return true;
    }
}

char32_t DecodeUtf8(const uint8_t* sequence, int trailing)
{
    // Indexed by the trailing count, so the sequence must have passed IsLegalUtf8, which limits it
    // to 3. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    static constexpr uint8_t kLeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = sequence[0] & kLeadMask[trailing];
    for (int i = 1; i <= trailing; ++i)
        c = (c << 6) | (sequence[i] & 0x3F);
    return c;
}

int Utf8Length(char32_t c)
{
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    return c < 0x10000 ? 3 : 4;
}

void EncodeUtf8(char32_t c, int length, uint8_t* out)
{
    static constexpr uint8_t kLeadMark[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    // Filled from the last byte back, six bits at a time: U+20AC with length 3 writes AC, then 82,
    // and the remaining 2 becomes E2.
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = static_cast<uint8_t>(c | kLeadMark[length]);
}

// Widens ASCII while both sides have room, up to the first byte that is not
// ASCII. Sixteen bytes are widened at a time and the target advances past
// the ASCII ones only: the units written for the rest are overwritten by the
// conversion that follows.
void WidenAscii(const uint8_t*& source, const uint8_t* sourceEnd, char16_t*& target, char16_t* targetEnd)
{
    constexpr ptrdiff_t kBlock = 16;
    // A full block is read and stored even if only part of it is ASCII, so both sides need room
    // for sixteen; shorter rests are left to the caller's loop.
    while (sourceEnd - source >= kBlock && targetEnd - target >= kBlock) {
#if defined(__SSE2__)
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i zero = _mm_setzero_si128();
        // Pairing each byte with a zero byte makes it a 16-bit unit of the same value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 8), _mm_unpackhi_epi8(bytes, zero));
        // One bit a byte: set where the byte is not ASCII.
        const auto high = static_cast<uint32_t>(_mm_movemask_epi8(bytes));
        // Zero is handled apart because __builtin_ctz is undefined for it. If byte 3 is the first
        // non-ASCII one, bit 3 is the lowest set and three units are kept.
        const ptrdiff_t ascii = high == 0 ? kBlock : __builtin_ctz(high);
#else
        constexpr uint64_t kHighBits = 0x8080808080808080ull;
        for (ptrdiff_t i = 0; i < kBlock; ++i)
            target[i] = source[i];
        uint64_t words[2];
        std::memcpy(words, source, sizeof words);
        // Only the top bit of each byte is kept: a first non-ASCII byte at index 2 sets bit 23,
        // and 23 / 8 = 2.
        const uint64_t first = words[0] & kHighBits;
        const uint64_t second = words[1] & kHighBits;
        // Little-endian: the lowest set bit marks the first byte that is not ASCII.
        const ptrdiff_t ascii = first != 0    ? __builtin_ctzll(first) / 8
                                : second != 0 ? 8 + __builtin_ctzll(second) / 8
                                              : kBlock;
#endif
        source += ascii;
        target += ascii;
        if (ascii < kBlock)
            return;
    }
}

}  // namespace

ConversionResult ConvertUtf8ToUtf16(const uint8_t*& source, const uint8_t* sourceEnd, char16_t*& target,
                                    char16_t* targetEnd, bool lenient)
{
    while (source < sourceEnd) {
        WidenAscii(source, sourceEnd, target, targetEnd);
        // The widening may have used up the input, and *source must not be read then.
        if (source == sourceEnd)
            break;
        if (*source < 0x80) {
            if (target == targetEnd)
                return ConversionResult::kTargetExhausted;
            *target++ = *source++;
            continue;
        }
        // Two-byte characters, the common ones past ASCII, decode directly.
        if (*source >= 0xC2 && *source <= 0xDF && sourceEnd - source >= 2 && (source[1] & 0xC0) == 0x80) {
            // Leads from C2 up cannot be overlong, so no further check is needed and one unit is
            // enough: C3 A9 gives 0xC0 | 0x29 = 0xE9.
            if (target == targetEnd)
                return ConversionResult::kTargetExhausted;
            *target++ = static_cast<char16_t>(((source[0] & 0x1F) << 6) | (source[1] & 0x3F));
            source += 2;
            continue;
        }
        const int trailing = TrailingBytes(*source);
        // Must come before IsLegalUtf8, which reads all the trailing bytes. A sequence cut short
        // by the end is therefore reported as exhausted, even if its bytes are also ill formed.
        if (trailing >= sourceEnd - source)
            return ConversionResult::kSourceExhausted;
        // Lenient mode does not relax this check.
        if (!IsLegalUtf8(source, trailing))
            return ConversionResult::kSourceIllegal;
        char32_t c = DecodeUtf8(source, trailing);
        if (c > kLargest) {
            if (!lenient)
                return ConversionResult::kSourceIllegal;
            c = kReplacement;
        }
        const int units = c > 0xFFFF ? 2 : 1;
        // Checked before writing, so a surrogate pair is never split at the end of the target.
        if (targetEnd - target < units)
            return ConversionResult::kTargetExhausted;
        if (units == 1) {
            *target++ = static_cast<char16_t>(c);
        } else {
            // U+1F600 leaves 0xF600, whose upper part 0x3D gives D83D and whose low ten bits 0x200
            // give DE00.
            c -= 0x10000;
            *target++ = static_cast<char16_t>(kHighFirst + (c >> 10));
            *target++ = static_cast<char16_t>(kLowFirst + (c & 0x3FF));
        }
        source += trailing + 1;
    }
    return ConversionResult::kComplete;
}

ConversionResult ConvertUtf16ToUtf8(const char16_t*& source, const char16_t* sourceEnd, uint8_t*& target,
                                    uint8_t* targetEnd, bool lenient)
{
    while (source < sourceEnd) {
        char32_t c = *source;
        int units = 1;
        if (c >= kHighFirst && c <= kHighLast && sourceEnd - source >= 2 && source[1] >= kLowFirst &&
            source[1] <= kLowLast) {
            // The reverse of the split above: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - kHighFirst) << 10) + (source[1] - kLowFirst);
            units = 2;
        } else if (c >= kHighFirst && c <= kLowLast && !lenient) {
            return ConversionResult::kSourceIllegal;
        }
        // In lenient mode an unpaired surrogate gets here as it is and takes three bytes: D800
        // becomes ED A0 80.
        const int length = Utf8Length(c);
        if (targetEnd - target < length)
            return ConversionResult::kTargetExhausted;
        EncodeUtf8(c, length, target);
        target += length;
        source += units;
    }
    return ConversionResult::kComplete;
}

bool Utf8ToUtf16(const char* utf8, size_t byteCount, char16_t* units, size_t& unitCount)
{
    const auto* source = reinterpret_cast<const uint8_t*>(utf8);
    char16_t* target = units;
    // No sequence gives more units than it has bytes, so room for byteCount units, which the
    // caller must provide, is enough.
    const ConversionResult result = ConvertUtf8ToUtf16(source, source + byteCount, target, units + byteCount, true);
    // The count is 0 on illegal input, although units before the bad byte may already have been
    // written.
    unitCount = result == ConversionResult::kSourceIllegal ? 0 : static_cast<size_t>(target - units);
    return result != ConversionResult::kSourceIllegal;
}

bool Utf8StringToUtf16(std::string_view utf8, std::vector<char16_t>& units)
{
    units.resize(utf8.size());
    size_t count = 0;
    const bool converted = Utf8ToUtf16(utf8.data(), utf8.size(), units.data(), count);
    // Cuts the worst-case size down to what was written; after illegal input the vector is empty.
    units.resize(count);
    return converted;
}

bool Utf16ToUtf8(const char16_t* units, size_t unitCount, char* bytes, size_t& byteCount)
{
    const char16_t* source = units;
    auto* begin = reinterpret_cast<uint8_t*>(bytes);
    uint8_t* target = begin;
    // One unit needs at most 3 bytes and a pair needs 4 for its two units, so the caller must
    // provide 3 * unitCount bytes.
    const ConversionResult result = ConvertUtf16ToUtf8(source, units + unitCount, target, begin + 3 * unitCount, true);
    byteCount = result == ConversionResult::kSourceIllegal ? 0 : static_cast<size_t>(target - begin);
    return result != ConversionResult::kSourceIllegal;
}
