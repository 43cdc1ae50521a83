/*
 * Turns rich text markup into a list of format changes, and colour values into colours. One
 * forward scan tries ReadTag at each position; it matches a name, reads the value after "=" and
 * converts it, with a fallback instead of an error for a bad number or colour. Nesting is checked
 * once, after the scan, so a single misplaced tag discards the whole list.
 */
#include "Runtime/IMGUI/RichTextFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The names, the Tag values and kTagFlags share one index, so a new tag has to go at the same
// place in all three. The last four are attributes of a quad and have no flag of their own.
constexpr int kTagCount = 10;
constexpr const char* kTagNames[kTagCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
enum Tag { kTagBold, kTagItalic, kTagColor, kTagSize, kTagMaterial, kTagQuad, kTagX, kTagY, kTagWidth, kTagHeight };
constexpr uint32_t kTagFlags[kTagCount] = {
    TextFormatChange::kBold, TextFormatChange::kItalic, TextFormatChange::kColor, TextFormatChange::kSize,
    TextFormatChange::kMaterial, TextFormatChange::kQuad, 0, 0, 0, 0};

struct NamedColor {
    const char* name;
    uint8_t r, g, b;
};
constexpr NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},        {"blue", 0, 0, 255},      {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128}, {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255}, {"white", 255, 255, 255},     {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},       {"orange", 255, 165, 0},      {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},     {"olive", 128, 128, 0},       {"navy", 0, 0, 128},      {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},    {"magenta", 255, 0, 255},
};

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether the name is at text[at] (ASCII case ignored).
bool NameAt(const char16_t* text, int32_t count, int32_t at, const char* name, int32_t length)
{
    if (at + length > count)
        return false;
    for (int32_t k = 0; k < length; ++k)
        if (Lower(text[at + k]) != char16_t(name[k]))
            return false;
    return true;
}

// The tag name at `at`, followed by what may follow it; -1 for none. `end`
// is left on the character after the name.
int MatchTagName(const char16_t* text, int32_t count, int32_t at, bool closing, bool attribute, int32_t& end)
{
    for (int tag = 0; tag < kTagCount; ++tag) {
        const auto length = static_cast<int32_t>(std::strlen(kTagNames[tag]));
        // A name that ends the text is no match, because a character must follow it. This also
        // keeps the read of that character, and later of text[end], inside the text.
        if (!NameAt(text, count, at, kTagNames[tag], length) || at + length >= count)
            continue;
        const char16_t next = text[at + length];
        // An attribute needs "=". A tag may end with ">" or, when it opens, go on with "="; a
        // space is accepted only after "quad", whose attributes follow it.
        const bool follows = attribute ? next == u'='
                                       : (next == u'=' && !closing) || next == u'>' || (next == u' ' && tag == kTagQuad);
        if (follows) {
            end = at + length;
            return tag;
        }
    }
    return -1;
}

