/*
 * Lays text out into one quad per character, with pens, widths, line records and a triangle list
 * per material; y grows from line to line. Prepare must come first: it parses the markup, requests
 * the glyphs, fixes the default line height and sizes the arrays. Layout then walks the characters
 * once, placing each at the pen and moving whole stretches later when a line is wrapped, aligned
 * or shifted. Markup changes are replayed on a format stack twice, first to request glyphs and
 * then to lay them out. GetBounds and BuildMesh read what the walk left behind.
 */
#include "Runtime/text/TextLayoutGenerator.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/MinMaxAABB.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextBuffer.h"

namespace {

constexpr ChannelMask kTextChannels = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV);
constexpr uint32_t kTextMeshHideFlags = 13;
constexpr int32_t kAwakeAsCreated = 4;
constexpr char16_t kSpace = u' ';
constexpr char16_t kTab = u'\t';
constexpr char16_t kLineEnd = u'\n';
constexpr float kMaxQuadWidth = 1.0e6f;
constexpr size_t kQuadStretch = 256;

// The low byte of a code read as a signed byte: the order of the kerning list.
int32_t KerningOrderByte(uint32_t code)
{
    return static_cast<int8_t>(static_cast<uint8_t>(code & 0xFF));
}

}  // namespace

TextLayoutGenerator::TextLayoutGenerator(const TextBuffer& text, Font& font, const TextLayoutSettings& settings,
                                         LabeledArray<TextVertex>& vertices)
    : m_Text(text), m_Font(font), m_Settings(settings), m_Vertices(vertices), m_Dynamic(font.IsDynamic())
{
    const int32_t requested = settings.fontSize != 0 ? settings.fontSize : font.GetFontSize();
    // Rounds to the nearest whole size: 13 at scale 1.5 is 19.5 and gives 20.
    m_BaseSize = static_cast<int32_t>(std::floor(float(requested) * settings.sizeScale + 0.5f));
    for (LabeledArray<uint16_t>& list : m_Indices)
        list = LabeledArray<uint16_t>(LabelAllocator<uint16_t>(MemoryLabel::Font));
}

float TextLayoutGenerator::Round(float value) const
{
    return m_Settings.pixelCorrect ? std::floor(value + 0.5f) : value;
}

// Fonts that are not dynamic are asked for size 0 and, below, style 0, whatever the format says.
int32_t TextLayoutGenerator::QuerySize(int32_t size) const
{
    return m_Dynamic ? size : 0;
}

int32_t TextLayoutGenerator::QueryStyle(int32_t style) const
{
    return m_Dynamic ? style : 0;
}

// ---- Preparation ----

