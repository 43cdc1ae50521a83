#include "Scripts/EngineApi/WebTranscoder.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/WWW.h"

namespace OrvaneEngine {

namespace {

constexpr uint8_t kUrlEscape = '%';
constexpr uint8_t kUrlSpace = '+';
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kInvalidHexPair = 63;
// The reserved characters that are always escaped: those that would end or
// split a field of a form body or a query, and the escape and space bytes
// themselves, so that every escaped text unescapes to itself.
constexpr char kUrlForbiddenBytes[] = "%+&=#?";

constexpr char kUrlHexDigits[] = "0123456789ABCDEF";

// The URL form's tables, made at compile time from the texts above (ASCII
// texts, which the ASCII encoding gives back byte for byte).
struct UrlTables {
    // Per byte value: whether the URL form escapes it.
    std::array<bool, 256> escaped{};
    // Per byte value: what the URL form writes for it (up to three bytes,
    // first byte lowest) and, in the top byte, how many.
    std::array<uint32_t, 256> written{};

    constexpr UrlTables()
    {
        for (int b = 0; b < 256; ++b)
            escaped[static_cast<size_t>(b)] = b != kSpace && (b < 0x20 || b > 0x7E);
        for (char b : std::string_view(kUrlForbiddenBytes))
            escaped[static_cast<uint8_t>(b)] = true;
        for (uint32_t b = 0; b < 256; ++b) {
            if (b == kSpace)
                written[b] = kUrlSpace | 1u << 24;
            else if (escaped[b])
                written[b] = kUrlEscape | uint32_t(uint8_t(kUrlHexDigits[b >> 4])) << 8 |
                             uint32_t(uint8_t(kUrlHexDigits[b & 15])) << 16 | 3u << 24;
            else
                written[b] = b | 1u << 24;
        }
    }
};

constexpr UrlTables kUrlTables;

std::span<const uint8_t> BytesOf(Array<uint8_t>* array)
{
    return array == nullptr ? std::span<const uint8_t>() : std::span<const uint8_t>(array->Elements(), array->Length());
}

Array<uint8_t>* NewByteArray(const std::vector<uint8_t>& bytes)
{
    Array<uint8_t>* array = Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(array->Elements(), bytes.data(), bytes.size());
    return array;
}

Array<uint8_t>* CheckedBytes(Array<uint8_t>* array) { return ScriptApi::CheckNotNull(array); }

uint8_t HexPair(const uint8_t* digits)
{
    uint32_t result = 0;
    for (int i = 0; i < 2; ++i) {
        uint32_t n = digits[i];
        if (n >= 0x30 && n <= 0x39)
            n -= 48;
        else if (n >= 0x41 && n <= 0x4B)
            n -= 55;
        else if (n >= 0x61 && n <= 0x66)
            n -= 87;
        if (n > 15)
            return kInvalidHexPair;
        result = (result * 16 + n) & 0xFF;
    }
    return static_cast<uint8_t>(result);
}

template <class IsEscaped>
void Escape(std::span<const uint8_t> input, uint8_t escape, uint8_t space, const uint8_t* table, IsEscaped isEscaped,
            std::vector<uint8_t>& out)
{
    out.reserve(out.size() + input.size() * 2);
    for (uint8_t b : input) {
        if (b == kSpace) {
            out.push_back(space);
        } else if (isEscaped(b)) {
            const uint8_t pair[3] = {escape, table[b >> 4], table[b & 15]};
            out.insert(out.end(), pair, pair + 3);
        } else {
            out.push_back(b);
        }
    }
}

void Unescape(std::span<const uint8_t> input, uint8_t escape, uint8_t space, std::vector<uint8_t>& out)
{
    out.reserve(out.size() + input.size());
    const size_t length = input.size();
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = input[i];
        if (b == space) {
            out.push_back(kSpace);
        } else if (b == escape && i + 2 < length) {
            out.push_back(HexPair(&input[i + 1]));
            i += 2;
        } else {
            out.push_back(b);
        }
    }
}

}  // namespace

