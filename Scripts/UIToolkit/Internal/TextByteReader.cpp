#include "Scripts/UIToolkit/Internal/TextByteReader.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>

#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/UIToolkit/Internal/PelkTextLiterals.h"

namespace Pelk {

BufferList<ScriptString*>* TextByteReader::rowScratch = nullptr;

namespace {

// ---- Byte scans, eight bytes a step ----
static_assert(std::endian::native == std::endian::little, "the scans take the first match from the low byte");
constexpr uint64_t kReaderByteOnes = 0x0101010101010101ull;
constexpr uint64_t kReaderHighBits = 0x8080808080808080ull;

// The high bit of the lowest zero byte of x is set (higher ones may be too).
uint64_t ZeroByteFlags(uint64_t x) { return (x - kReaderByteOnes) & ~x & kReaderHighBits; }

uint64_t LoadReaderWord(const char* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The index of the first of a or b in text from `from`, or text.size().
size_t FindEitherByte(std::string_view text, size_t from, char a, char b)
{
    const uint64_t spreadA = kReaderByteOnes * static_cast<uint8_t>(a);
    const uint64_t spreadB = kReaderByteOnes * static_cast<uint8_t>(b);
    size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        const uint64_t word = LoadReaderWord(text.data() + i);
        const uint64_t hits = ZeroByteFlags(word ^ spreadA) | ZeroByteFlags(word ^ spreadB);
        if (hits != 0)
            return i + static_cast<size_t>(std::countr_zero(hits) >> 3);
    }
    while (i < text.size() && text[i] != a && text[i] != b)
        ++i;
    return i;
}

bool IsAsciiText(std::string_view text)
{
    size_t i = 0;
    uint64_t high = 0;
    for (; i + 8 <= text.size(); i += 8)
        high |= LoadReaderWord(text.data() + i);
    for (; i < text.size(); ++i)
        high |= static_cast<uint8_t>(text[i]);
    return (high & kReaderHighBits) == 0;
}

// A string of the UTF-8 bytes; ASCII (known to be, or found to be) is
// widened straight into the new string, without counting the units first.
ScriptString* NewFieldString(std::string_view utf8, bool ascii = false)
{
    if (!ascii && !IsAsciiText(utf8))
        return ScriptString::NewUtf8(utf8.data(), utf8.size());
    ScriptString* string = ScriptRuntime::Get().NewString(nullptr, static_cast<int32_t>(utf8.size()));
    char16_t* units = string->Chars();
    for (size_t i = 0; i < utf8.size(); ++i)
        units[i] = static_cast<uint8_t>(utf8[i]);
    return string;
}

// Appends text to out with every `from` replaced by `to` (bytes of lines,
// units of decoded dictionary lines).
template <class Char>
void AppendReplacedText(std::basic_string_view<Char> text, std::type_identity_t<std::basic_string_view<Char>> from,
                    std::type_identity_t<std::basic_string_view<Char>> to, std::basic_string<Char>& out)
{
    size_t start = 0;
    for (size_t found = text.find(from); found != text.npos; found = text.find(from, start)) {
        out.append(text.substr(start, found - start));
        out.append(to);
        start = found + from.size();
    }
    out.append(text.substr(start));
}

void AppendUnescapedLine(std::string_view line, std::string& out)
{
    AppendReplacedText(line, PelkTextLiterals::kLineEscape, PelkTextLiterals::kLineEscapePlain, out);
}

// A quoted field's text, its doubled quotes made single.
ScriptString* NewQuotedField(std::string_view text, bool ascii, std::string& scratch)
{
    if (text.find(PelkTextLiterals::kDoubledQuote) == std::string_view::npos)
        return NewFieldString(text, ascii);
    scratch.clear();
    AppendReplacedText(text, PelkTextLiterals::kDoubledQuote, PelkTextLiterals::kDoubledQuotePlain, scratch);
    return NewFieldString(scratch, ascii);
}

bool IsTrimmedUnit(char16_t ch) { return ch == u' ' || (ch >= u'\t' && ch <= u'\r') || ch == u'\u00A0'; }

std::u16string_view TrimmedUnits(std::u16string_view text)
{
    while (!text.empty() && IsTrimmedUnit(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmedUnit(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string ReplacedUnits(std::u16string_view text, std::u16string_view from, std::u16string_view to)
{
    std::u16string out;
    AppendReplacedText(text, from, to, out);
    return out;
}

// The reader's literals as UTF-16, for the decoded dictionary lines.
std::u16string WideLiteral(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

TextByteReader* TextByteReader::New(Array<uint8_t>* bytes)
{
    TextByteReader* reader = NewScriptObject<TextByteReader>();
    reader->buffer = bytes;
    return reader;
}

TextByteReader* TextByteReader::New(OrvaneEngine::TextAsset* asset)
{
    return New(OrvaneEngine::Object::op_Implicit(asset) ? asset->get_bytes() : nullptr);
}

TextByteReader* TextByteReader::Open(ScriptString* path)
{
    if (path == nullptr)
        return nullptr;
    const std::string name = ScriptString::ToUtf8(path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
    if (file == nullptr || std::fseek(file.get(), 0, SEEK_END) != 0)
        return nullptr;
    const long length = std::ftell(file.get());
    if (length < 0 || length > std::numeric_limits<int32_t>::max() || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return nullptr;
    Array<uint8_t>* bytes = Array<uint8_t>::New(length);
    if (length > 0 && std::fread(bytes->Elements(), 1, static_cast<size_t>(length), file.get()) != static_cast<size_t>(length))
        return nullptr;
    return New(bytes);
}

const char* TextByteReader::Bytes() const { return reinterpret_cast<const char*>(buffer->Elements()); }

int32_t TextByteReader::Length() const { return buffer == nullptr ? 0 : buffer->Count(); }

bool TextByteReader::hasMore() const { return buffer != nullptr && offset < buffer->Count(); }

bool TextByteReader::NextLine(bool skipEmptyLines, int32_t& begin, int32_t& end)
{
    const int32_t length = Length();
    if (offset < 0)
        offset = 0;
    if (skipEmptyLines) {
        while (offset < length && static_cast<uint8_t>(Bytes()[offset]) < 32)
            ++offset;
    }
    if (offset >= length) {
        offset = length;
        return false;
    }
    const std::string_view rest(Bytes() + offset, static_cast<size_t>(length - offset));
    begin = offset;
    end = offset + static_cast<int32_t>(FindEitherByte(rest, 0, '\n', '\r'));
    offset = end < length ? end + 1 : end;
    return true;
}

ScriptString* TextByteReader::ReadLine() { return ReadLine(true); }

ScriptString* TextByteReader::ReadLine(bool skipEmptyLines)
{
    int32_t begin = 0;
    int32_t end = 0;
    if (!NextLine(skipEmptyLines, begin, end))
        return nullptr;
    return NewFieldString(std::string_view(Bytes() + begin, static_cast<size_t>(end - begin)));
}

TextByteReader::KeyValues TextByteReader::ReadKeyValues()
{
    static const std::u16string comment = WideLiteral(PelkTextLiterals::kCommentPrefix);
    static const std::u16string escape = WideLiteral(PelkTextLiterals::kLineEscape);
    static const std::u16string plain = WideLiteral(PelkTextLiterals::kLineEscapePlain);
    KeyValues values;
    while (hasMore()) {
        ScriptString* line = ReadLine(true);
        if (line == nullptr)
            break;
        const std::u16string_view text = line->View();
        if (text.substr(0, comment.size()) == comment)
            continue;
        // Split at the first '=' into at most two parts; an empty part is
        // dropped, so only a non-empty key and value make an entry.
        const size_t split = text.find(u'=');
        if (split == std::u16string_view::npos || split == 0 || split + 1 == text.size())
            continue;
        const std::u16string_view key = TrimmedUnits(text.substr(0, split));
        values[std::u16string(key)] = ReplacedUnits(TrimmedUnits(text.substr(split + 1)), escape, plain);
    }
    return values;
}

BufferList<ScriptString*>* TextByteReader::ReadCsvRow()
{
    if (rowScratch == nullptr)
        rowScratch = BufferList<ScriptString*>::New();
    BufferList<ScriptString*>& row = *rowScratch;
    row.Clear();
    // Copies only for rows that are not read in place: lines with escapes,
    // quoted fields over several lines, fields with doubled quotes.
    struct {
        std::string line;
        std::string field;
    } scratch;
    // The row's text so far: the line in the buffer itself, or the scratch
    // line once an escape was replaced or a quoted field went on.
    std::string_view text;
    bool inScratch = false;
    // The row's text is all ASCII: its fields need no decoding.
    bool ascii = true;
    bool insideQuotes = false;
    size_t wordStart = 0;
    // Where the scan goes on: a quoted field continued on the next line is
    // scanned from where the last line ended, which reads it as scanning it
    // again from its start would (inside its quotes only doubled quotes
    // were passed), without going over long fields once per line.
    size_t scanFrom = 0;
    while (hasMore()) {
        int32_t begin = 0;
        int32_t end = 0;
        if (!NextLine(!insideQuotes, begin, end))
            return nullptr;
        const std::string_view read(Bytes() + begin, static_cast<size_t>(end - begin));
        ascii = (insideQuotes ? ascii : true) && IsAsciiText(read);
        if (insideQuotes) {
            if (!inScratch)
                scratch.line.assign(text);
            inScratch = true;
            scanFrom = scratch.line.size();
            scratch.line.append(PelkTextLiterals::kLineEscapePlain);
            AppendUnescapedLine(read, scratch.line);
            text = scratch.line;
        } else {
            wordStart = 0;
            scanFrom = 0;
            inScratch = read.find(PelkTextLiterals::kLineEscape) != std::string_view::npos;
            if (inScratch) {
                scratch.line.clear();
                AppendUnescapedLine(read, scratch.line);
                text = scratch.line;
            } else {
                text = read;
            }
        }
        for (size_t i = FindEitherByte(text, scanFrom, ',', '"'); i < text.size(); i = FindEitherByte(text, i + 1, ',', '"')) {
            if (text[i] == ',') {
                if (insideQuotes)
                    continue;
                row.Add(NewFieldString(text.substr(wordStart, i - wordStart), ascii));
                wordStart = i + 1;
            } else if (!insideQuotes) {
                wordStart = i + 1;
                insideQuotes = true;
            } else if (i + 1 >= text.size()) {
                row.Add(NewQuotedField(text.substr(wordStart, i - wordStart), ascii, scratch.field));
                return rowScratch;
            } else if (text[i + 1] == '"') {
                ++i;
            } else {
                row.Add(NewQuotedField(text.substr(wordStart, i - wordStart), ascii, scratch.field));
                insideQuotes = false;
                if (text[i + 1] == ',') {
                    ++i;
                    wordStart = i + 1;
                }
            }
        }
        if (wordStart < text.size()) {
            if (insideQuotes)
                continue;
            row.Add(NewFieldString(text.substr(wordStart), ascii));
        }
        return rowScratch;
    }
    return nullptr;
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::TextByteReader, ScriptObject, FIELD(buffer), FIELD(offset), STATIC_FIELD(rowScratch),
                    METHOD(hasMore), METHOD(ReadCsvRow));