bool TextLayoutGenerator::Prepare()
{
    const char16_t* text = m_Text.Characters();
    const int32_t count = m_Text.Count();
    if (m_Settings.richText && count > 0)
        ParseRichTextFormat(text, count, m_Changes);

    m_MaterialCount = 1;
    int32_t smallestSize = INT_MAX;
    for (TextFormatChange& change : m_Changes) {
        // Tag sizes are scaled once here, so the stack holds final sizes: 20 with point scale 2
        // and size scale 1.5 becomes 60. A tag size of 0 stands for the base size.
        if ((change.flags & TextFormatChange::kSize) != 0) {
            const float scaled = change.size != 0
                                     ? float(change.size) * m_Settings.pointScale * m_Settings.sizeScale
                                     : float(m_BaseSize) * m_Settings.pointScale;
            // The upper bound is the largest float below 2^31, which keeps the cast in range.
            change.size = static_cast<int32_t>(std::clamp(scaled, float(INT_MIN), 2147483520.0f));
            smallestSize = std::min(smallestSize, change.size);
        }
        if ((change.flags & (TextFormatChange::kMaterial | TextFormatChange::kQuad)) != 0) {
            // The index is used later to pick a triangle list, so one out of range falls back to
            // material 0 after the warning.
            if (change.material < 0 || change.material >= kMaxMaterials) {
                char message[64];
                std::snprintf(message, sizeof(message), "Only %d materials are allowed per TextMesh.", kMaxMaterials);
                WarningString(message);
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    m_Stack.clear();
    // The bottom entry is the format of text outside all tags; ApplyToStack does not pop it.
    m_Stack.push_back({m_Settings.fontStyle, m_Settings.color, m_BaseSize, 0});
    // Remembers which low bytes begin a kerning pair, so AddGlyph can skip the search for other
    // characters.
    for (const Font::KerningEntry& pair : m_Font.GetKerningValues())
        m_KernedFirstBytes.set(pair.first.first & 0xFF);
    RequestGlyphs();

    float space = m_Font.GetCharacterWidth(kSpace, QuerySize(m_BaseSize), QueryStyle(m_Settings.fontStyle));
    // A space without width would make the tab step 0, so a width of 4 stands in.
    if (space == 0.0f)
        space = 4.0f;
    // The step is cut to a whole number: a space of 4.6 with tab size 4 gives 18.
    m_TabStep = static_cast<float>(static_cast<int32_t>(space * float(m_Settings.tabSize)));

    // The smallest size in use sets the default, so a line of small text is not forced to the base
    // size's height: base 20 with a tag of 10 uses 10. Taller characters raise their own line
    // later.
    m_DefaultLineHeight =
        Round(m_Font.GetLineSpacing(std::min(m_BaseSize, smallestSize)) * m_Settings.lineSpacing);
    m_LineHeight = m_DefaultLineHeight;
    m_TopLineHeight = Round(m_Font.GetLineSpacing(Top().size) * m_Settings.lineSpacing);
    m_PenX = m_PenY = 0.0f;

    m_Count = std::min(count, kMaxCharacters);
    // The extra slot belongs to the line end that Layout adds after the last character.
    const size_t slots = size_t(m_Count) + 1;
    m_CursorPositions.assign(slots, Vector2f());
    m_Widths.assign(slots, 0.0f);
    m_LineHeightOf.assign(slots, 0.0f);
    // Quads are appended in character order (QuadAt), each vertex made once.
    m_Vertices.clear();
    m_Vertices.reserve(4 * slots);
    // Enough for every character in the first material; the other lists grow when used.
    m_Indices[0].resize(6 * size_t(m_Count));
    m_QuadCount = 0;

    // A limit below one line fails here, before any character is placed.
    m_Fits = m_DefaultLineHeight <= m_Settings.heightLimit;
    return m_Fits;
}

// Asks the font for the glyphs before Prepare queries widths. The space is requested for every
// font, the text only for a dynamic one.
void TextLayoutGenerator::RequestGlyphs()
{
    const int32_t style = m_Settings.fontStyle;
    m_Font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(&kSpace), 1, m_BaseSize, style);
    const int32_t count = std::min(m_Text.Count(), kMaxCharacters);
    if (!m_Dynamic || count == 0)
        return;
    const char16_t* text = m_Text.Characters();
    if (m_Changes.empty()) {
        m_Font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text), count, m_BaseSize, style);
        return;
    }
    // The characters of each run of one size and style, asked for together.
    std::map<std::pair<int32_t, int32_t>, std::u16string> runs;
    size_t next = 0;
    for (int32_t i = 0; i < count;) {
        bool skipped = false;
        // Steps over the tags so that their characters are not requested: in "a<b>c" the change at
        // position 1 with length 3 moves i from 1 to 4.
        while (next < m_Changes.size() && i >= m_Changes[next].position) {
            i += m_Changes[next].length;
            ApplyToStack(m_Changes[next]);
            ++next;
            skipped = true;
        }
        // A tag can end the text, so the loop condition must be tested again before text[i] is
        // read.
        if (skipped)
            continue;
        // Stretches of the same size and style share one request even when other formats lie
        // between them.
        runs[{Top().size, Top().style}].push_back(text[i]);
        ++i;
    }
    // Back to the base format, so that Layout can replay the same changes from the start.
    m_Stack.resize(1);
    for (const auto& [key, characters] : runs)
        m_Font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(characters.data()),
                                          static_cast<int32_t>(characters.size()), key.first, key.second);
}

void TextLayoutGenerator::ApplyToStack(const TextFormatChange& change)
{
    // A closing tag drops the latest entry without checking which tag opened it. Surplus closing
    // tags do nothing, so the stack keeps its base entry.
    if ((change.flags & TextFormatChange::kClosing) != 0) {
        if (m_Stack.size() > 1)
            m_Stack.pop_back();
        return;
    }
    // Starts from a copy of the current format, so attributes the tag does not name are inherited
    // by the text inside it.
    Format format = Top();
    if ((change.flags & TextFormatChange::kBold) != 0)
        format.style |= kFontStyleBold;
    if ((change.flags & TextFormatChange::kItalic) != 0)
        format.style |= kFontStyleItalic;
    if ((change.flags & TextFormatChange::kColor) != 0)
        format.color = change.color;
    if ((change.flags & TextFormatChange::kSize) != 0)
        format.size = change.size;
    if ((change.flags & TextFormatChange::kMaterial) != 0)
        format.material = change.material;
    m_Stack.push_back(format);
}

