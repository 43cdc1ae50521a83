#include "Scripts/UIToolkit/Internal/TextByteReader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/UIToolkit/Internal/PelkTextLiterals.h"

namespace Pelk {

BufferList<ScriptString*>* TextByteReader::rowScratch = nullptr;

namespace {

// ---- Byte scans: sixteen bytes a step where the processor has SSE2, eight
// bytes a step in a general-purpose register otherwise, then byte by byte ----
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

uint64_t SpreadByte(char byte) { return kReaderByteOnes * static_cast<uint8_t>(byte); }

#if defined(__SSE2__)
__m128i LoadReaderChunk(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Bit i is set where chunk byte i is `byte`.
uint32_t ChunkMatches(__m128i chunk, char byte)
{
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(byte))));
}
#endif

// Bit i is set where text[at + i] is a or b, for the 64 bytes from `at` or
// as many as the text has left.
uint64_t EitherByteMask(std::string_view text, size_t at, char a, char b)
{
    constexpr size_t kWindow = 64;
    const size_t count = std::min(kWindow, text.size() - at);
    uint64_t mask = 0;
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i chunk = LoadReaderChunk(text.data() + at + i);
        mask |= static_cast<uint64_t>(ChunkMatches(chunk, a) | ChunkMatches(chunk, b)) << i;
    }
    if (i < count && text.size() >= 16) {
        // The bytes left end the text: read as the text's last sixteen,
        // those before them shifted out.
        const __m128i chunk = LoadReaderChunk(text.data() + text.size() - 16);
        const uint32_t hits = ChunkMatches(chunk, a) | ChunkMatches(chunk, b);
        mask |= static_cast<uint64_t>(hits >> (16 - (count - i))) << i;
        i = count;
    }
#endif
    for (; i < count; ++i) {
        if (text[at + i] == a || text[at + i] == b)
            mask |= uint64_t(1) << i;
    }
    return mask;
}

// Finds the places of either of two bytes in a text one after the other,
// from `start` on, keeping a mask of them over a window of the text between
// calls.
class EitherByteFinder {
public:
    EitherByteFinder(std::string_view text, char a, char b, size_t start)
        : m_Text(text), m_A(a), m_B(b), m_WindowStart(start)
    {
        if (start < text.size())
            m_Window = EitherByteMask(text, start, a, b);
    }

    // The first place of a or b at or after `from` (never before the last
    // place asked from, nor before `start`), or the text's size.
    size_t Next(size_t from)
    {
        for (;;) {
            if (from - m_WindowStart < kWindow) {
                if (const uint64_t ahead = m_Window >> (from - m_WindowStart))
                    return from + static_cast<size_t>(std::countr_zero(ahead));
                from = m_WindowStart + kWindow;
            }
            if (from >= m_Text.size())
                return m_Text.size();
            m_WindowStart = from;
            m_Window = EitherByteMask(m_Text, from, m_A, m_B);
        }
    }

private:
    static constexpr size_t kWindow = 64;
    std::string_view m_Text;
    char m_A;
    char m_B;
    size_t m_WindowStart;
    uint64_t m_Window = 0;
};

bool IsLineEnd(char byte) { return byte == '\n' || byte == '\r'; }

// One pass over the text up to its first line feed or carriage return (or
// its end): where the line ends, whether its bytes are all ASCII and whether
// it holds a backslash.
struct LineScan {
    size_t end;
    bool ascii;
    bool backslash;
};

LineScan ScanLine(std::string_view text)
{
    size_t i = 0;
    uint64_t high = 0;
    uint64_t slashes = 0;
#if defined(__SSE2__)
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = LoadReaderChunk(text.data() + i);
        const uint32_t chunkHigh = static_cast<uint32_t>(_mm_movemask_epi8(chunk));
        const uint32_t chunkSlashes = ChunkMatches(chunk, '\\');
        if (const uint32_t ends = ChunkMatches(chunk, '\n') | ChunkMatches(chunk, '\r')) {
            const uint32_t before = (ends & (0u - ends)) - 1;
            high |= chunkHigh & before;
            slashes |= chunkSlashes & before;
            return {i + static_cast<size_t>(std::countr_zero(ends)), high == 0, slashes != 0};
        }
        high |= chunkHigh;
        slashes |= chunkSlashes;
    }
