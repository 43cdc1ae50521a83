/*
 * Reads and writes the inline markup of texts. The ReadTag overloads all end in ReadMarkupTagAt,
 * which matches one tag at a position, applies its effect through a MarkupTagState that points at
 * the caller's variables, and moves the index only on success. Colour digits are parsed first and
 * then accepted only if the resulting colour encodes back to the same digits. StripSymbols drives
 * the same reader in its short form and copies whatever is no tag. The one state kept outside the
 * caller is tagAlpha, which an alpha tag writes even while a text is only being stripped.
 */
#include "Scripts/UIToolkit/Internal/PelkText.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTextLiterals.h"

namespace Pelk {

using OrvaneEngine::Color;
using OrvaneEngine::Mathf;

float PelkText::tagAlpha = 1.0f;

namespace {

// The grammar reads each table at one tag length, brackets included.
template <size_t N>
constexpr bool TagsOfLength(const std::u16string_view (&table)[N], size_t length)
{
    for (std::u16string_view tag : table)
        if (tag.size() != length || tag.front() != u'[' || tag.back() != u']')
            return false;
    return true;
}
// The reader cuts exactly this many characters from the text before comparing, so an entry of
// another length in a table could never match.
static_assert(TagsOfLength(PelkTextLiterals::kStyleTags, 3) && TagsOfLength(PelkTextLiterals::kClosingStyleTags, 4) &&
              TagsOfLength(PelkTextLiterals::kScriptTags, 5) && TagsOfLength(PelkTextLiterals::kClosingSixTags, 6));
// Table positions carry meaning: a style's number indexes the five flag pointers, a script's
// number plus one becomes sub, and the first two closing entries reset sub. A longer style table
// would index past the flags.
static_assert(std::size(PelkTextLiterals::kStyleTags) == 5 && std::size(PelkTextLiterals::kClosingStyleTags) == 5 &&
              std::size(PelkTextLiterals::kScriptTags) == 2 && std::size(PelkTextLiterals::kClosingSixTags) == 3);
// The link test compares exactly four characters after the bracket, so the literal has to keep
// that length.
static_assert(PelkTextLiterals::kLinkOpening == u"url=");

// 1 / 255 as the colour parser multiplies by it.
constexpr float kHexByteScale = 0.003921569f;

std::u16string_view MarkupView(ScriptString* text)
{
    return text == nullptr ? std::u16string_view() : text->View();
}

// A character outside the text reads as 0, which is no hex digit.
char16_t MarkupCharAt(std::u16string_view text, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < text.size() ? text[static_cast<size_t>(index)] : u'\0';
}

// The first digit is the high half: "3F" gives 3 << 4 | 15 = 63. A character that is no hex digit
// counts as 15, so callers that must reject it need a check of their own.
int32_t HexByteAt(std::u16string_view text, int32_t index)
{
    return PelkMathUtil::HexDigitValue(MarkupCharAt(text, index)) << 4 | PelkMathUtil::HexDigitValue(MarkupCharAt(text, index + 1));
}

Color ParseColorDigits(std::u16string_view text, int32_t offset, bool withAlpha)
{
    return Color(static_cast<float>(HexByteAt(text, offset)) * kHexByteScale,
                 static_cast<float>(HexByteAt(text, offset + 2)) * kHexByteScale,
                 static_cast<float>(HexByteAt(text, offset + 4)) * kHexByteScale,
                 withAlpha ? static_cast<float>(HexByteAt(text, offset + 6)) * kHexByteScale : 1.0f);
}

// Letters beyond f are raised as well; they become G to Z, which equal no hex digit, so the
// comparison still fails for them.
char16_t HexUpperCase(char16_t ch) { return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch; }

// The digits at from read back the same through the parser and the
// encoder (upper-case digits of the packed bytes): the encoder's texts
// compared without making them.
bool ColorDigitsReadBack(std::u16string_view text, int32_t from, Color parsed, int32_t digits)
{
    // Red is in the top byte and alpha in the lowest, so a six-digit comparison drops the alpha
    // byte first. In "1G0000" the G is read as 15, the red byte becomes 1F, and F does not equal
    // G: no tag.
    uint32_t packed = static_cast<uint32_t>(PelkMathUtil::PackColor(parsed));
    if (digits == 6)
        packed >>= 8;
    for (int32_t d = 0; d < digits; ++d) {
        // Takes the digits from the left: with six digits, d = 0 shifts by 20 bits and d = 5 by
        // none.
        const int32_t nibble = static_cast<int32_t>(packed >> (4 * (digits - 1 - d)) & 0xFu);
        // The text is indexed without a bounds check here; the caller has already found the
        // closing bracket behind the digits.
        if (PelkMathUtil::HexDigitChar(nibble) != HexUpperCase(text[static_cast<size_t>(from + d)]))
            return false;
    }
    return true;
}

// The entry's number in the table, -1 when the text is none of them.
template <size_t N>
int32_t MarkupTagNumber(const std::u16string_view (&table)[N], std::u16string_view tag)
{
    for (size_t n = 0; n < N; ++n)
        if (table[n] == tag)
            return static_cast<int32_t>(n);
    return -1;
}

// What a tag may change, held by pointer or reference so that effects land in the caller's
// variables. A null colour stack means that colours are only validated. The order of styles must
// match kStyleTags and kClosingStyleTags.
struct MarkupTagState {
    BufferList<Color>* colors;
    bool premultiply;
    int32_t& sub;
    bool* styles[5];
};

Color PremultipliedTagColor(Color c, float alpha) { return Color::op_Multiply(c, alpha); }

// A colour tag of six or eight digits from index + 1, ending at index +
// digits + 1: validated, then pushed when there is a stack.
bool ReadColorTagAt(std::u16string_view text, int32_t index, int32_t digits, MarkupTagState& state)
{
    Color c = ParseColorDigits(text, index + 1, digits == 8);
    if (!ColorDigitsReadBack(text, index + 1, c, digits))
        return false;
    if (state.colors == nullptr)
        return true;
    BufferList<Color>& stack = *state.colors;
    // The alpha is inherited before the multiplication below, which then uses it: with premultiply
    // on and 0.5 at the top of the stack, "[FF0000]" is pushed as (0.5, 0, 0, 0.25).
    if (digits == 6 && stack.size > 0)
        c.a = stack[stack.size - 1].a;
    if (state.premultiply && c.a != 1.0f)
        c = PremultipliedTagColor(c, c.a);
    stack.Add(c);
    return true;
}

// Tries the tag forms from the shortest to the longest. Each length check covers the characters
// read after it, so these checks and the blocks they guard must stay in order. An effect is
// applied only once its form has matched.
bool ReadMarkupTagAt(std::u16string_view text, int32_t& index, MarkupTagState& state)
{
    // Computed in 64 bits, so that adding a tag length to an index near the 32-bit limit cannot
    // overflow.
    const int64_t length = static_cast<int64_t>(text.size());
    const int64_t i = index;
    if (i < 0 || length < i + 3 || text[static_cast<size_t>(i)] != u'[')
        return false;
    const auto at = [&](int64_t k) { return text[static_cast<size_t>(i + k)]; };
    // The tag's number in the table when a tag of count characters ends at
    // i + count - 1 (the text is known to be long enough), else -1.
    const auto lookUp = [&](int64_t count, const auto& table) {
        return at(count - 1) == u']' ? MarkupTagNumber(table, text.substr(static_cast<size_t>(i), static_cast<size_t>(count)))
                                     : -1;
    };
    const auto accept = [&](int32_t count) {
        index += count;
        return true;
    };

    if (at(2) == u']' && at(1) == u'-') {
        // The last colour stays as the base for the rest of the text. The tag is still accepted
        // when nothing is popped, so its characters do not show up as text.
        if (state.colors != nullptr && state.colors->size > 1)
            state.colors->RemoveAt(state.colors->size - 1);
        return accept(3);
    }
    if (const int32_t style = lookUp(3, PelkTextLiterals::kStyleTags); style >= 0) {
        *state.styles[style] = true;
        return accept(3);
    }
    if (length < i + 4)
        return false;
    if (const int32_t style = lookUp(4, PelkTextLiterals::kClosingStyleTags); style >= 0) {
        *state.styles[style] = false;
        return accept(4);
    }
    if (at(3) == u']' && PelkText::IsHexDigit(at(1)) && PelkText::IsHexDigit(at(2))) {
        // "[80]" gives 128 / 255, about 0.502. No clamp is needed, as two digits reach 255 at
        // most.
        PelkText::tagAlpha = static_cast<float>(HexByteAt(text, index + 1)) / 255.0f;
        return accept(4);
    }
    if (length < i + 5)
        return false;
    if (const int32_t script = lookUp(5, PelkTextLiterals::kScriptTags); script >= 0) {
        state.sub = script + 1;
        return accept(5);
    }
    if (length < i + 6)
        return false;
    if (const int32_t closing = lookUp(6, PelkTextLiterals::kClosingSixTags); closing >= 0) {
        // The third entry closes a link: it is stepped over and leaves sub as it is.
        if (closing < 2)
            state.sub = 0;
        return accept(6);
    }
    if (text.substr(static_cast<size_t>(i + 1), 4) == PelkTextLiterals::kLinkOpening) {
        // The search starts at the '=' of the opening. Without a closing bracket the index becomes
        // the text's length, so the whole rest counts as part of the tag.
        const size_t close = text.find(u']', static_cast<size_t>(i + 4));
        index = close == std::u16string_view::npos ? static_cast<int32_t>(length) : static_cast<int32_t>(close + 1);
        return true;
    }
    if (length < i + 8)
        return false;
    // A bracket in this place settles the six-digit form. If its digits are refused, the
    // eight-digit form need not be tried, since the bracket would stand among its digits. The
    // index moves only after the digits have passed.
    if (at(7) == u']')
        return ReadColorTagAt(text, index, 6, state) && accept(8);
    if (length < i + 10 || at(9) != u']')
        return false;
    return ReadColorTagAt(text, index, 8, state) && accept(10);
}

ScriptString* NewMarkupString(std::u16string_view text)
{
    return ScriptString::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

float PelkText::ParseAlpha(ScriptString* text, int32_t index)
{
    return Mathf::ClampUnit(static_cast<float>(HexByteAt(MarkupView(text), index + 1)) / 255.0f);
}

Color PelkText::ParseColor(ScriptString* text, int32_t offset) { return ParseColor24(text, offset); }

Color PelkText::ParseColor24(ScriptString* text, int32_t offset) { return ParseColorDigits(MarkupView(text), offset, false); }

Color PelkText::ParseColor32(ScriptString* text, int32_t offset) { return ParseColorDigits(MarkupView(text), offset, true); }

ScriptString* PelkText::EncodeColor(Color c) { return EncodeColor24(c); }

ScriptString* PelkText::EncodeColor24(Color c)
{
    // The shift is done unsigned because a red byte of 128 or more sets the sign bit, and a signed
    // shift would fill the top with ones. FF8800FF becomes 00FF8800, leaving the six digits
    // FF8800.
    return PelkMathUtil::ToHex6(static_cast<int32_t>(static_cast<uint32_t>(PelkMathUtil::PackColor(c)) >> 8));
}

ScriptString* PelkText::EncodeColor(ScriptString* text, Color c)
{
    // The colour's alpha is not written; when the tag is read back with a stack, it takes the
    // alpha of the colour on top.
    std::u16string tagged(u"[");
    tagged += EncodeColor24(c)->View();
    tagged += u']';
    tagged += MarkupView(text);
    tagged += PelkTextLiterals::kClosingColorTag;
    return NewMarkupString(tagged);
}

ScriptString* PelkText::EncodeAlpha(float a)
{
    // 0.5 gives 127.5, which rounds to 128 and is written as "80"; 2.0 gives 510 and is clamped to
    // 255, "FF".
    return PelkMathUtil::ToHex2(Mathf::ClampBetween(Mathf::RoundAsInt(a * 255.0f), 0, 255));
}

ScriptString* PelkText::EncodeColor32(Color c) { return PelkMathUtil::ToHex8(PelkMathUtil::PackColor(c)); }

bool PelkText::IsHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

bool PelkText::ReadTag(ScriptString* text, int32_t& index) { return ReadTag(MarkupView(text), index); }

bool PelkText::ReadTag(ScriptString* text, int32_t& index, BufferList<Color>* colors, bool premultiply, int32_t& sub,
                       bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor)
{
    return ReadTag(MarkupView(text), index, colors, premultiply, sub, bold, italic, underline, strike, ignoreColor);
}

bool PelkText::ReadTag(std::u16string_view text, int32_t& index)
{
    // Throwaway targets for the tag's effects, so stepping over a tag leaves the caller's sub and
    // style flags alone.
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    return ReadTag(text, index, nullptr, false, sub, bold, italic, underline, strike, ignoreColor);
}

bool PelkText::ReadTag(std::u16string_view text, int32_t& index, BufferList<Color>* colors, bool premultiply,
                       int32_t& sub, bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor)
{
    // The flags are listed in table order, because the reader picks them by the tag's number.
    MarkupTagState state{colors, premultiply, sub, {&bold, &italic, &underline, &strike, &ignoreColor}};
    return ReadMarkupTagAt(text, index, state);
}

ScriptString* PelkText::StripSymbols(ScriptString* text)
{
    if (text == nullptr)
        return nullptr;
    const std::u16string_view view = text->View();
    // A text without a bracket holds no tag: nothing to copy.
    const size_t firstBracket = view.find(u'[');
    if (firstBracket == std::u16string_view::npos)
        return text;
    std::u16string kept(view.substr(0, firstBracket));
    kept.reserve(view.size());
    // Tells a text with a bracket but no tag, such as "a[b", from one that changed, so the former
    // comes back as the same string object.
    bool removed = false;
    // Removing a tag and resuming at the same index reads what followed it:
    // the same as copying the text around each tag.
    for (int32_t i = static_cast<int32_t>(firstBracket); i < static_cast<int32_t>(view.size());) {
        // The reader works on a copy of the index and i moves only when a tag is found: in "x[-]y"
        // the tag at 1 sets next to 4, and the result is "xy".
        int32_t next = i;
        if (view[static_cast<size_t>(i)] == u'[' && ReadTag(view, next)) {
            removed = true;
            i = next;
            continue;
        }
        // A bracket that starts no tag is kept like other characters, and the scan resumes right
        // behind it, where a tag may still begin.
        kept += view[static_cast<size_t>(i)];
        ++i;
    }
    return removed ? NewMarkupString(kept) : text;
}

}  // namespace Pelk

// This registration also lists members that the header places under the printer and the caret
// geometry, such as GlyphAdvance and HitTestExact.
ORVANE_SCRIPT_CLASS(Pelk::PelkText, ScriptObject, STATIC_FIELD(tagAlpha), METHOD(ParseAlpha), METHOD(ParseColor24),
                    METHOD(ParseColor32), METHOD(EncodeColor24), METHOD(EncodeAlpha), METHOD(EncodeColor32),
                    METHOD(IsHexDigit), METHOD(StripSymbols), STATIC_FIELD(colorStack), STATIC_FIELD(widthScratch),
                    METHOD(GlyphAdvance), METHOD(MeasureText), METHOD(IsBreakSpace), METHOD(FitTailStart),
                    METHOD(FitTail), METHOD(HitTestExact), METHOD(NearestCaretStop));