// ---- Layout ----

bool TextLayoutGenerator::Layout()
{
    const bool fits = LayOutCharacters();
    // QuadAt makes vertices ahead of use; this cuts the list back to the quads actually written.
    m_Vertices.resize(4 * size_t(m_QuadCount));
    // The index lists grew ahead of use: they end at their last triangle.
    for (size_t material = 0; material < m_Indices.size(); ++material)
        m_Indices[material].resize(m_IndexCounts[material]);
    return fits;
}

bool TextLayoutGenerator::LayOutCharacters()
{
    const char16_t* text = m_Text.Characters();
    // Runs one step past the text and treats it as a line end, which closes the last line. An
    // empty text therefore still makes one line.
    for (int32_t i = 0; i <= m_Count; ++i) {
        if (m_FormatCursor < m_Changes.size() && i >= m_Changes[m_FormatCursor].position)
            ApplyFormatChanges(i);
        else
            m_LineHeightOf[size_t(i)] = m_TopLineHeight;
        const char16_t c = i == m_Count ? kLineEnd : text[i];
        // Recorded before the character advances the pen; MoveCharacters later shifts it together
        // with the quad.
        m_CursorPositions[size_t(i)] = {m_PenX, m_PenY};
        switch (c) {
        case kTab:
            if (!AddTab(i))
                return false;
            break;
        case kSpace: AddSpace(i); break;
        case kLineEnd:
            if (!AddNewline(i)) {
                // AddNewline reports whether another line has room. After the end of the text none
                // is needed, so a failure there does not count as overflow.
                if (i != m_Count)
                    m_Fits = false;
                if (!m_Settings.keepGoing)
                    return m_Fits;
            }
            break;
        default:
            if (!AddGlyph(i, c))
                return false;
            break;
        }
    }
    return m_Fits;
}

void TextLayoutGenerator::ApplyFormatChanges(int32_t& i)
{
    // Adjacent tags are handled in one call, each starting where the last one ended.
    while (m_FormatCursor < m_Changes.size() && i >= m_Changes[m_FormatCursor].position) {
        const TextFormatChange& change = m_Changes[m_FormatCursor];
        const int32_t end = i + change.length;
        // The tag's characters take no room: collapsed quads at the pen.
        for (int32_t k = i; k < std::min(end, m_Count); ++k) {
            WriteCollapsedQuad(k);
            m_CursorPositions[size_t(k)] = {m_PenX, m_PenY};
            m_Widths[size_t(k)] = 0.0f;
            m_LineHeightOf[size_t(k)] = m_LineHeight;
        }
        // The tag runs past the characters that are kept: the layout goes to its closing line end
        // without applying the change.
        if (end > m_Count) {
            i = m_Count;
            m_LineHeightOf[size_t(i)] = m_LineHeight;
            return;
        }
        i = end;
        ApplyToStack(change);
        m_TopLineHeight = Round(m_Font.GetLineSpacing(Top().size) * m_Settings.lineSpacing);
        // An opening image tag draws into the quad of its own last character, replacing the
        // collapsed one written above.
        if ((change.flags & (TextFormatChange::kQuad | TextFormatChange::kClosing)) == TextFormatChange::kQuad &&
            i > 0)
            WriteImageQuad(i - 1, change);
        ++m_FormatCursor;
    }
    m_LineHeightOf[size_t(i)] = m_TopLineHeight;
}