namespace {

// Writes what the URL form makes of one byte from the table: up to three
// bytes, stored as four (the output has room past its end for that).
inline uint8_t* WriteEscapedByte(uint8_t b, uint8_t* out)
{
    const uint32_t code = kUrlTables.written[b];
    std::memcpy(out, &code, sizeof(code));
    return out + (code >> 24);
}

// The UTF-8 of the unit at text[i] (with the next when they are a
// surrogate pair), escaped; moves i past what it wrote.
inline uint8_t* WriteEscapedUnit(std::u16string_view text, size_t& i, uint8_t* out)
{
    const char16_t unit = text[i];
    if (unit < 0x80)
        return WriteEscapedByte(static_cast<uint8_t>(text[i++]), out);
    const bool pair =
        unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    uint8_t utf8[4];
    const size_t bytes = ScriptString::EncodeUtf8(&text[i], pair ? 2 : 1, utf8);
    i += pair ? 2 : 1;
    for (size_t b = 0; b < bytes; ++b)
        out = WriteEscapedByte(utf8[b], out);
    return out;
}

#if defined(__SSE2__)
// Stores up to 16 bytes with their spaces made '+' (0x20 + 11); answers the
// lanes of the bytes the URL form escapes, a bit a lane. One more than each
// byte is below 0x21 as a signed byte for the bytes below 0x20, 0x7F and
// those from 0x80 on; of the forbidden set, '=' and '?' differ in one bit,
// '#' and '+' in another, so one compare finds each pair.
[[gnu::always_inline]] inline uint32_t StoreLanes(__m128i bytes, uint8_t* out)
{
    static_assert(std::string_view(kUrlForbiddenBytes) == "%+&=#?", "the lanes test each forbidden byte");
    static_assert(('=' | 0x02) == '?' && ('#' | 0x08) == '+', "the pairs differ in one bit");
    const auto is = [](__m128i lanes, char b) { return _mm_cmpeq_epi8(lanes, _mm_set1_epi8(b)); };
    const __m128i spaces = is(bytes, static_cast<char>(kSpace));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi8(bytes, _mm_and_si128(spaces, _mm_set1_epi8(kUrlSpace - kSpace))));
    const __m128i outside = _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(1)), _mm_set1_epi8(0x21));
    const __m128i equalsOrQuestion = is(_mm_or_si128(bytes, _mm_set1_epi8(0x02)), '?');
    const __m128i hashOrPlus = is(_mm_or_si128(bytes, _mm_set1_epi8(0x08)), '+');
    const __m128i percentOrAmpersand = _mm_or_si128(is(bytes, '%'), is(bytes, '&'));
    const __m128i escaped =
        _mm_or_si128(_mm_or_si128(outside, equalsOrQuestion), _mm_or_si128(hashOrPlus, percentOrAmpersand));
    return static_cast<uint32_t>(_mm_movemask_epi8(escaped));
}
#endif

// The byte loop, inline in each writer.
[[gnu::always_inline]] inline uint8_t* EscapeBytesAt(const uint8_t* in, const uint8_t* const end, uint8_t* out)
{
    static_assert(std::endian::native == std::endian::little, "the table's bytes are stored lowest first");
#if defined(__SSE2__)
    // Sixteen bytes at a time: the run that needs no escape is stored at
    // once, and the escaped bytes that follow it are written from the table.
    // A step with nothing escaped moves on by its whole width, so the next
    // load waits for no result of this one.
    while (end - in >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const uint32_t escaped = StoreLanes(bytes, out);
        if (escaped == 0) {
            in += 16;
            out += 16;
            continue;
        }
        const int run = std::countr_zero(escaped);
        in += run;
        out += run;
        do
            out = WriteEscapedByte(*in++, out);
        while (in < end && kUrlTables.escaped[*in]);
    }
#endif
    // The last bytes (all of them without vector lanes), one at a time.
    while (in < end)
        out = WriteEscapedByte(*in++, out);
    return out;
}

// The unit loop, inline in each writer.
[[gnu::always_inline]] inline uint8_t* EscapeUnitsAt(std::u16string_view text, uint8_t* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Eight units at a time, packed into bytes (a unit from 0x80 on packs
    // into a byte from 0x80 on, which counts as escaped): the run of ASCII
    // units that needs no escape is stored at once, the unit after it is
    // written as its escaped UTF-8.
    while (text.size() - i >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const uint32_t escaped = StoreLanes(_mm_packus_epi16(units, units), out) & 0xFF;
        if (escaped == 0) {
            i += 8;
            out += 8;
            continue;
        }
        const int run = std::countr_zero(escaped);
        i += static_cast<size_t>(run);
        out = WriteEscapedUnit(text, i, out + run);
    }
#endif
    while (i < text.size())
        out = WriteEscapedUnit(text, i, out);
    return out;
}

}  // namespace

uint8_t* WebTranscoder::WriteUrlEscaped(std::span<const uint8_t> input, uint8_t* out)
{
    return EscapeBytesAt(input.data(), input.data() + input.size(), out);
}

uint8_t* WebTranscoder::WriteUrlEscaped(std::u16string_view text, uint8_t* out)
{
    return EscapeUnitsAt(text, out);
}

uint8_t* WebTranscoder::WriteUrlFormFields(ScriptString* const* names, Array<uint8_t>* const* values, size_t count,
                                           uint8_t pairSeparator, uint8_t valueSeparator, uint8_t* out)
{
    // One loop over the fields, the escape loops inline in it: their
    // constants are set up once a body, not twice a field.
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            *out++ = pairSeparator;
        out = EscapeUnitsAt(names[i]->View(), out);
        *out++ = valueSeparator;
        const uint8_t* value = values[i]->Elements();
        out = EscapeBytesAt(value, value + values[i]->Length(), out);
    }
    return out;
}

