/*
 * Measures, wraps and prints text with either a bitmap font or a dynamic font, using settings held
 * in static members of PelkText. RefreshDerived turns the raw settings into the raster size, gap,
 * line step and baseline that the other methods read, so it has to run after a setting changes and
 * before they are called. MeasureText and WrapToRegion add up unit widths, while BuildQuads
 * fetches glyphs into one shared record and appends positions, texture coordinates and colours to
 * the caller's lists. A glyph or symbol is one unit in these walks, and a unit past the wrap width
 * starts a new line. Since the state is shared, two passes with different settings cannot be
 * interleaved.
 */
#include <algorithm>
#include <string>

#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/Internal/PelkTextLiterals.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/BitmapGlyph.h"
#include "Scripts/UIToolkit/UI/BitmapSymbol.h"
#include "Scripts/UIToolkit/UI/UIFont.h"

namespace Pelk {

using OrvaneEngine::CharacterInfo;
using OrvaneEngine::Color;
using OrvaneEngine::Color32;
using OrvaneEngine::Mathf;
using OrvaneEngine::Rect;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

UIFont* PelkText::bitmapFont = nullptr;
OrvaneEngine::Font* PelkText::dynamicFont = nullptr;
int32_t PelkText::fontSize = 16;
float PelkText::fontScale = 1.0f;
float PelkText::pixelDensity = 1.0f;
OrvaneEngine::FontStyle PelkText::fontStyle = OrvaneEngine::FontStyle::Normal;
PelkText::Alignment PelkText::alignment = PelkText::Alignment::Left;
Color PelkText::tint = Color(1, 1, 1, 1);
int32_t PelkText::boxWidth = 1000000;
int32_t PelkText::boxHeight = 1000000;
int32_t PelkText::wrapWidth = 1000000;
int32_t PelkText::wrapHeight = 1000000;
// 0 or less sets no line limit of its own; WrapToRegion then counts lines by wrapHeight.
int32_t PelkText::lineLimit = 0;
bool PelkText::gradientOn = false;
Color PelkText::gradientBottom = Color(1, 1, 1, 1);
Color PelkText::gradientTop = Color(1, 1, 1, 1);
bool PelkText::markupOn = false;
float PelkText::spacingX = 0.0f;
float PelkText::spacingY = 0.0f;
bool PelkText::premultiplyTags = false;
PelkText::SymbolMode PelkText::symbolMode = PelkText::SymbolMode::None;

// From here to symbolsOn the values are derived by RefreshDerived and overwritten there. The
// initial ones agree with the defaults above: 16 / 1 gives a raster size of 16, and (16 + 0) * 1 a
// line step of 16.
int32_t PelkText::rasterSize = 16;
float PelkText::charGap = 0.0f;
float PelkText::lineStep = 16.0f;
float PelkText::baseline = 0.0f;
bool PelkText::symbolsOn = false;

// One record for all fetches: the next FetchGlyph overwrites it, so its values must be used or
// copied before then.
PelkText::GlyphQuad PelkText::glyph;
BufferList<Color>* PelkText::colorStack = nullptr;
// Four pairs of dx and dy, one for each copy of a bold quad: a quarter unit left, right, down and
// up.
const float PelkText::boldOffsets[8] = {-0.25f, 0.0f, 0.25f, 0.0f, 0.0f, -0.25f, 0.0f, 0.25f};

namespace {

constexpr int32_t kThinSpace = 8201;

// The one character record of dynamic-font queries.
CharacterInfo s_CharInfo;

// Room for count more elements at the list's end, which are counted in at
// once: the caller writes them.
template <class T>
T* AppendSlots(BufferList<T>* list, int32_t count)
{
    // The slot pointer is taken only after growing, since growth may move the elements. For the
    // same reason the returned pointer is good only until the list grows again.
    while (list->Capacity() < list->size + count)
        list->Grow();
    T* slots = list->Items() + list->size;
    list->size += count;
    return slots;
}

ScriptString* NewText(std::u16string_view text)
{
    return ScriptString::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

// The bitmap glyph printed for ch: the thin space prints the space glyph.
BitmapGlyph* BitmapGlyphIn(BitmapFont* table, int32_t ch)
{
    return table == nullptr ? nullptr : table->LookupGlyph(ch == kThinSpace ? 32 : ch);
}

// The glyph table of the printer's bitmap font, found once for a pass over
// a text (on its first character) rather than through the font's
// replacement chain for every character. A pass keeps it while it lasts and
// gives back the one of the pass around it; a character of another font
// than the one found (a font set during the pass) finds its own.
class PassGlyphTable {
public:
    // Saves what the surrounding pass found and starts with nothing found but inPass set; the
    // destructor puts the saved state back, so passes must end in reverse order of their start, as
    // locals do.
    PassGlyphTable() : m_Outer(s_Found) { s_Found = Found{}; }
    ~PassGlyphTable() { s_Found = m_Outer; }
    PassGlyphTable(const PassGlyphTable&) = delete;
    PassGlyphTable& operator=(const PassGlyphTable&) = delete;

    static BitmapFont* Of(UIFont* font)
    {
        // A null font in s_Found means that nothing has been found yet, so a null argument must
        // not match it.
        if (font == s_Found.font && font != nullptr)
            return s_Found.table;
        BitmapFont* table = font->get_glyphTable();
        // Only the first font of a pass is kept. A second font is looked up again for each
        // character and does not push out the first.
        if (s_Found.inPass && s_Found.font == nullptr)
            s_Found = Found{font, table, true};
        return table;
    }

private:
    struct Found {
        UIFont* font = nullptr;
        BitmapFont* table = nullptr;
        bool inPass = true;
    };
    // Outside every pass nothing is kept.
    static inline Found s_Found{nullptr, nullptr, false};
    Found m_Outer;
};

BitmapGlyph* BitmapGlyphFor(int32_t ch) { return BitmapGlyphIn(PassGlyphTable::Of(PelkText::bitmapFont), ch); }

// The shift drops a half: an advance of 7 becomes 3.
int32_t HalvedForThinSpace(int32_t ch, int32_t advance) { return ch == kThinSpace ? advance >> 1 : advance; }

// The advance of the bitmap glyph g printed for ch after prev; 0 without one.
float BitmapAdvance(BitmapGlyph* g, int32_t ch, int32_t prev)
{
    if (g == nullptr)
        return 0.0f;
    const int32_t width = prev != 0 ? g->GetKerning(prev) + HalvedForThinSpace(ch, g->advance) : g->advance;
    return PelkText::fontScale * static_cast<float>(width);
}

// The printer font's bitmap glyphs of the ASCII characters of one pass,
// each looked up once (the others every time).
class AsciiGlyphMemo {
public:
    BitmapGlyph* For(int32_t ch)
    {
        // ch must not be negative, as it indexes the arrays below.
        if (ch >= kAscii)
            return BitmapGlyphFor(ch);
        // One bit for each character tells whether its entry is filled: 'A' (65) is bit 1 of word
        // 1. m_Glyphs starts uninitialised, so an entry may be read only when its bit is set. A
        // missing glyph is remembered as null and not looked up again.
        uint64_t& known = m_Known[ch >> 6];
        const uint64_t bit = uint64_t(1) << (ch & 63);
        if ((known & bit) == 0) {
            m_Glyphs[ch] = BitmapGlyphFor(ch);
            known |= bit;
        }
        return m_Glyphs[ch];
    }

private:
    static constexpr int32_t kAscii = 128;
    uint64_t m_Known[kAscii / 64] = {};
    BitmapGlyph* m_Glyphs[kAscii];
};

bool DynamicCharacter(int32_t ch)
{
    // Fills s_CharInfo, replacing the answer of the query before. Size and style must be the ones
    // RequestGlyphs asked the font for.
    return PelkText::dynamicFont->GetCharacterInfo(static_cast<char16_t>(ch), &s_CharInfo, PelkText::rasterSize,
                                                   PelkText::fontStyle);
}

Color LerpColor(Color a, Color b, float t)
{
    t = Mathf::ClampUnit(t);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

float Lerp(float a, float b, float t) { return a + (b - a) * Mathf::ClampUnit(t); }

void AppendFour(BufferList<Color32>* cols, Color32 c)
{
    // Gives the four corners of one quad the same colour.
    Color32* slots = AppendSlots(cols, 4);
    slots[0] = slots[1] = slots[2] = slots[3] = c;
}

void FetchBitmapGlyph(BitmapGlyph& g, int32_t ch, int32_t prev)
{
    PelkText::GlyphQuad& q = PelkText::glyph;
    // Kerning shifts the glyph and shortens or lengthens its advance alike. Bitmap offsets count
    // downwards and quad y upwards, hence the minus signs: offsetX 1, kerning -1, width 8, offsetY
    // 3 and height 10 give x from 0 to 8 and y from -13 to -3. With an advance of 9 the pen moves
    // by 8.
    const int32_t kerning = prev != 0 ? g.GetKerning(prev) : 0;
    q.lowerLeft.x = static_cast<float>(g.offsetX + kerning);
    q.upperRight.y = static_cast<float>(-g.offsetY);
    q.upperRight.x = q.lowerLeft.x + static_cast<float>(g.width);
    q.lowerLeft.y = static_cast<float>(-g.offsetY - g.height);
    // These are still bitmap pixels; ConvertBitmapUVs has to turn them into texture coordinates
    // before they are appended.
    q.uvLowerLeft = {static_cast<float>(g.x), static_cast<float>(g.y + g.height)};
    q.uvUpperLeft = {static_cast<float>(g.x), static_cast<float>(g.y)};
    q.uvUpperRight = {static_cast<float>(g.x + g.width), static_cast<float>(g.y)};
    q.uvLowerRight = {static_cast<float>(g.x + g.width), static_cast<float>(g.y + g.height)};
    q.advance = static_cast<float>(kerning + HalvedForThinSpace(ch, g.advance));
    q.channel = g.channel;
    if (PelkText::fontScale != 1.0f) {
        q.lowerLeft = {q.lowerLeft.x * PelkText::fontScale, q.lowerLeft.y * PelkText::fontScale};
        q.upperRight = {q.upperRight.x * PelkText::fontScale, q.upperRight.y * PelkText::fontScale};
        q.advance *= PelkText::fontScale;
    }
}

void FetchDynamicGlyph()
{
    PelkText::GlyphQuad& q = PelkText::glyph;
    const Rect& v = s_CharInfo.vert;
    const Rect& uv = s_CharInfo.uv;
    // Works on the character that DynamicCharacter has just put into s_CharInfo. The lower edge is
    // v.y + v.height and the upper one v.y, both relative to the baseline. Rounding comes before
    // scaling, so the corners fall on whole raster pixels.
    q.lowerLeft = {Mathf::RoundToNearest(v.x), Mathf::RoundToNearest(v.y + v.height - PelkText::baseline)};
    q.upperRight = {Mathf::RoundToNearest(v.x + v.width), Mathf::RoundToNearest(v.y - PelkText::baseline)};
    q.uvLowerLeft = {uv.x, uv.y};
    q.uvUpperRight = {uv.x + uv.width, uv.y + uv.height};
    // A flipped glyph lies turned in the texture, so its upper left and lower right corners trade
    // places.
    if (s_CharInfo.flipped) {
        q.uvUpperLeft = {q.uvUpperRight.x, q.uvLowerLeft.y};
        q.uvLowerRight = {q.uvLowerLeft.x, q.uvUpperRight.y};
    } else {
        q.uvUpperLeft = {q.uvLowerLeft.x, q.uvUpperRight.y};
        q.uvLowerRight = {q.uvUpperRight.x, q.uvLowerLeft.y};
    }
    q.advance = s_CharInfo.width;
    q.channel = 0;
    // Leads back from raster size to font size: a fontSize of 16 at pixelDensity 0.5 is rasterised
    // at 32, and the factor 0.5 makes it 16 again.
    const float scale = PelkText::fontScale * PelkText::pixelDensity;
    if (scale != 1.0f) {
        q.lowerLeft = {q.lowerLeft.x * scale, q.lowerLeft.y * scale};
        q.upperRight = {q.upperRight.x * scale, q.upperRight.y * scale};
        q.advance *= scale;
    }
}

// The width the wrap and measure count for the unit at i: its advance
// plus charGap; 0 for a character without a glyph.
float UnitWidth(ScriptString* text, int32_t i, int32_t prev, int32_t& symbolLength)
{
    const float advance = PelkText::UnitAdvance(text, i, prev, symbolLength);
    // A missing glyph gets no charGap either, so that callers can skip it by its 0. A symbol
    // counts even when its advance is 0.
    return advance == 0.0f && symbolLength == 0 ? 0.0f : advance + PelkText::charGap;
}

void CopyRange(std::u16string& out, std::u16string_view text, int32_t from, int32_t to)
{
    // An empty or reversed range copies nothing. WrapToRegion relies on this after a space, when
    // its start already lies one past the current offset.
    if (to > from)
        out.append(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

}  // namespace

bool PelkText::SkipTagAt(std::u16string_view text, int32_t& i)
{
    // On success i is left on the last character of the tag, so that the caller's ++i goes past
    // it: for "[b]x" and i = 0, next is 3 and i becomes 2. Otherwise i stays as it was.
    int32_t next = i;
    if (!markupOn || text[static_cast<size_t>(i)] != u'[' || !ReadTag(text, next))
        return false;
    i = next - 1;
    return true;
}

float PelkText::UnitAdvance(ScriptString* text, int32_t i, int32_t prev, int32_t& symbolLength)
{
    // A symbol takes precedence over the glyph of its first character. symbolLength tells the two
    // apart: 0 means a plain character, anything more is the number of characters the caller has
    // to step over. The result leaves out charGap.
    symbolLength = 0;
    if (symbolsOn) {
        if (BitmapSymbol* symbol = SymbolAtOffset(text, i, text->Length())) {
            symbolLength = symbol->get_length();
            return static_cast<float>(symbol->get_advance()) * fontScale;
        }
    }
    return GlyphAdvance(text->View()[static_cast<size_t>(i)], prev);
}

// Rounds before comparing, so a small fraction does not wrap: with wrapWidth 100 a right end of
// 100.3 still fits and 100.7 does not.
bool PelkText::RoundsPastWrapWidth(float right) { return Mathf::RoundAsInt(right) > wrapWidth; }

void PelkText::RefreshDerived(bool request)
{
    // Has to be set before the font queries below, which use it.
    rasterSize = Mathf::RoundAsInt(static_cast<float>(fontSize) / pixelDensity);
    charGap = spacingX * fontScale;
    lineStep = (static_cast<float>(fontSize) + spacingY) * fontScale;
    // Symbols need markup as well: with markupOn false they are printed as plain characters,
    // whatever the symbol mode is.
    symbolsOn = bitmapFont != nullptr && bitmapFont->get_hasSymbols() && markupOn && symbolMode != SymbolMode::None;
    if (!request || dynamicFont == nullptr)
        return;
    // The probe characters are requested before they are queried, since a dynamic font holds only
    // glyphs it has been asked for.
    dynamicFont->RequestCharactersInTexture(NewText(PelkTextLiterals::kBaselineProbe), rasterSize, fontStyle);
    bool usable = DynamicCharacter(u')') && s_CharInfo.vert.height != 0.0f;
    if (!usable) {
        dynamicFont->RequestCharactersInTexture(NewText(PelkTextLiterals::kBaselineProbeFallback), rasterSize,
                                                fontStyle);
        usable = DynamicCharacter(u'A') && s_CharInfo.vert.height != 0.0f;
    }
    // A reference, so it shows whichever of the two queries came last.
    const Rect& v = s_CharInfo.vert;
    // Centres the probe glyph in the raster height. With v.y 12, v.height -14 and rasterSize 16
    // the baseline is -2 + 30 * 0.5 = 13; FetchDynamicGlyph then puts that glyph from -15 to -1,
    // one pixel from either edge of the line.
    baseline = usable ? Mathf::RoundToNearest((v.y + v.height) + (static_cast<float>(rasterSize) - v.height) * 0.5f)
                      : 0.0f;
}

void PelkText::RequestGlyphs(ScriptString* text)
{
    // Asks for the whole text at once, before a walk begins to query single characters. Does
    // nothing without a dynamic font.
    if (dynamicFont != nullptr && text != nullptr)
        dynamicFont->RequestCharactersInTexture(text, rasterSize, fontStyle);
}

BitmapSymbol* PelkText::SymbolAtOffset(ScriptString* text, int32_t offset, int32_t textLength)
{
    return bitmapFont == nullptr ? nullptr : bitmapFont->SymbolAt(text, offset, textLength);
}

float PelkText::GlyphAdvance(int32_t ch, int32_t prev)
{
    // The bitmap font wins when both fonts are set. Kerning with prev exists only there; a
    // character without a glyph gives 0.
    if (bitmapFont != nullptr)
        return BitmapAdvance(BitmapGlyphFor(ch), ch, prev);
    if (dynamicFont != nullptr && DynamicCharacter(ch))
        return s_CharInfo.width * fontScale * pixelDensity;
    return 0.0f;
}

PelkText::GlyphQuad* PelkText::FetchGlyph(int32_t ch, int32_t prev)
{
    // Same choice of font as GlyphAdvance, but fills the shared glyph record and returns its
    // address; null means that there is nothing to print and the record must not be read.
    if (bitmapFont != nullptr) {
        BitmapGlyph* g = BitmapGlyphFor(ch);
        if (g == nullptr)
            return nullptr;
        FetchBitmapGlyph(*g, ch, prev);
        return &glyph;
    }
    if (dynamicFont != nullptr && DynamicCharacter(ch)) {
        FetchDynamicGlyph();
        return &glyph;
    }
    return nullptr;
}

void PelkText::AlignLine(BufferList<Vector3>* verts, int32_t indexOffset, float printedWidth)
{
    if (verts == nullptr || indexOffset < 0 || indexOffset >= verts->size)
        return;
    // Moves the vertices from indexOffset to the end of the list, so the list must not yet hold
    // any of the next line.
    const auto shift = [&](float padding) {
        for (int32_t i = indexOffset; i < verts->size; ++i)
            (*verts)[i].x += padding;
    };
    const float box = static_cast<float>(boxWidth);
    switch (alignment) {
    case Alignment::Center: {
        float padding = (box - printedWidth) * 0.5f;
        // A line wider than the box stays at the left edge.
        if (padding < 0.0f)
            return;
        // Keeps the line on whole pixels: with a box of 100 and a printed width of 61 the slack of
        // 39 is odd, so the padding of 19.5 becomes 20 at fontScale 1.
        if ((Mathf::RoundAsInt(box - printedWidth) & 1) != (Mathf::RoundAsInt(box) & 1))
            padding += 0.5f * fontScale;
        shift(padding);
        return;
    }
    case Alignment::Right: {
        const float padding = box - printedWidth;
        if (padding >= 0.0f)
            shift(padding);
        return;
    }
    case Alignment::Justified: {
        const int32_t count = verts->size - indexOffset;
        // Short lines, such as the last one of a paragraph, are not stretched: below 65 percent of
        // the box nothing moves. The same holds when less than 2 units are missing or there is not
        // one full quad.
        if (printedWidth < box * 0.65f || (box - printedWidth) * 0.5f < 1.0f || count < 4)
            return;
        const float scale = box / printedWidth;
        const int32_t quads = count / 4;
        const float step = 1.0f / static_cast<float>(quads - 1);
        // The first quad keeps its place. With a single quad step divides by zero, but the loop
        // then does not run and the value is not used.
        for (int32_t k = 1; k < quads; ++k) {
            Vector3* q = &(*verts)[indexOffset + 4 * k];
            const float x0 = q[0].x, x1 = q[2].x, w = x1 - x0;
            const float t = static_cast<float>(k) * step;
            // The quads move apart but keep their width w. The weight t grows to 1 at the last
            // quad, whose right edge so lands on the box: for a printed width of 80 and a box of
            // 100 the scale is 1.25, and a last quad from 72 to 80 moves to 92 to 100.
            const float left = Mathf::RoundToNearest(Lerp(scale * x0, scale * x1 - w, t));
            const float right = Mathf::RoundToNearest(Lerp(scale * x0 + w, scale * x1, t));
            q[0].x = q[1].x = left;
            q[2].x = q[3].x = right;
        }
        return;
    }
    default:
        return;
    }
}

void PelkText::BreakLine(std::u16string& text)
{
    // The space before a break is replaced rather than kept, so "ab " and "ab" both end as "ab"
    // and a line feed. A text that is only one space keeps it and gets the line feed added.
    if (text.size() >= 2 && text.back() == u' ')
        text.back() = u'\n';
    else
        text += u'\n';
}

void PelkText::TrailingSpaceToBreak(std::u16string& text)
{
    // Never changes the length: without a trailing space no break is written at all.
    if (text.size() >= 2 && text.back() == u' ')
        text.back() = u'\n';
}

Vector2 PelkText::MeasureText(ScriptString* text)
{
    const PassGlyphTable pass;
    if (text == nullptr || text->Length() == 0)
        return Vector2(0.0f, 0.0f);
    // Tags have no width, so they are taken out first; the loop below sees no markup.
    if (markupOn)
        text = StripSymbols(text);
    RequestGlyphs(text);
    const std::u16string_view view = text->View();
    const int32_t length = static_cast<int32_t>(view.size());
    // Without symbols a bitmap font's units are its glyphs, each character's
    // looked up once.
    const bool glyphsOnly = bitmapFont != nullptr && !symbolsOn;
    AsciiGlyphMemo glyphs;
    float x = 0.0f, y = 0.0f, maxX = 0.0f;
    int32_t prev = 0;
    for (int32_t i = 0; i < length; ++i) {
        const int32_t ch = view[static_cast<size_t>(i)];
        if (ch == '\n') {
            maxX = std::max(maxX, x);
            x = 0.0f;
            y += lineStep;
            continue;
        }
        if (ch < ' ')
            continue;
        int32_t symbolLength = 0;
        float w = 0.0f;
        if (glyphsOnly) {
            const float advance = BitmapAdvance(glyphs.For(ch), ch, prev);
            w = advance == 0.0f ? 0.0f : advance + charGap;
        } else {
            w = UnitWidth(text, i, prev, symbolLength);
        }
        if (w == 0.0f && symbolLength == 0)
            continue;
        if (PastWrapWidth(x + w)) {
            // The gap after the last unit is not printed: three units of advance 10 with charGap 2
            // leave x at 36 and give a width of 34.
            if (x > maxX)
                maxX = x - charGap;
            // The unit that did not fit opens the next line with its full width.
            x = w;
            y += lineStep;
        } else {
            x += w;
        }
        if (symbolLength > 0) {
            i += symbolLength - 1;
            prev = 0;
        } else {
            prev = ch;
        }
    }
    if (x > maxX)
        maxX = x - charGap;
    // y counts the finished lines only, so the open line is added: two breaks at a lineStep of 16
    // give a height of 48.
    return Vector2(maxX, y + lineStep);
}

bool PelkText::WrapToRegion(ScriptString* text, ScriptString*& finalText, bool keepCharCount)
{
    const PassGlyphTable pass;
    // finalText is set on each way out; a region without room for a line gives an empty text and
    // false.
    if (wrapWidth < 1 || wrapHeight < 1 || lineStep < 1.0f) {
        finalText = NewText(u"");
        return false;
    }
    const float height = lineLimit > 0 ? std::min(static_cast<float>(wrapHeight), lineStep * static_cast<float>(lineLimit))
                                       : static_cast<float>(wrapHeight);
    const float limit = lineLimit > 0 ? static_cast<float>(lineLimit) : 1000000.0f;
    // Only whole lines count: a height of 40 at a lineStep of 16 is 2.5 and allows 2. The 0.01
    // keeps a quotient such as 2.995, just short of a whole number, from losing a line.
    const int32_t allowedLines = Mathf::FloorAsInt(std::min(limit, height / lineStep) + 0.01f);
    if (allowedLines == 0) {
        finalText = NewText(u"");
        return false;
    }
    if (text == nullptr || text->Length() == 0)
        text = NewText(PelkTextLiterals::kEmptyTextStandIn);
    RequestGlyphs(text);

    const std::u16string_view view = text->View();
    const int32_t length = static_cast<int32_t>(view.size());
    std::u16string out;
    out.reserve(view.size() + 8);
    const float fullWidth = static_cast<float>(wrapWidth);
    float remaining = fullWidth;
    // start is the first character not yet copied to out; the characters from start to offset form
    // the pending word.
    int32_t start = 0, lineCount = 1, prev = 0, offset = 0;
    // lineIsEmpty means that no finished word has been copied to this line yet; it stays true
    // while a first, unfinished word is being measured.
    bool lineIsEmpty = true, fits = true, eastern = false;
    const auto endLine = [&]() {
        if (keepCharCount)
            TrailingSpaceToBreak(out);
        else
            BreakLine(out);
    };
    for (; offset < length; ++offset) {
        const int32_t ch = view[static_cast<size_t>(offset)];
        // Once such a character is met, the rest of the text is treated this way: spaces no longer
        // close a word, and a break between any two characters does not count against fits.
        if (ch >= 12288)
            eastern = true;
        if (ch == '\n') {
            if (lineCount == allowedLines) {
                // Lines cut off by the limit do not fit (a final empty line is no loss).
                if (offset + 1 < length)
                    fits = false;
                break;
            }
            CopyRange(out, view, start, offset + 1);
            ++lineCount;
            start = offset + 1;
            remaining = fullWidth;
            lineIsEmpty = true;
            prev = 0;
            continue;
        }
        // A tag uses no width but stays in the pending range, so it is copied together with the
        // word around it.
        if (SkipTagAt(view, offset))
            continue;
        int32_t symbolLength = 0;
        const float width = UnitWidth(text, offset, prev, symbolLength);
        if (width == 0.0f && symbolLength == 0)
            continue;
        remaining -= width;
        const bool space = IsBreakSpace(ch);
        // A space closes the pending word, which is copied with the space behind it. On the last
        // allowed line a space that uses up the width is left off.
        if (space && !eastern && start < offset) {
            const bool dropSpace = lineCount == allowedLines && remaining <= 0.0f;
            CopyRange(out, view, start, dropSpace ? offset : offset + 1);
            lineIsEmpty = false;
            start = offset + 1;
        }
        // The rounding matches RoundsPastWrapWidth: an overflow of 0.3 is let through, one of 0.7
        // breaks the line.
        if (remaining < 0.0f && Mathf::RoundAsInt(remaining) < 0) {
            // For "abc def" with units of 10 and a wrapWidth of 50, the "e" brings remaining to
            // -10. Then offset goes back to 3, the copied "abc " ends in a line feed instead of
            // its space, and the loop measures again from the "d" with the full width.
            if (!lineIsEmpty && lineCount != allowedLines) {
                // The word moves to a new line and is measured again there.
                offset = start - 1;
                endLine();
                ++lineCount;
                remaining = fullWidth;
                lineIsEmpty = true;
                prev = 0;
                continue;
            }
            // Reached when the word is alone on its line or no further line is allowed, so the
            // break falls right before offset. Cutting through a word makes the result false.
            CopyRange(out, view, start, offset);
            if (!space && !eastern)
                fits = false;
            if (lineCount == allowedLines) {
                // Raises lineCount above allowedLines, which makes the final comparison fail, and
                // moves start so that the last copy adds nothing.
                ++lineCount;
                start = offset;
                break;
            }
            if (keepCharCount && space) {
                // The space itself becomes the break, keeping the length.
                out += u'\n';
            } else {
                endLine();
            }
            ++lineCount;
            lineIsEmpty = true;
            // A space is used up by the break. Another character opens the new line, and since it
            // is not measured again its width is taken off at once.
            if (space) {
                start = offset + 1;
                remaining = fullWidth;
            } else {
                start = offset;
                remaining = fullWidth - width;
            }
            prev = 0;
        } else {
            prev = ch;
        }
        if (symbolLength > 0) {
            offset += symbolLength - 1;
            prev = 0;
        }
    }
    CopyRange(out, view, start, std::min(offset, length));
    finalText = NewText(out);
    return fits && (offset >= length || lineCount <= std::min(lineLimit, allowedLines));
}

namespace {

// The colour state of one BuildQuads call.
struct QuadColors {
    // The gradient ends already hold the tint; sizePD is the height over which the gradient runs.
    Color gradBottom, gradTop;
    Color32 current;
    float sizePD;
};

// The colours of a quad whose corners lie at lowY (bottom) and highY (top).
void AppendQuadColors(BufferList<Color32>* cols, const QuadColors& colors, int32_t channel, float lowY, float highY,
                      int32_t copies)
{
    if (cols == nullptr)
        return;
    if (channel == 0 || channel == 15) {
        if (PelkText::gradientOn) {
            const float scale = PelkText::fontScale;
            // lowY and highY are measured from the top of the line, so the gradient starts anew on
            // each line. With a size of 16 and a scale of 1, a quad from -12 to -4 gets the
            // weights 0.25 and 0.75.
            const Color32 c0 = Color32::op_Implicit(LerpColor(colors.gradBottom, colors.gradTop,
                                                              (colors.sizePD + lowY / scale) / colors.sizePD));
            const Color32 c1 = Color32::op_Implicit(LerpColor(colors.gradBottom, colors.gradTop,
                                                              (colors.sizePD + highY / scale) / colors.sizePD));
            for (int32_t n = 0; n < copies; ++n) {
                Color32* slots = AppendSlots(cols, 4);
                slots[0] = slots[3] = c0;
                slots[1] = slots[2] = c1;
            }
            return;
        }
        for (int32_t n = 0; n < copies; ++n)
            AppendFour(cols, colors.current);
        return;
    }
    // The colour is squeezed into 0 to 0.49 and the glyph's own channel is raised by 0.51, so that
    // channel lies at 0.51 or above and can be told from the other three.
    Color packed = Color::op_Multiply(Color32::op_Implicit(colors.current), 0.49f);
    switch (channel) {
    case 1: packed.b += 0.51f; break;
    case 2: packed.g += 0.51f; break;
    case 4: packed.r += 0.51f; break;
    case 8: packed.a += 0.51f; break;
    default: break;
    }
    for (int32_t n = 0; n < copies; ++n)
        AppendFour(cols, Color32::op_Implicit(packed));
}

// The quad from (left, bottom) to (right, top), slanted by slant at the
// top and bottom; bold gives four displaced copies.
void AppendQuadPositions(BufferList<Vector3>* verts, float left, float bottom, float right, float top, float slant,
                         bool bold)
{
    const int32_t copies = bold ? 4 : 1;
    for (int32_t n = 0; n < copies; ++n) {
        const float dx = bold ? PelkText::boldOffsets[2 * n] : 0.0f;
        const float dy = bold ? PelkText::boldOffsets[2 * n + 1] : 0.0f;
        Vector3* slots = AppendSlots(verts, 4);
        // Lower left, upper left, upper right, lower right. AppendUVs and AppendQuadColors follow
        // the same order and must get the same number of copies, or the three lists no longer
        // match.
        slots[0] = Vector3(left - slant + dx, bottom + dy, 0.0f);
        slots[1] = Vector3(left + slant + dx, top + dy, 0.0f);
        slots[2] = Vector3(right + slant + dx, top + dy, 0.0f);
        slots[3] = Vector3(right - slant + dx, bottom + dy, 0.0f);
    }
}

void AppendUVs(BufferList<Vector2>* uvs, Vector2 ll, Vector2 ul, Vector2 ur, Vector2 lr, int32_t copies)
{
    if (uvs == nullptr)
        return;
    for (int32_t n = 0; n < copies; ++n) {
        Vector2* slots = AppendSlots(uvs, 4);
        slots[0] = ll;
        slots[1] = ul;
        slots[2] = ur;
        slots[3] = lr;
    }
}

// Bitmap pixel coordinates of the shared glyph turned into texture
// coordinates within the font's image rectangle.
void ConvertBitmapUVs(const Rect& imageRect, float invX, float invY)
{
    PelkText::GlyphQuad& q = PelkText::glyph;
    q.uvLowerLeft.x = imageRect.x + invX * q.uvLowerLeft.x;
    q.uvUpperRight.x = imageRect.x + invX * q.uvUpperRight.x;
    // Bitmap rows count from the top and texture coordinates from the bottom, so y is turned over.
    // In a full 256 pixel image a glyph at y 64 with height 32 runs from 1 - 96 / 256 = 0.625 to
    // 0.75. Must run exactly once for a fetched glyph, as it overwrites its own input.
    q.uvLowerLeft.y = imageRect.y + imageRect.height - invY * q.uvLowerLeft.y;
    q.uvUpperRight.y = imageRect.y + imageRect.height - invY * q.uvUpperRight.y;
    q.uvUpperLeft = {q.uvLowerLeft.x, q.uvUpperRight.y};
    q.uvLowerRight = {q.uvUpperRight.x, q.uvLowerLeft.y};
}

}  // namespace

void PelkText::BuildQuads(ScriptString* text, BufferList<Vector3>* verts, BufferList<Vector2>* uvs,
                          BufferList<Color32>* cols)
{
    const PassGlyphTable pass;
    if (text == nullptr || text->Length() == 0 || verts == nullptr)
        return;
    // The quads are added after what the lists already hold; only vertices from here on are
    // aligned. verts is required, uvs and cols may be null.
    int32_t indexOffset = verts->size;
    RequestGlyphs(text);
    if (colorStack == nullptr)
        colorStack = BufferList<Color>::New();
    BufferList<Color>& stack = *colorStack;
    stack.Clear();
    // The white entry at the bottom gives tags a colour to read when no colour tag is open.
    stack.Add(Color(1, 1, 1, 1));
    tagAlpha = 1.0f;

    QuadColors colors{Color::op_Multiply(tint, gradientBottom), Color::op_Multiply(tint, gradientTop),
                      Color32::op_Implicit(tint), static_cast<float>(rasterSize) * pixelDensity};
    Rect imageRect(0, 0, 1, 1);
    float invX = 0.0f, invY = 0.0f;
    if (bitmapFont != nullptr) {
        imageRect = bitmapFont->get_imageRect();
        // Texture units for one bitmap pixel.
        invX = imageRect.width / static_cast<float>(bitmapFont->get_imageWidth());
        invY = imageRect.height / static_cast<float>(bitmapFont->get_imageHeight());
    }

    // The glyph table is looked up once for the text.
    BitmapFont* table = bitmapFont != nullptr ? bitmapFont->get_glyphTable() : nullptr;
    const auto FetchPrinted = [table](int32_t ch, int32_t prev) -> GlyphQuad* {
        if (bitmapFont == nullptr)
            return FetchGlyph(ch, prev);
        BitmapGlyph* g = BitmapGlyphIn(table, ch);
        if (g == nullptr)
            return nullptr;
        FetchBitmapGlyph(*g, ch, prev);
        return &glyph;
    };

    const std::u16string_view view = text->View();
    const int32_t length = static_cast<int32_t>(view.size());
    const bool aligning = alignment != Alignment::Left;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0, sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    const auto newLine = [&]() {
        // Aligns the finished line while indexOffset and x still describe it; only then are they
        // reset.
        if (aligning)
            AlignLine(verts, indexOffset, x - charGap);
        indexOffset = verts->size;
        x = 0.0f;
        y += lineStep;
    };
    // A unit whose right end would pass the wrap width moves to a new line
    // with its corners; false when it already starts its line (printing
    // stops there).
    struct Corners {
        float left, right, bottom, top;
    };
    const auto fitOrWrap = [&](float end, Corners& c) {
        if (!PastWrapWidth(end))
            return true;
        if (x == 0.0f)
            return false;
        // The corners were computed from the old pen position, so x has to be taken off before
        // newLine sets it to 0: with x at 95, corners at 96 and 104 become 1 and 9.
        c.left -= x;
        c.right -= x;
        c.bottom -= lineStep;
        c.top -= lineStep;
        newLine();
        return true;
    };

    for (int32_t i = 0; i < length; ++i) {
        int32_t ch = view[static_cast<size_t>(i)];
        if (ch == '\n') {
            newLine();
            prev = 0;
            continue;
        }
        if (ch < ' ') {
            prev = ch;
            continue;
        }
        if (markupOn && ch == '[') {
            int32_t next = i;
            if (ReadTag(view, next, colorStack, premultiplyTags, sub, bold, italic, underline, strike, ignoreColor)) {
                const Color top = stack[stack.size - 1];
                // With ignoreColor the tag's colour is used without the tint, but the tint's alpha
                // still counts, so text that fades out takes such parts with it.
                Color fc = ignoreColor ? top : Color::op_Multiply(tint, top);
                fc.a = ignoreColor ? top.a * tagAlpha * tint.a : fc.a * tagAlpha;
                for (int32_t j = 0; j < stack.size - 2; ++j)
                    fc.a *= stack[j].a;
                colors.current = Color32::op_Implicit(fc);
                if (gradientOn) {
                    // Starts from the plain gradient colours each time, so that one tag after
                    // another does not multiply up.
                    colors.gradBottom = Color::op_Multiply(gradientBottom, fc);
                    colors.gradTop = Color::op_Multiply(gradientTop, fc);
                }
                i = next - 1;
                continue;
            }
        }
        if (symbolsOn) {
            if (BitmapSymbol* symbol = SymbolAtOffset(text, i, length)) {
                const float advance = static_cast<float>(symbol->get_advance()) * fontScale;
                Corners c;
                c.left = x + static_cast<float>(symbol->get_offsetX()) * fontScale;
                c.right = c.left + static_cast<float>(symbol->get_width()) * fontScale;
                c.top = -(y + static_cast<float>(symbol->get_offsetY()) * fontScale);
                c.bottom = c.top - static_cast<float>(symbol->get_height()) * fontScale;
                if (!fitOrWrap(x + advance, c))
                    break;
                AppendQuadPositions(verts, c.left, c.bottom, c.right, c.top, 0.0f, false);
                x += charGap + advance;
                const Rect r = symbol->get_imageRect();
                AppendUVs(uvs, {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height},
                          {r.x + r.width, r.y}, 1);
                if (cols != nullptr) {
                    Color32 c = colors.current;
                    // Untinted symbols keep their own colours but share the alpha of the text.
                    if (symbolMode != SymbolMode::Tinted)
                        c = Color32(255, 255, 255, c.a);
                    AppendFour(cols, c);
                }
                i += symbol->get_length() - 1;
                prev = 0;
                continue;
            }
        }
        if (FetchPrinted(ch, prev) == nullptr)
            continue;
        prev = ch;
        // An alias of the shared record, not a copy: the underline fetch further down replaces its
        // contents, so whatever is needed of this glyph has to be used before.
        GlyphQuad& g = glyph;
        if (sub != 0) {
            // Both forms are printed at three quarters of the size. At fontSize 20 and scale 1,
            // sub 1 moves the glyph down by 8 and any other value up by 1.
            const float shift = sub == 1 ? -fontScale * static_cast<float>(fontSize) * 0.4f
                                         : fontScale * static_cast<float>(fontSize) * 0.05f;
            g.lowerLeft = {g.lowerLeft.x * 0.75f, g.lowerLeft.y * 0.75f + shift};
            g.upperRight = {g.upperRight.x * 0.75f, g.upperRight.y * 0.75f + shift};
        }
        Corners c{x + g.lowerLeft.x, x + g.upperRight.x, g.lowerLeft.y - y, g.upperRight.y - y};
        // A positive gap behind the last glyph may stick out past the wrap width, so it is not
        // counted; a negative one does shorten the end.
        if (!fitOrWrap(x + (charGap < 0.0f ? g.advance + charGap : g.advance), c))
            break;
        // An underlined or struck space must not take the short way out below, or the line would
        // have holes between words. ch is changed for that test; the glyph already fetched is
        // still the one of the space.
        if (IsBreakSpace(ch)) {
            if (underline)
                ch = '_';
            else if (strike)
                ch = '-';
        }
        const float step = charGap + g.advance;
        // Read after fitOrWrap, which may have set x back to 0.
        const float newX = x + (sub != 0 ? step * 0.75f : step);
        if (IsBreakSpace(ch)) {
            x = newX;
            continue;
        }
        const int32_t copies = bold ? 4 : 1;
        if (bitmapFont != nullptr)
            ConvertBitmapUVs(imageRect, invX, invY);
        AppendUVs(uvs, glyph.uvLowerLeft, glyph.uvUpperLeft, glyph.uvUpperRight, glyph.uvLowerRight, copies);
        AppendQuadColors(cols, colors, g.channel, g.lowerLeft.y, g.upperRight.y, copies);
        const float slant =
            italic ? static_cast<float>(fontSize) * 0.1f * ((c.top - c.bottom) / static_cast<float>(fontSize)) : 0.0f;
        AppendQuadPositions(verts, c.left, c.bottom, c.right, c.top, slant, bold);

        // One line at most is drawn, and strike wins over underline.
        if ((underline || strike) && FetchPrinted(strike ? '-' : '_', ch) != nullptr) {
            if (bitmapFont != nullptr)
                ConvertBitmapUVs(imageRect, invX, invY);
            // The line glyph is stretched from x to newX. Sampling only its middle column keeps
            // its soft ends out of the line, and ending at newX joins it to the line under the
            // next character.
            const float cx = (glyph.uvLowerLeft.x + glyph.uvUpperRight.x) * 0.5f;
            AppendUVs(uvs, {cx, glyph.uvLowerLeft.y}, {cx, glyph.uvUpperRight.y}, {cx, glyph.uvUpperRight.y},
                      {cx, glyph.uvLowerLeft.y}, copies);
            AppendQuadPositions(verts, x, glyph.lowerLeft.y - y, newX, glyph.upperRight.y - y, 0.0f, bold);
            AppendQuadColors(cols, colors, 0, glyph.lowerLeft.y, glyph.upperRight.y, copies);
        }
        x = newX;
    }
    // The last line has no newLine call to align it; this also holds when the loop stopped early.
    if (aligning && indexOffset < verts->size)
        AlignLine(verts, indexOffset, x - charGap);
    stack.Clear();
}

}  // namespace Pelk