void TextLayoutGenerator::WriteImageQuad(int32_t character, const TextFormatChange& change)
{
    const float ascent = m_Font.GetAscent();
    const int32_t fontSize = m_Font.GetFontSize();
    float h = ascent;
    // The height is the ascent brought to the current size: ascent 16 at font size 20 and current
    // size 40 gives 32.
    if (fontSize != 0) {
        const int32_t size = Top().size != 0 ? Top().size : fontSize;
        h = ascent * float(size) / float(fontSize);
    }
    // The width follows the proportions of the uv rectangle: height 32 with a rectangle of 0.5 by
    // 0.25 gives 64. A rectangle without height gives no width.
    float w = change.quad.height != 0.0f ? h * change.quad.width / change.quad.height : 0.0f;
    // Markup cannot make the text endless: an image quad is at most
    // kMaxQuadWidth wide either way.
    w = std::isfinite(w) ? std::clamp(w, -kMaxQuadWidth, kMaxQuadWidth) : 0.0f;
    const Rectf& uv = change.quad;
    const ColorRGBA32 color = Top().color;
    TextVertex* quad = QuadAt(character);
    // The lower edge stays at the pen plus the ascent and a larger image reaches further up:
    // ascent 16 and height 32 span from pen - 16 to pen + 16.
    quad[0].position = {m_PenX, m_PenY + ascent - h, 0.0f};
    quad[1].position = {m_PenX + w, m_PenY + ascent - h, 0.0f};
    quad[2].position = {m_PenX + w, m_PenY + ascent, 0.0f};
    quad[3].position = {m_PenX, m_PenY + ascent, 0.0f};
    quad[0].uv0 = {uv.x, uv.y + uv.height};
    quad[1].uv0 = {uv.x + uv.width, uv.y + uv.height};
    quad[2].uv0 = {uv.x + uv.width, uv.y};
    quad[3].uv0 = {uv.x, uv.y};
    for (int v = 0; v < 4; ++v)
        quad[v].color = color;
    m_PenX += Round(w);
    m_LineWidth = m_PenX;
    if (w > m_LineHeight)
        m_LineHeight = w;
    AddTriangles(character, Top().material);
}

// The pointer holds until the list next grows, so each quad is filled before another is requested.
TextVertex* TextLayoutGenerator::QuadAt(int32_t i)
{
    const size_t first = 4 * size_t(i);
    if (m_Vertices.size() < first + 4) {
        // Made a stretch at a time within the room reserved for the text.
        const size_t stretch = std::max(first + 4, std::min(m_Vertices.capacity(), first + 4 * kQuadStretch));
        m_Vertices.resize(stretch);
    }
    // Counts up to the highest character written, as vertices beyond it are only spare room.
    m_QuadCount = std::max(m_QuadCount, i + 1);
    return &m_Vertices[first];
}

void TextLayoutGenerator::WriteCollapsedQuad(int32_t i)
{
    TextVertex* quad = QuadAt(i);
    const ColorRGBA32 color = Top().color;
    for (int v = 0; v < 4; ++v) {
        quad[v].position = {m_PenX, m_PenY, 0.0f};
        quad[v].color = color;
        quad[v].uv0 = {0.0f, 0.0f};
    }
}

void TextLayoutGenerator::AddTriangles(int32_t i, int32_t material)
{
    // The mask keeps indices within 16 bits: the largest base is 65532, whose fourth vertex is
    // 65535.
    const auto base = static_cast<uint16_t>(4 * (i & 0x3FFF));
    LabeledArray<uint16_t>& list = m_Indices[size_t(material)];
    size_t& at = m_IndexCounts[size_t(material)];
    // The list's size is room and m_IndexCounts holds the part in use; doubling keeps regrowth
    // rare.
    if (list.size() < at + 6)
        list.resize(std::max(2 * list.size(), at + 6));
    uint16_t* out = list.data() + at;
    at += 6;
    // Two triangles share the diagonal from corner 0 to corner 2: character 2 writes 9, 10, 8 and
    // 10, 11, 8.
    out[0] = uint16_t(base + 1);
    out[1] = uint16_t(base + 2);
    out[2] = base;
    out[3] = uint16_t(base + 2);
    out[4] = uint16_t(base + 3);
    out[5] = base;
}