#endif
    for (; i + 8 <= text.size(); i += 8) {
        const uint64_t word = LoadReaderWord(text.data() + i);
        const uint64_t wordSlashes = ZeroByteFlags(word ^ SpreadByte('\\'));
        // Flags above the first line end may be false; the bytes below it
        // are exact, and the line end's own byte has no flag of either kind.
        if (const uint64_t ends = ZeroByteFlags(word ^ SpreadByte('\n')) | ZeroByteFlags(word ^ SpreadByte('\r'))) {
            const uint64_t before = (ends & (0u - ends)) - 1;
            high |= word & kReaderHighBits & before;
            slashes |= wordSlashes & before;
            return {i + static_cast<size_t>(std::countr_zero(ends) >> 3), high == 0, slashes != 0};
        }
        high |= word & kReaderHighBits;
        slashes |= wordSlashes;
    }
    for (; i < text.size() && !IsLineEnd(text[i]); ++i) {
        high |= static_cast<uint8_t>(text[i]) & 0x80u;
        slashes |= text[i] == '\\' ? 1u : 0u;
    }
    return {i, high == 0, slashes != 0};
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
    const char* const bytes = utf8.data();
    const size_t size = utf8.size();
    ScriptString* string = nullptr;
    ScriptRuntime::Get().NewLatin1Strings(&bytes, &size, 1, &string);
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

// The fields of the row being read, kept as places in the row's text and
// made into strings a batch at a time: the strings of a batch under one
// taking of the heap's lock, each filled in place. While a row is read its
// text only grows (a quoted field going on appends the next line to a copy),
// so a place stays good until the row ends. A quoted field with doubled
// quotes is kept with them made single, in a text of the batch's own.
class CsvRowFields {
public:
    explicit CsvRowFields(BufferList<ScriptString*>& row) : m_Row(row) {}

    // `ascii`: the row's text so far is all ASCII. A quoted field's doubled
    // quotes are counted by the scan that passed them.
    void Add(std::string_view text, bool ascii, size_t begin, size_t size, size_t doubledQuotes = 0)
    {
        if (m_Count == kBatch)
            Flush(text, ascii);
        if (doubledQuotes == 0) {
            m_Fields[m_Count++] = Field{begin, size, false};
            return;
        }
        const size_t start = m_Unquoted.size();
        AppendReplacedText(text.substr(begin, size), PelkTextLiterals::kDoubledQuote,
                           PelkTextLiterals::kDoubledQuotePlain, m_Unquoted);
        m_Fields[m_Count++] = Field{start, m_Unquoted.size() - start, true};
    }
    // Adds the strings of the fields gathered so far to the row.
    void Flush(std::string_view text, bool ascii);

private:
    struct Field {
        size_t begin;
        size_t size;
        // In m_Unquoted rather than in the row's text.
        bool unquoted;
    };
    static constexpr size_t kBatch = 64;

    BufferList<ScriptString*>& m_Row;
    Field m_Fields[kBatch];
    size_t m_Count = 0;
    std::string m_Unquoted;
};

void CsvRowFields::Flush(std::string_view text, bool ascii)
{
    const size_t count = m_Count;
    m_Count = 0;
    const char* texts[kBatch];
    size_t sizes[kBatch];
    for (size_t i = 0; i < count; ++i) {
        texts[i] = (m_Fields[i].unquoted ? m_Unquoted.data() : text.data()) + m_Fields[i].begin;
        sizes[i] = m_Fields[i].size;
    }
    if (!ascii) {
        // Fields with other than ASCII bytes, decoded one by one.
        for (size_t i = 0; i < count; ++i)
            m_Row.Add(NewFieldString(std::string_view(texts[i], sizes[i])));
    } else {
        while (m_Row.Capacity() < m_Row.size + static_cast<int32_t>(count))
            m_Row.Grow();
        ScriptRuntime::Get().NewLatin1Strings(texts, sizes, count, m_Row.Items() + m_Row.size);
        m_Row.size += static_cast<int32_t>(count);
    }
    m_Unquoted.clear();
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

bool TextByteReader::NextLine(bool skipEmptyLines, Line& line)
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
    const LineScan scan = ScanLine(std::string_view(Bytes() + offset, static_cast<size_t>(length - offset)));
    line.begin = offset;
    line.end = offset + static_cast<int32_t>(scan.end);
    line.ascii = scan.ascii;
    line.backslash = scan.backslash;
    offset = line.end < length ? line.end + 1 : line.end;
    return true;
}

