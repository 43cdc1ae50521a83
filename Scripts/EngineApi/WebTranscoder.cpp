#include "Scripts/EngineApi/WebTranscoder.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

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
constexpr char16_t kUrlForbidden[] = u"%+&=#?";
constexpr char kUrlForbiddenBytes[] = "%+&=#?";

// The URL tables, built once from their texts through the ASCII encoding.
struct UrlTables {
    std::vector<uint8_t> hexDigits;
    std::vector<uint8_t> forbidden;
    // Per byte value: whether the URL form escapes it.
    std::array<bool, 256> escaped{};
    // Per byte value: what the URL form writes for it (up to three bytes,
    // first byte lowest) and, in the top byte, how many.
    std::array<uint32_t, 256> written{};

    UrlTables()
    {
        hexDigits = System::Text::Encoding::AsciiBytes(u"0123456789ABCDEF");
        forbidden = System::Text::Encoding::AsciiBytes(kUrlForbidden);
        for (int b = 0; b < 256; ++b)
            escaped[static_cast<size_t>(b)] = b != kSpace && (b < 0x20 || b > 0x7E);
        for (uint8_t b : forbidden)
            escaped[b] = true;
        for (uint32_t b = 0; b < 256; ++b) {
            if (b == kSpace)
                written[b] = kUrlSpace | 1u << 24;
            else if (escaped[b])
                written[b] = kUrlEscape | uint32_t(hexDigits[b >> 4]) << 8 | uint32_t(hexDigits[b & 15]) << 16 |
                             3u << 24;
            else
                written[b] = b | 1u << 24;
        }
    }
};

const UrlTables& Tables()
{
    static const UrlTables tables;
    return tables;
}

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

using Bytes = uint8_t __attribute__((vector_size(16)));
using SignedBytes = int8_t __attribute__((vector_size(16)));

// The byte in every lane.
Bytes Lanes(uint8_t b) { return Bytes{} + b; }

// The lanes of the bytes the URL form escapes (marked 0xFF): below 0x20 or
// from 0x80 on (negative as signed bytes), 0x7F and the forbidden set.
Bytes EscapedLanes(Bytes bytes)
{
    static_assert(std::string_view(kUrlForbiddenBytes) == "%+&=#?", "the lanes test each forbidden byte");
    const auto is = [bytes](uint8_t b) { return reinterpret_cast<Bytes>(bytes == Lanes(b)); };
    const auto signedBytes = reinterpret_cast<SignedBytes>(bytes);
    return reinterpret_cast<Bytes>(signedBytes < (SignedBytes{} + int8_t{0x20})) | is(0x7F) | is('%') | is('+') |
           is('&') | is('=') | is('#') | is('?');
}

// Up to 8 bytes as the low bytes of a word, read without passing the last.
uint64_t LoadWord(const uint8_t* bytes, size_t count)
{
    uint32_t first = 0;
    uint32_t last = 0;
    if (count >= 4) {
        std::memcpy(&first, bytes, sizeof(first));
        std::memcpy(&last, bytes + count - 4, sizeof(last));
        return first | uint64_t(last) << (8 * (count - 4));
    }
    if (count == 0)
        return 0;
    return bytes[0] | uint64_t(bytes[count / 2]) << (8 * (count / 2)) | uint64_t(bytes[count - 1]) << (8 * (count - 1));
}

// Fewer than 16 bytes in lanes, the rest 0; built in registers (a copy
// through a padded buffer on the stack stalls the vector load that follows).
Bytes LoadShort(const uint8_t* bytes, size_t count)
{
    using Words = uint64_t __attribute__((vector_size(16)));
    if (count < 8)
        return reinterpret_cast<Bytes>(Words{LoadWord(bytes, count), 0});
    uint64_t low;
    std::memcpy(&low, bytes, sizeof(low));
    return reinterpret_cast<Bytes>(Words{low, LoadWord(bytes + 8, count - 8)});
}

}  // namespace

uint8_t* WebTranscoder::WriteUrlEscaped(std::span<const uint8_t> input, uint8_t* out)
{
    static_assert(std::endian::native == std::endian::little, "the table's bytes are stored lowest first");
    const std::array<uint32_t, 256>& written = Tables().written;
    const uint8_t* in = input.data();
    const uint8_t* const end = in + input.size();
    // Sixteen bytes at a time, the first `count` of them input: they are
    // stored with their spaces made '+', and the output moves on to the
    // first byte that is escaped, which is written from the table. Answers
    // the input bytes done.
    const auto chunk = [&](Bytes bytes, size_t count) -> size_t {
        const Bytes spaces = reinterpret_cast<Bytes>(bytes == Lanes(kSpace));
        const Bytes stored = (bytes & ~spaces) | (Lanes(kUrlSpace) & spaces);
        std::memcpy(out, &stored, sizeof(stored));
        const Bytes escaped = EscapedLanes(bytes);
        uint64_t low;
        uint64_t high;
        std::memcpy(&low, &escaped, sizeof(low));
        std::memcpy(&high, reinterpret_cast<const char*>(&escaped) + sizeof(low), sizeof(high));
        if (count < 16) {
            high &= count <= 8 ? 0 : ~0ull >> (8 * (16 - count));
            low &= count >= 8 ? ~0ull : ~0ull >> (8 * (8 - count));
        }
        if ((low | high) == 0) {
            out += count;
            return count;
        }
        const size_t first = low != 0 ? std::countr_zero(low) / 8 : 8 + std::countr_zero(high) / 8;
        out += first;
        const uint32_t code = written[reinterpret_cast<const uint8_t*>(&bytes)[first]];
        std::memcpy(out, &code, sizeof(code));
        out += code >> 24;
        return first + 1;
    };
    while (end - in >= 16) {
        Bytes bytes;
        std::memcpy(&bytes, in, sizeof(bytes));
        in += chunk(bytes, 16);
    }
    // The last bytes, padded with zeros.
    while (in < end)
        in += chunk(LoadShort(in, static_cast<size_t>(end - in)), static_cast<size_t>(end - in));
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