// Needs the font's pairs sorted by the signed low byte of the first code, then of the second.
// Gives 0 when no pair matches.
float TextLayoutGenerator::Kerning(char16_t previous, char16_t c) const
{
    const std::vector<Font::KerningEntry>& pairs = m_Font.GetKerningValues();
    const int32_t first = KerningOrderByte(previous);
    const int32_t second = KerningOrderByte(c);
    auto below = [](const Font::KerningEntry& entry, std::pair<int32_t, int32_t> key) {
        const int32_t a = KerningOrderByte(entry.first.first);
        return a != key.first ? a < key.first : KerningOrderByte(entry.first.second) < key.second;
    };
    // Pairs that share the low bytes sit together; only the full codes match.
    for (auto at = std::lower_bound(pairs.begin(), pairs.end(), std::pair{first, second}, below);
         at != pairs.end() && KerningOrderByte(at->first.first) == first &&
         KerningOrderByte(at->first.second) == second;
         ++at)
        if (at->first.first == previous && at->first.second == c)
            return at->second;
    return 0.0f;
}

// The reference must be used before the next call, which may overwrite the entry behind it.
const Font::RenderInfo& TextLayoutGenerator::GlyphInfo(char16_t c, int32_t size, int32_t style)
{
    if (c >= kMemoCharacters) {
        m_Unmemoised = m_Font.GetCharacterRenderInfo(c, size, style);
        return m_Unmemoised;
    }
    // The memo serves one size and style at a time; a change clears the known bits and leaves the
    // old entries to be overwritten.
    if (size != m_MemoSize || style != m_MemoStyle) {
        m_MemoKnown.reset();
        m_MemoSize = size;
        m_MemoStyle = style;
    }
    if (!m_MemoKnown.test(c)) {
        m_Memo[c] = m_Font.GetCharacterRenderInfo(c, size, style);
        m_MemoKnown.set(c);
    }
    return m_Memo[c];
}

// Places the glyph at the pen first and tests the width afterwards, because Wrap moves this
// character's quad together with the rest of its word.
bool TextLayoutGenerator::AddGlyph(int32_t i, char16_t c)
{
    const Format& format = Top();
    const Font::RenderInfo& info = GlyphInfo(c, QuerySize(format.size), QueryStyle(format.style));
    float advance = info.width;
    Rectf vr = info.vert;
    if (m_Settings.pixelCorrect) {
        advance = Round(advance);
        vr = Rectf(Round(vr.x), Round(vr.y), Round(vr.width), Round(vr.height));
    }
    m_Widths[size_t(i)] = advance;

    if (m_PreviousCharacter != -1 && m_KernedFirstBytes.test(size_t(m_PreviousCharacter & 0xFF))) {
        float kerning = Kerning(static_cast<char16_t>(m_PreviousCharacter), c);
        // Kerning is given for the font's own size: -2 at size 16 becomes -4 at base size 32.
        if (kerning != 0.0f && m_BaseSize != 0 && m_Font.GetFontSize() != 0)
            kerning = Round(kerning * float(m_BaseSize) / float(m_Font.GetFontSize()));
        m_PenX += kerning;
    }

    const Rectf& ur = info.uv;
    const float left = m_PenX + vr.x;
    const float right = left + vr.width;
    // The glyph's y is subtracted because pen y grows downward: y 12 and height -14 at pen 20 give
    // a top of 8 and a bottom of 22.
    const float top = m_PenY - vr.y;
    const float bottom = top - vr.height;
    TextVertex* quad = QuadAt(i);
    quad[0].position = {left, top, 0.0f};
    quad[1].position = {right, top, 0.0f};
    quad[2].position = {right, bottom, 0.0f};
    quad[3].position = {left, bottom, 0.0f};
    quad[1].uv0 = {ur.x + ur.width, ur.y + ur.height};
    quad[3].uv0 = {ur.x, ur.y};
    // A flipped glyph lies transposed in the texture, so corners 0 and 2 trade places while 1 and
    // 3 keep theirs.
    if (info.flipped) {
        quad[0].uv0 = {ur.x + ur.width, ur.y};
        quad[2].uv0 = {ur.x, ur.y + ur.height};
    } else {
        quad[0].uv0 = {ur.x, ur.y + ur.height};
        quad[2].uv0 = {ur.x + ur.width, ur.y};
    }
    for (int v = 0; v < 4; ++v)
        quad[v].color = format.color;
    AddTriangles(i, format.material);

    // One tall character raises the whole line; the height does not drop again before the line
    // ends.
    m_LineHeight = std::max(m_LineHeight, m_LineHeightOf[size_t(i)]);
    // A glyph ending exactly at the wrap width still fits. A width of 0 or less turns wrapping
    // off.
    if (m_Settings.wrapWidth > 0.0f && m_PenX + advance > m_Settings.wrapWidth)
        if (!Wrap(i))
            return false;

    m_WordWidth += advance;
    m_PenX += advance;
    // Pending spaces count only once a glyph follows them: 10, a space of 4 and 10 make 24, and a
    // trailing space leaves it at 24.
    m_LineWidth += m_WhitespaceWidth + advance;
    m_WhitespaceWidth = 0.0f;
    m_WhitespaceCount = 0;
    m_PreviousCharacter = c;
    return true;
}

