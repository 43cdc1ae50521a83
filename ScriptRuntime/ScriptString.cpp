/*
 * Converts text between UTF-8, single-byte text and the UTF-16 units that script strings hold.
 * Building a string from UTF-8 runs the decoder twice over the same bytes, once to count units and
 * once to fill a string made at exactly that length. Going back, the units are encoded into a
 * temporary buffer sized for the worst case and then copied out. Runs of ASCII take a quick path
 * through vector or whole-word steps, with byte loops for what is left. The functions share no
 * state beyond the runtime they ask for new strings.
 */
#include "ScriptRuntime/ScriptString.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/core/memory/LabelledAllocation.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace {

// Takes the place of one rejected byte, not of a whole bad sequence, so three stray bytes give
// three of these units.
constexpr char16_t kReplacement = 0xFFFD;

// Continuation bytes have 10 as their top two bits, so 0x80 to 0xBF pass; their low six bits carry
// the payload.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the run of ASCII bytes (below 0x80) that starts bytes[0..count).
size_t AsciiRunLength(const unsigned char* bytes, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16)
    {
        // The mask has one bit per byte, taken from the byte's top bit, so the lowest set bit
        // marks the first non-ASCII byte: a mask of 0b1000 ends the run at i + 3.
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
        if (high != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    }
#endif
    // After the 16-byte loop fewer than 16 bytes are left, so this runs at most once; without SSE2
    // it carries the whole run.
    for (; i + 8 <= count; i += 8)
    {
        // Copying through memcpy reads the word from any address without breaking alignment or
        // aliasing rules.
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof(word));
        // The first high byte shows as the lowest set bit: at byte 2 that is bit 23, and 23 / 8
        // gives 2.
        if (const uint64_t high = word & 0x8080808080808080u; high != 0)
            return i + static_cast<size_t>(__builtin_ctzll(high) / 8);  // little-endian byte order
    }
    while (i < count && bytes[i] < 0x80)
        ++i;
    return i;
}

// One UTF-16 unit per ASCII byte.
void WidenAscii(const unsigned char* bytes, size_t count, char16_t* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16)
    {
        // Interleaving with zero bytes puts each byte in the low half of a 16-bit unit, so 0x41
        // becomes 0x0041.
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
    // Fewer than 16 bytes are left, so one step of eight is enough. The load reads just eight
    // bytes and stays inside the input.
    if (i + 8 <= count)
    {
        const __m128i chunk = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        i += 8;
    }
#endif
    for (; i < count; ++i)
        out[i] = static_cast<char16_t>(bytes[i]);
}