void WebTranscoder::AppendUrlEscaped(std::span<const uint8_t> input, std::vector<uint8_t>& out)
{
    const size_t start = out.size();
    out.resize(start + input.size() * 3 + 16);
    out.resize(static_cast<size_t>(WriteUrlEscaped(input, out.data() + start) - out.data()));
}

void WebTranscoder::AppendUrlUnescaped(std::span<const uint8_t> input, std::vector<uint8_t>& out)
{
    Unescape(input, kUrlEscape, kUrlSpace, out);
}

ScriptString* WebTranscoder::UrlEncode(ScriptString* text, System::Text::Encoding* encoding)
{
    const std::vector<uint8_t> bytes = static_cast<System::Text::Encoding*>(ScriptApi::CheckNotNull(encoding))
                                           ->Encode(static_cast<ScriptString*>(ScriptApi::CheckNotNull(text))->View());
    std::vector<uint8_t> escaped;
    AppendUrlEscaped(bytes, escaped);
    return WWW::get_defaultEncoding()->Decode(escaped.data(), escaped.size());
}

Array<uint8_t>* WebTranscoder::UrlEncode(Array<uint8_t>* bytes)
{
    std::vector<uint8_t> escaped;
    AppendUrlEscaped(BytesOf(CheckedBytes(bytes)), escaped);
    return NewByteArray(escaped);
}

ScriptString* WebTranscoder::UrlDecode(ScriptString* text, System::Text::Encoding* encoding)
{
    ScriptApi::CheckNotNull(encoding);
    const std::vector<uint8_t> bytes =
        WWW::get_defaultEncoding()->Encode(static_cast<ScriptString*>(ScriptApi::CheckNotNull(text))->View());
    std::vector<uint8_t> unescaped;
    AppendUrlUnescaped(bytes, unescaped);
    return encoding->Decode(unescaped.data(), unescaped.size());
}

Array<uint8_t>* WebTranscoder::EscapeBytes(Array<uint8_t>* input, uint8_t escape, uint8_t space,
                                           Array<uint8_t>* forbidden, Array<uint8_t>* table)
{
    const std::span<const uint8_t> hex = BytesOf(CheckedBytes(table));
    if (hex.size() < 16)
        ScriptApi::RaiseIndexOutOfRangeException("%s", "Index was outside the bounds of the array.");
    std::vector<uint8_t> out;
    Escape(BytesOf(CheckedBytes(input)), escape, space, hex.data(),
           [forbidden](uint8_t b) { return b < 0x20 || b > 0x7E || ByteArrayContains(forbidden, b); }, out);
    return NewByteArray(out);
}

Array<uint8_t>* WebTranscoder::UnescapeBytes(Array<uint8_t>* input, uint8_t escape, uint8_t space)
{
    std::vector<uint8_t> out;
    Unescape(BytesOf(CheckedBytes(input)), escape, space, out);
    return NewByteArray(out);
}

Array<uint8_t>* WebTranscoder::ByteToHexPair(uint8_t b, Array<uint8_t>* table)
{
    const std::span<const uint8_t> hex = BytesOf(CheckedBytes(table));
    if (hex.size() < 16)
        ScriptApi::RaiseIndexOutOfRangeException("%s", "Index was outside the bounds of the array.");
    return NewByteArray({hex[b >> 4], hex[b & 15]});
}

uint8_t WebTranscoder::HexPairToByte(Array<uint8_t>* bytes, int32_t offset)
{
    const std::span<const uint8_t> all = BytesOf(CheckedBytes(bytes));
    if (offset < 0 || static_cast<size_t>(offset) + 2 > all.size())
        ScriptApi::RaiseIndexOutOfRangeException("%s", "Index was outside the bounds of the array.");
    return HexPair(&all[static_cast<size_t>(offset)]);
}

bool WebTranscoder::ByteArrayContains(Array<uint8_t>* array, uint8_t b)
{
    for (uint8_t element : BytesOf(CheckedBytes(array)))
        if (element == b)
            return true;
    return false;
}

}  // namespace OrvaneEngine

namespace {
using EncodeText = ScriptString*(ScriptString*, System::Text::Encoding*);
using EncodeBytes = Array<uint8_t>*(Array<uint8_t>*);
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::WebTranscoder, System::Object, CLASS_FLAGS(kClassSealed | kClassAbstract),
                    STATIC_METHOD_SIG(UrlEncode, EncodeText), STATIC_METHOD_SIG(UrlEncode, EncodeBytes),
                    METHOD(UrlDecode), METHOD(EscapeBytes), METHOD(UnescapeBytes), METHOD(ByteToHexPair),
                    METHOD(HexPairToByte), METHOD(ByteArrayContains));