// A space does not wrap, even past the width; the glyph after it does. It also marks where the
// next word begins, which is where Wrap may break.
void TextLayoutGenerator::AddSpace(int32_t i)
{
    WriteCollapsedQuad(i);
    const float w = m_Font.GetCharacterWidth(kSpace, QuerySize(Top().size), QueryStyle(Top().style));
    m_Widths[size_t(i)] = w;
    // Only the first space of a run records where the whitespace began, so that Wrap can align the
    // finished line without it.
    if (m_WhitespaceWidth == 0.0f) {
        m_WhitespaceStartX = m_PenX;
        m_WhitespaceStart = i;
    }
    m_WhitespaceWidth += w;
    ++m_WhitespaceCount;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_PenX += w;
    m_WordStartX = m_PenX;
}

bool TextLayoutGenerator::AddTab(int32_t i)
{
    if (m_WhitespaceWidth == 0.0f) {
        m_WhitespaceStartX = m_PenX;
        m_WhitespaceStart = i;
    }
    // The line width is set to the tab stop below, which already covers earlier spaces; keeping
    // them pending would count them twice.
    m_WhitespaceWidth = 0.0f;
    m_WhitespaceCount = 0;
    // A tab step of 0 (tab size 0) moves nowhere.
    const float stop = m_TabStep > 0.0f ? (std::floor(m_PenX / m_TabStep) + 1.0f) * m_TabStep : m_PenX;
    // A tab whose stop lies beyond the wrap width acts as a line end.
    if (m_Settings.wrapWidth > 0.0f && stop > m_Settings.wrapWidth) {
        const bool fitted = AddNewline(i);
        m_Widths[size_t(i)] = 0.0f;
        if (!fitted) {
            m_Fits = false;
            if (!m_Settings.keepGoing)
                return false;
        }
        return true;
    }
    m_PenX = stop;
    m_LineWidth = stop;
    WriteCollapsedQuad(i);
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = m_PenX;
    m_Widths[size_t(i)] = 0.0f;
    return true;
}

bool TextLayoutGenerator::AddNewline(int32_t i)
{
    WriteCollapsedQuad(i);
    m_Widths[size_t(i)] = 0.0f;
    // The count includes the line end itself, so its pen moves with the line.
    AlignLine(m_LineStart, i - m_LineStart + 1, m_LineWidth);
    const float shift = GetLineBaselineShift();
    if (shift != 0.0f)
        MoveCharacters(m_LineStart, i - m_LineStart + 1, 0.0f, shift);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    m_PenY += m_LineHeight;

    // Tests for room for one more line, taking this character's height as its height: at limit 50
    // with lines of 20, the second line leaves the pen at 40, and 60 does not fit.
    const bool fitted = !(m_PenY + m_LineHeightOf[size_t(i)] > m_Settings.heightLimit);
    if (!fitted && !m_Settings.keepGoing)
        return false;
    m_LineHeight = m_DefaultLineHeight;
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_WhitespaceWidth = 0.0f;
    m_WhitespaceCount = 0;
    // A word start equal to the line start tells Wrap that the line holds a single word; Wrap then
    // sets the word's position and width itself.
    m_LineStart = m_WordStart = m_WhitespaceStart = i + 1;
    return fitted;
}