// Decodes UTF-8 into UTF-16 units (out may be null to count them). A byte
// that does not start a well-formed sequence becomes U+FFFD.
size_t DecodeUtf8(const unsigned char* bytes, size_t count, char16_t* out)
{
    size_t units = 0;
    // Units are counted even when nothing is stored, so the counting pass and the writing pass
    // give the same total for the same bytes.
    auto emit = [&](char16_t unit) {
        if (out != nullptr)
            out[units] = unit;
        ++units;
    };
    for (size_t i = 0; i < count;)
    {
        const unsigned char lead = bytes[i];
        // The lead byte is itself ASCII, so the run found here is at least one byte long and the
        // loop moves on.
        if (lead < 0x80)
        {
            // A run of ASCII: one unit a byte.
            const size_t run = AsciiRunLength(bytes + i, count - i);
            if (out != nullptr)
                WidenAscii(bytes + i, run, out + units);
            units += run;
            i += run;
            continue;
        }
        uint32_t code = 0;
        size_t length = 0;
        uint32_t minimum = 0;
        // 0xC0 and 0xC1 could start nothing but overlong forms, and 0xF5 and above lie past
        // U+10FFFF. Like stray continuation bytes they match no branch, keep length 0 and are
        // rejected below.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            code = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            code = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            code = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        }
        // The length is checked against the end first, so the loop below does not read past a
        // sequence cut short by the end of the input.
        bool valid = length != 0 && i + length <= count;
        // Each continuation byte appends six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        for (size_t k = 1; valid && k < length; ++k)
        {
            valid = IsContinuation(bytes[i + k]);
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // The minimum turns away overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate
        // values pass, so the three bytes EncodeUtf8 writes for an unpaired surrogate decode back
        // to that same unit.
        if (!valid || code < minimum || code > 0x10FFFF)
        {
            emit(kReplacement);
            // Just one byte is skipped, so the bytes after a bad lead are looked at again: E2 41
            // gives the replacement and then the letter A.
            ++i;
            continue;
        }
        // Code points past 0xFFFF take a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
        // 0x3D give D83D and whose low ten bits 0x200 give DE00.
        if (code >= 0x10000)
        {
            code -= 0x10000;
            emit(static_cast<char16_t>(0xD800 + (code >> 10)));
            emit(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
            emit(static_cast<char16_t>(code));
        i += length;
    }
    return units;
}

// Encodes UTF-16 units as UTF-8; an unpaired surrogate is encoded as the
// three-byte sequence of its own value. Writes at most 4 bytes per unit.
size_t EncodeUtf8(const char16_t* units, size_t count, unsigned char* out)
{
    size_t written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t code = units[i];
        // The next unit is read only when there is one. A high surrogate at the end, or one not
        // followed by a low surrogate, falls through to the three-byte form.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            // The low half has been used up, so it must not be encoded again as a unit of its own.
            ++i;
        }
        if (code < 0x80)
            out[written++] = static_cast<unsigned char>(code);
        else if (code < 0x800)
        {
            out[written++] = static_cast<unsigned char>(0xC0 | (code >> 6));
            out[written++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out[written++] = static_cast<unsigned char>(0xE0 | (code >> 12));
            out[written++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
        else
        {
            out[written++] = static_cast<unsigned char>(0xF0 | (code >> 18));
            out[written++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
    }
    return written;
}

}  // namespace

size_t ScriptString::EncodeUtf8(const char16_t* units, size_t count, unsigned char* out)
{
    // The leading :: picks the free function above; the plain name would find this member and call
    // itself without end.
    return ::EncodeUtf8(units, count, out);
}

#if defined(__SSE2__)
namespace {

// The eight units of the eight bytes at `from`, stored at `to`.
void WidenEight(const char* from, char16_t* to)
{
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
}

// The four units of the four bytes at `from`, stored at `to`.
void WidenFour(const char* from, char16_t* to)
{
    int32_t word;
    std::memcpy(&word, from, sizeof word);
    const __m128i units = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
    // Stores eight bytes, exactly the four units, so nothing past the caller's range is written.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), units);
}

}  // namespace
#endif

// Past the whole steps, the last step is taken again ending at the last
// byte (its units written twice alike): short texts take no byte loop.
void ScriptString::WidenLatin1(const char* bytes, size_t count, char16_t* units)
{
    size_t i = 0;
#if defined(__SSE2__)
    if (count >= 8)
    {
        for (; i + 16 <= count; i += 16)
        {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i + 8), _mm_unpackhi_epi8(chunk, _mm_setzero_si128()));
        }
        for (; i + 8 <= count; i += 8)
            WidenEight(bytes + i, units + i);
        // With 13 bytes the loop above covers 0 to 7 and this step covers 5 to 12. It needs at
        // least eight bytes in all, or it would start before the buffer.
        if (i < count)
            WidenEight(bytes + count - 8, units + count - 8);
        return;
    }
    // Four to seven bytes take two overlapping steps: for six bytes, 0 to 3 and then 2 to 5.
    if (count >= 4)
    {
        WidenFour(bytes, units);
        WidenFour(bytes + count - 4, units + count - 4);
        return;
    }
#endif
    // The cast to an unsigned byte matters where char is signed: 0xE9 would otherwise widen to
    // 0xFFE9 instead of 0x00E9.
    for (; i < count; ++i)
        units[i] = static_cast<uint8_t>(bytes[i]);
}

ScriptString* ScriptString::NewUtf16(const char16_t* units, int32_t length)
{
    return ScriptRuntime::Get().NewString(units, length);
}

ScriptString* ScriptString::NewUtf8(const char* bytes, size_t byteCount)
{
    const auto* input = reinterpret_cast<const unsigned char*>(bytes);
    const size_t units = bytes == nullptr ? 0 : DecodeUtf8(input, byteCount, nullptr);
    // Checked before the cast to int32_t below, which therefore cannot overflow; longer text gives
    // null.
    if (units > 0x3FFFFFF0u)
        return nullptr;
    // Made at its final length, then decoded into in place.
    ScriptString* string = ScriptRuntime::Get().NewString(nullptr, static_cast<int32_t>(units));
    // The second pass reads the same bytes as the first, so it writes exactly the number of units
    // the string was made for.
    if (string != nullptr && units > 0)
        DecodeUtf8(input, byteCount, string->Chars());
    return string;
}

ScriptString* ScriptString::NewUtf8(const char* text) { return NewUtf8(text, text == nullptr ? 0 : std::strlen(text)); }

std::string ScriptString::ToUtf8(const ScriptString* string)
{
    if (string == nullptr || string->Length() <= 0)
        return std::string();
    const size_t count = static_cast<size_t>(string->Length());
    // Four bytes a unit covers the worst case: a lone unit takes at most three, and a surrogate
    // pair takes four for its two units.
    auto* buffer = static_cast<unsigned char*>(ORVANE_MALLOC(MemoryLabel::TempAlloc, 4 * count));
    const size_t written = EncodeUtf8(string->Chars(), count, buffer);
    // The length is passed explicitly, so zero units inside the string survive and the buffer
    // needs no terminator.
    std::string result(reinterpret_cast<const char*>(buffer), written);
    ORVANE_FREE(MemoryLabel::TempAlloc, buffer);
    return result;
}
