#include "Scripts/EngineApi/WebTranscoder.h"

#include <array>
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

// The URL tables, built once from their texts through the ASCII encoding.
struct UrlTables {
    std::vector<uint8_t> hexDigits;
    std::vector<uint8_t> forbidden;
    // Per byte value: whether the URL form escapes it.
    std::array<bool, 256> escaped{};

    UrlTables()
    {
        hexDigits = System::Text::Encoding::AsciiBytes(u"0123456789ABCDEF");
        forbidden = System::Text::Encoding::AsciiBytes(u"%+&=#?/:;@$,<>\"'[]{}|\\^`");
        for (int b = 0; b < 256; ++b)
            escaped[static_cast<size_t>(b)] = b != kSpace && (b < 0x20 || b > 0x7E);
        for (uint8_t b : forbidden)
            escaped[b] = true;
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

Array<uint8_t>* Checked(Array<uint8_t>* array) { return static_cast<Array<uint8_t>*>(ScriptApi::CheckNotNull(array)); }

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

void WebTranscoder::AppendUrlEscaped(std::span<const uint8_t> input, std::vector<uint8_t>& out)
{
    const UrlTables& tables = Tables();
    Escape(input, kUrlEscape, kUrlSpace, tables.hexDigits.data(), [&](uint8_t b) { return tables.escaped[b]; }, out);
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
    AppendUrlEscaped(BytesOf(Checked(bytes)), escaped);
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
    const std::span<const uint8_t> hex = BytesOf(Checked(table));
    if (hex.size() < 16)
        ScriptApi::RaiseIndexOutOfRangeException("%s", "Index was outside the bounds of the array.");
    std::vector<uint8_t> out;
    Escape(BytesOf(Checked(input)), escape, space, hex.data(),
           [forbidden](uint8_t b) { return b < 0x20 || b > 0x7E || ByteArrayContains(forbidden, b); }, out);
    return NewByteArray(out);
}

Array<uint8_t>* WebTranscoder::UnescapeBytes(Array<uint8_t>* input, uint8_t escape, uint8_t space)
{
    std::vector<uint8_t> out;
    Unescape(BytesOf(Checked(input)), escape, space, out);
    return NewByteArray(out);
}

Array<uint8_t>* WebTranscoder::ByteToHexPair(uint8_t b, Array<uint8_t>* table)
{
    const std::span<const uint8_t> hex = BytesOf(Checked(table));
    if (hex.size() < 16)
        ScriptApi::RaiseIndexOutOfRangeException("%s", "Index was outside the bounds of the array.");
    return NewByteArray({hex[b >> 4], hex[b & 15]});
}

uint8_t WebTranscoder::HexPairToByte(Array<uint8_t>* bytes, int32_t offset)
{
    const std::span<const uint8_t> all = BytesOf(Checked(bytes));
    if (offset < 0 || static_cast<size_t>(offset) + 2 > all.size())
        ScriptApi::RaiseIndexOutOfRangeException("%s", "Index was outside the bounds of the array.");
    return HexPair(&all[static_cast<size_t>(offset)]);
}

bool WebTranscoder::ByteArrayContains(Array<uint8_t>* array, uint8_t b)
{
    for (uint8_t element : BytesOf(Checked(array)))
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