// Ends the line before the current word and carries that word, including character i, to the next
// line. The caller has written i's quad but not yet added its advance. False means the text was
// cut here.
bool TextLayoutGenerator::Wrap(int32_t i)
{
    if (m_WordStart == m_LineStart) {
        // One word on the line: it breaks before this character.
        m_WhitespaceStart = m_WordStart;
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_WordStartX = m_WhitespaceStartX = m_PenX;
    }
    auto greatestHeight = [this](int32_t first, int32_t end, float floor) {
        for (int32_t k = first; k < end; ++k)
            floor = std::max(floor, m_LineHeightOf[size_t(k)]);
        return floor;
    };
    // The two starts are still equal only when i is the first character of its line; its own
    // height then stands in for the empty range.
    float finishedHeight = m_WordStart > m_LineStart ? greatestHeight(m_LineStart, m_WordStart, 0.0f)
                                                     : m_LineHeightOf[size_t(m_LineStart)];
    // The new line is as tall as the tallest carried character, but not below the default.
    m_LineHeight = greatestHeight(m_WordStart, i + 1, m_DefaultLineHeight);

    bool truncate = false;
    // Both the finished line and the one about to start must fit under the limit.
    if (m_PenY + finishedHeight + m_LineHeight > m_Settings.heightLimit) {
        m_Fits = false;
        if (!m_Settings.keepGoing) {
            truncate = true;
            // When the text is cut, the started word stays on this line, so its characters count
            // towards the height too.
            finishedHeight = greatestHeight(m_WordStart, i, finishedHeight);
        }
    }
    const float shift = GetLineBaselineShift();
    const int32_t finishedEnd = truncate ? i : m_WordStart;
    if (shift != 0.0f)
        MoveCharacters(m_LineStart, finishedEnd - m_LineStart, 0.0f, shift);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(finishedHeight);

    if (truncate) {
        // The character that did not fit is dropped with its triangles.
        m_QuadCount = i;
        m_Vertices.resize(4 * size_t(i));
        size_t& indices = m_IndexCounts[size_t(Top().material)];
        // Takes back the six indices AddGlyph has just added for this character.
        indices = indices >= 6 ? indices - 6 : 0;
        // Trailing spaces are left out of both the count and the width being aligned.
        AlignLine(m_LineStart, i - m_WhitespaceCount - m_LineStart, m_PenX - m_WhitespaceWidth);
        m_WidestLine = std::max(m_WidestLine, m_PenX);
        m_PenY += finishedHeight;
        return false;
    }

    // Only the finished part is aligned, up to where its trailing spaces began. The carried word
    // keeps unaligned positions until its own line ends.
    AlignLine(m_LineStart, m_WordStart - m_LineStart, m_WhitespaceStartX);
    m_WidestLine = std::max(m_WidestLine, m_WordStartX);
    m_PenY += finishedHeight;
    // Brings the word to x 0 of the next line: one that started at 80 with the pen at 95 leaves
    // the pen at 15.
    MoveCharacters(m_WordStart, i - m_WordStart + 1, -m_WordStartX, finishedHeight);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WhitespaceStart = m_WordStart;
    m_WordStartX = 0.0f;
    // The spaces before the carried word stay on the finished line.
    m_WhitespaceWidth = 0.0f;
    m_WhitespaceCount = 0;
    return true;
}

// Lines are aligned around x 0, not inside the box: a width of 30 moves a centred line by -15 and
// a right-aligned one by -30. Other values leave the line in place.
void TextLayoutGenerator::AlignLine(int32_t first, int32_t count, float width)
{
    float dx = 0.0f;
    if (m_Settings.alignment == 1)
        dx = -Round(width * 0.5f);
    else if (m_Settings.alignment == 2)
        dx = -width;
    if (dx != 0.0f)
        MoveCharacters(first, count, dx, 0.0f);
}

// Character k owns vertices 4k to 4k + 3. Spaces, tabs, line ends and tags write collapsed quads
// to keep that relation, so every character in the range must already have its quad.
void TextLayoutGenerator::MoveCharacters(int32_t first, int32_t count, float dx, float dy)
{
    if (count <= 0)
        return;
    for (int32_t k = first; k < first + count; ++k) {
        Vector2f& pen = m_CursorPositions[size_t(k)];
        pen.x += dx;
        pen.y += dy;
    }
    TextVertex* vertex = &m_Vertices[4 * size_t(first)];
    for (size_t v = 0; v < 4 * size_t(count); ++v) {
        vertex[v].position.x += dx;
        vertex[v].position.y += dy;
    }
}