ScriptString* TextByteReader::ReadLine() { return ReadLine(true); }

ScriptString* TextByteReader::ReadLine(bool skipEmptyLines)
{
    Line line;
    if (!NextLine(skipEmptyLines, line))
        return nullptr;
    const std::string_view bytes(Bytes() + line.begin, static_cast<size_t>(line.end - line.begin));
    return NewFieldString(bytes, line.ascii);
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
    CsvRowFields fields(row);
    // A copy only for rows that are not read in place: lines with escapes,
    // quoted fields over several lines.
    std::string scratchLine;
    // The row's text so far: the line in the buffer itself, or the scratch
    // line once an escape was replaced or a quoted field went on.
    std::string_view text;
    bool inScratch = false;
    // The row's text is all ASCII: its fields need no decoding.
    bool ascii = true;
    bool insideQuotes = false;
    size_t wordStart = 0;
    // The doubled quotes the quoted field being read holds so far.
    size_t doubledQuotes = 0;
    // Where the scan goes on: a quoted field continued on the next line is
    // scanned from where the last line ended, which reads it as scanning it
    // again from its start would (inside its quotes only doubled quotes
    // were passed), without going over long fields once per line.
    size_t scanFrom = 0;
    while (hasMore()) {
        Line line;
        if (!NextLine(!insideQuotes, line))
            return nullptr;
        const std::string_view read(Bytes() + line.begin, static_cast<size_t>(line.end - line.begin));
        ascii = (insideQuotes ? ascii : true) && line.ascii;
        if (insideQuotes) {
            if (!inScratch)
                scratchLine.assign(text);
            inScratch = true;
            scanFrom = scratchLine.size();
            scratchLine.append(PelkTextLiterals::kLineEscapePlain);
            AppendUnescapedLine(read, scratchLine);
            text = scratchLine;
        } else {
            wordStart = 0;
            scanFrom = 0;
            static_assert(PelkTextLiterals::kLineEscape.front() == '\\', "the line scan looks for backslashes");
            inScratch = line.backslash && read.find(PelkTextLiterals::kLineEscape) != std::string_view::npos;
            if (inScratch) {
                scratchLine.clear();
                AppendUnescapedLine(read, scratchLine);
                text = scratchLine;
            } else {
                text = read;
            }
        }
        EitherByteFinder separators(text, ',', '"', scanFrom);
        for (size_t i = separators.Next(scanFrom); i < text.size(); i = separators.Next(i + 1)) {
            if (text[i] == ',') {
                if (insideQuotes)
                    continue;
                fields.Add(text, ascii, wordStart, i - wordStart);
                wordStart = i + 1;
            } else if (!insideQuotes) {
                wordStart = i + 1;
                insideQuotes = true;
                doubledQuotes = 0;
            } else if (i + 1 >= text.size()) {
                fields.Add(text, ascii, wordStart, i - wordStart, doubledQuotes);
                fields.Flush(text, ascii);
                return rowScratch;
            } else if (text[i + 1] == '"') {
                ++i;
                ++doubledQuotes;
            } else {
                fields.Add(text, ascii, wordStart, i - wordStart, doubledQuotes);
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
            fields.Add(text, ascii, wordStart, text.size() - wordStart);
        }
        fields.Flush(text, ascii);
        return rowScratch;
    }
    return nullptr;
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::TextByteReader, ScriptObject, FIELD(buffer), FIELD(offset), STATIC_FIELD(rowScratch),
                    METHOD(hasMore), METHOD(ReadCsvRow));