// The value after the "=" at `at`, up to ">" (or a space too for quad
// attributes) or the end, each character's low byte; quotes around it are
// removed. `end` is left on the character that stopped it.
std::string ReadValue(const char16_t* text, int32_t count, int32_t at, bool stopAtSpace, int32_t& end)
{
    std::string value;
    int32_t k = at + 1;
    for (; k < count && text[k] != u'>' && !(stopAtSpace && text[k] == u' '); ++k)
        value.push_back(static_cast<char>(text[k] & 0xFF));
    end = k;
    // Quotes go only when they match and enclose something, so a bare pair of quotes is kept as it
    // is.
    if (value.size() > 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

int32_t ToInt(const std::string& value)
{
    const char* first = value.data();
    const char* last = first + value.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    // Parsed wide and then clamped: "99999999999" fits here and becomes 2147483647. A number too
    // long even for this type goes to the limit on its side. Trailing text is ignored, so "12px"
    // gives 12, and text without a leading number gives 0.
    long long parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec == std::errc::result_out_of_range)
        return first != last && *first == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    if (result.ec != std::errc())
        return 0;
    return static_cast<int32_t>(std::clamp<long long>(parsed, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

// A finite decimal float, or the fallback.
float ToFloat(const std::string& value, float fallback)
{
    const char* first = value.data();
    const char* last = first + value.size();
    if (first != last && *first == '+')
        ++first;
    float parsed = 0.0f;
    const auto result = std::from_chars(first, last, parsed);
    // std::from_chars also reads "inf" and "nan", which the finite test turns into the fallback.
    return result.ec == std::errc() && std::isfinite(parsed) ? parsed : fallback;
}

// The attributes of a quad tag from `at` to its ">" or the end.
int32_t ReadQuadAttributes(const char16_t* text, int32_t count, int32_t at, TextFormatChange& change)
{
    int32_t k = at;
    while (k < count && text[k] != u'>') {
        int32_t nameEnd = 0;
        const int tag = MatchTagName(text, count, k, false, true, nameEnd);
        if (tag < 0) {
            ++k;
            continue;
        }
        const std::string value = ReadValue(text, count, nameEnd, true, k);
        switch (tag) {
        case kTagColor:
            // Attributes add their bits to the quad's own: "<quad size=20 width=0.5>" ends with
            // flags 0x20 | 0x8 = 0x28, size 20 and a rectangle of 0, 0, 0.5, 1. The rectangle
            // attributes set no bit.
            change.flags |= TextFormatChange::kColor;
            change.color = ParseRichTextColor(value.data(), static_cast<int32_t>(value.size()));
            break;
        case kTagSize:
            change.flags |= TextFormatChange::kSize;
            change.size = ToInt(value);
            break;
        case kTagMaterial:
            change.flags |= TextFormatChange::kMaterial;
            change.material = ToInt(value);
            break;
        case kTagX: change.quad.x = ToFloat(value, change.quad.x); break;
        case kTagY: change.quad.y = ToFloat(value, change.quad.y); break;
        case kTagWidth: change.quad.width = ToFloat(value, change.quad.width); break;
        case kTagHeight: change.quad.height = ToFloat(value, change.quad.height); break;
        default: break;
        }
    }
    return k;
}

// Reads the tag at text[at] into change; false when there is none. `end`
// is left where reading stopped.
bool ReadTag(const char16_t* text, int32_t count, int32_t at, TextFormatChange& change, int32_t& end)
{
    if (text[at] != u'<' || at + 1 >= count)
        return false;
    const bool closing = text[at + 1] == u'/';
    int32_t k = 0;
    const int tag = MatchTagName(text, count, at + (closing ? 2 : 1), closing, false, k);
    if (tag < 0)
        return false;
    change = TextFormatChange();
    change.position = at;
    // A quad attribute used as a tag, such as "<x>", gets kClosing alone. No opener can match
    // that, so Nests rejects the whole text.
    change.flags = kTagFlags[tag] | (closing || kTagFlags[tag] == 0 ? uint32_t(TextFormatChange::kClosing) : 0u);
    if (!closing) {
        const bool hasValue = text[k] == u'=';
        switch (tag) {
        case kTagColor:
            if (hasValue) {
                const std::string value = ReadValue(text, count, k, false, k);
                change.color = ParseRichTextColor(value.data(), static_cast<int32_t>(value.size()));
            }
            break;
        case kTagSize:
            if (hasValue)
                change.size = ToInt(ReadValue(text, count, k, false, k));
            break;
        case kTagMaterial:
            if (hasValue)
                change.material = ToInt(ReadValue(text, count, k, false, k));
            break;
        case kTagQuad: k = ReadQuadAttributes(text, count, k, change); break;
        default: break;
        }
    }
    end = k;
    // Counts both brackets: in "<size=20>" at position 0, k stops at 8 and the length is 9.
    change.length = k - at + 1;
    return true;
}

bool Nests(const LabeledArray<TextFormatChange>& changes)
{
    LabeledArray<uint32_t> open{LabelAllocator<uint32_t>(MemoryLabel::TempAlloc)};
    // A stack of the openers' flags. A closer must match the innermost one: in "<b><i></b></i>"
    // the first closer finds italic on top and fails. An opener left at the end fails too.
    for (const TextFormatChange& change : changes) {
        if ((change.flags & TextFormatChange::kClosing) == 0) {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~uint32_t(TextFormatChange::kClosing)))
            return false;
        open.pop_back();
    }
    return open.empty();
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 turns an ASCII capital into its small letter, so both cases pass one range
    // test.
    const char lower = static_cast<char>(c | 0x20);
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

}  // namespace

void ParseRichTextFormat(const char16_t* text, int32_t count, LabeledArray<TextFormatChange>& changes)
{
    for (int32_t i = 0; i < count;) {
        TextFormatChange change;
        int32_t end = 0;
        if (!ReadTag(text, count, i, change, end)) {
            ++i;
            continue;
        }
        changes.push_back(change);
        if ((change.flags & TextFormatChange::kQuad) != 0) {
            // The closer keeps all attribute bits, since Nests compares the full flags: 0x28 is
            // closed by 0x8028. Its zero length means it takes up no text.
            change.flags |= TextFormatChange::kClosing;
            change.length = 0;
            changes.push_back(change);
        }
        i = end + 1;
    }
    // The check covers the whole array, so entries present before the call are judged too, and
    // lost on failure.
    if (!Nests(changes))
        changes.clear();
}

ColorRGBA32 ParseRichTextColor(const char* value, int32_t length)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    if (length <= 0 || value[0] != '#') {
        for (const NamedColor& named : kNamedColors) {
            // Comparing lengths first keeps "redder" from matching "red" and lets the value come
            // without a terminator.
            if (static_cast<int32_t>(std::strlen(named.name)) != length)
                continue;
            bool same = true;
            for (int32_t k = 0; k < length && same; ++k)
                same = static_cast<char>(std::tolower(static_cast<unsigned char>(value[k]))) == named.name[k];
            if (same)
                return ColorRGBA32(named.r, named.g, named.b, 255);
        }
        return white;
    }
    std::string digits(value + 1, value + length);
    // Short forms repeat each digit: "#f80" becomes "ff8800", which gives 255, 136, 0.
    if (digits.size() == 3 || digits.size() == 4) {
        std::string doubled;
        for (char c : digits)
            doubled.append(2, c);
        digits = doubled;
    }
    if (digits.size() != 6 && digits.size() != 8)
        return white;
    // Six digits fill only three bytes, so alpha keeps its preset 255.
    uint8_t bytes[4] = {255, 255, 255, 255};
    for (size_t b = 0; b < digits.size() / 2; ++b) {
        const int high = HexDigit(digits[2 * b]);
        const int low = HexDigit(digits[2 * b + 1]);
        if (high < 0 || low < 0)
            return white;
        bytes[b] = static_cast<uint8_t>(high * 16 + low);
    }
    return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
}