float TextLayoutGenerator::GetLineBaselineShift() const
{
    // Other fonts shift by the height gained over the default line.
    if (!m_Dynamic)
        return m_LineHeight - m_DefaultLineHeight;
    const float fontSize = float(m_Font.GetFontSize());
    // Either value would make the size ratio below meaningless, so the line is not shifted.
    if (fontSize == 0.0f || m_Font.GetLineSpacingValue() == 0.0f)
        return 0.0f;
    // Takes the line spacing factor out again before the font is asked for a size: 36 at spacing
    // 1.5 becomes 24.
    const float height = m_Settings.lineSpacing > 0.0f ? m_LineHeight / m_Settings.lineSpacing : m_LineHeight;
    const float size = m_Font.GetFontSizeForLineHeight(height);
    // With ascent 16, font size 20 and a line matching size 30, the shift is 16 * 0.5 = 8.
    return Round(m_Font.GetAscent() * (size / fontSize - 1.0f));
}

// ---- Results ----

Rectf TextLayoutGenerator::GetBounds() const
{
    // The height is the pen's y, which is the sum of the finished lines. For a centred width of 31
    // the rectangle starts at -16 and stays 31 wide.
    const float w = m_WidestLine;
    switch (m_Settings.alignment) {
    case 0: return {0.0f, 0.0f, w, m_PenY};
    case 1: return {-Round(w * 0.5f), 0.0f, Round(w), m_PenY};
    case 2: return {-Round(w), 0.0f, Round(w), m_PenY};
    default: return {0.0f, 0.0f, 0.0f, m_PenY};
    }
}

// Refills the mesh passed in, or creates a hidden one and hands it back through the reference.
// Layout must have run, since the vertex and index lists are read as they stand.
void TextLayoutGenerator::BuildMesh(Mesh*& mesh) const
{
    if (mesh != nullptr) {
        mesh->Clear(true);
    } else {
        mesh = static_cast<Mesh*>(
            Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        mesh->Reset();
        mesh->OnAwake(kAwakeAsCreated);
        mesh->SetHideFlags(kTextMeshHideFlags);
    }
    // Sized by the character count and the closing line end, not by the quads written.
    const auto count = static_cast<uint32_t>(4 * (size_t(m_Count) + 1));
    mesh->ResizeVertices(count, kTextChannels, mesh->StreamLayout(), mesh->ChannelFormats());
    const VertexData& data = mesh->GetVertexData();
    uint8_t* position = data.ChannelPointer(kChannelVertex);
    const size_t colorOffset = size_t(data.ChannelPointer(kChannelColor) - position);
    const size_t uvOffset = size_t(data.ChannelPointer(kChannelUV) - position);
    const size_t stride = data.ChannelStride(kChannelVertex);
    // Vertices of characters never laid out (past a height limit) stay zero.
    const size_t written = std::min<size_t>(count, m_Vertices.size());
    // When the mesh interleaves its channels exactly like TextVertex, one copy does the work;
    // otherwise the loop below copies each attribute to its own offset.
    const bool sameLayout = stride == sizeof(TextVertex) && colorOffset == offsetof(TextVertex, color) &&
                            uvOffset == offsetof(TextVertex, uv0);
    if (sameLayout && written != 0)
        std::memcpy(position, m_Vertices.data(), written * sizeof(TextVertex));
    for (size_t v = sameLayout ? written : 0; v < written; ++v, position += stride) {
        const TextVertex& source = m_Vertices[v];
        std::memcpy(position, &source.position, sizeof(Vector3f));
        std::memcpy(position + colorOffset, &source.color, sizeof(ColorRGBA32));
        std::memcpy(position + uvOffset, &source.uv0, sizeof(Vector2f));
    }

    const Rectf bounds = GetBounds();
    // The box starts as the origin point, so the bounds contain the origin even when the text lies
    // away from it.
    MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    box.Encapsulate(Vector3f(bounds.x, bounds.y, 0.0f));
    box.Encapsulate(Vector3f(bounds.x + bounds.width, bounds.y + bounds.height, 0.0f));
    mesh->SetBounds(box.ToAABB());

    // Each material up to the highest index used gets a submesh; one without triangles stays
    // empty, so that the numbering holds.
    mesh->SetSubMeshCount(uint32_t(m_MaterialCount), false);
    for (int32_t material = 0; material < m_MaterialCount; ++material) {
        const LabeledArray<uint16_t>& indices = m_Indices[size_t(material)];
        if (!indices.empty())
            mesh->SetTriangles(indices.data(), uint32_t(indices.size()), uint32_t(material), kPrimitiveTriangles,
                               Mesh::kIndices16Bit | Mesh::kSubMeshSpansMesh);
    }
    mesh->MarkDirty(kTextChannels, true);
}
