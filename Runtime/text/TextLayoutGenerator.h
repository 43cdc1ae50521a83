#pragma once

#include <array>
#include <bitset>
#include <cfloat>
#include <cstdint>
#include <utility>

#include "Runtime/IMGUI/RichTextFormat.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/text/Font.h"

class Mesh;
class TextBuffer;

// A vertex as the layout writes it: the fields of UIVertex it fills, laid
// out as a text mesh stores them (24 bytes). The layout writes every field of
// every quad it lays out; a new vertex is all zero.
struct TextVertex {
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv0;
};
static_assert(sizeof(TextVertex) == 24);

// The settings of one layout run.
struct TextLayoutSettings {
    int32_t fontSize = 0;     // 0: the font's own size
    float pointScale = 1.0f;  // multiplies the sizes of size tags
    float sizeScale = 1.0f;   // multiplies the base size and tag sizes
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontStyle = 0;
    bool richText = false;
    float lineSpacing = 1.0f;
    int32_t alignment = 0;  // 0 left, 1 centre, 2 right
    int32_t tabSize = 4;    // in space advances
    float wrapWidth = 0.0f;  // 0 or less: no wrapping
    float heightLimit = FLT_MAX;
    bool pixelCorrect = false;  // positions and metrics rounded to whole units
    bool keepGoing = false;     // lay out past the height limit (reporting that it did not fit)
};

// One layout run: places the characters of a text on lines (tabs, word wrap,
// alignment, per-line heights, kerning, rich-text formatting) in y-down text
// space and writes one quad of four vertices per character, plus one for the
// line end after the last, into the caller's vertex store. Character i owns
// vertices 4i to 4i + 3; its triangles go to the index list of its material.
// Texts past 16382 units are cut there (16-bit indices).
//
// Prepare, then Layout when Prepare returned true; then read the results.
// The text, font and vertex store must outlive the run. Main thread.
class TextLayoutGenerator {
public:
    static constexpr int32_t kMaxCharacters = 16382;
    static constexpr int32_t kMaxMaterials = 8;

    TextLayoutGenerator(const TextBuffer& text, Font& font, const TextLayoutSettings& settings,
                        LabeledArray<TextVertex>& vertices);

    // Parses the markup, asks the font for the glyphs and sizes every array.
    // False when not even one line fits in the height limit.
    bool Prepare();
    // Lays the text out; false when it does not fit the height limit.
    bool Layout();

    // The text's rectangle: x 0, −W/2 or −W for left, centre and right
    // lines (W the widest line), height the pen's final y.
    Rectf GetBounds() const;
    // Fills the mesh (made when null) with the positions, colours and uv0 of
    // the vertex store and one sub-mesh per material; its bounds hold the
    // origin and the text bounds.
    void BuildMesh(Mesh*& mesh) const;

    int32_t CharacterCount() const { return m_Count; }
    // Vertices written: 4 per character laid out, including the line end.
    int32_t VertexCount() const { return 4 * m_QuadCount; }
    int32_t MaterialCount() const { return m_MaterialCount; }
    const LabeledArray<uint16_t>& Indices(int32_t material) const { return m_Indices[size_t(material)]; }
    // Per character, n + 1 entries: the pen before it, its advance.
    const LabeledArray<Vector2f>& CursorPositions() const { return m_CursorPositions; }
    // Hands the cursor positions over, leaving none.
    LabeledArray<Vector2f> TakeCursorPositions() { return std::move(m_CursorPositions); }
    const LabeledArray<float>& Widths() const { return m_Widths; }
    // Per line: its first character, its height.
    const LabeledArray<int32_t>& LineStarts() const { return m_LineStarts; }
    const LabeledArray<float>& LineHeights() const { return m_LineHeights; }
    // The height of the line being laid out when layout ended.
    float CurrentLineHeight() const { return m_LineHeight; }
    int32_t BaseSize() const { return m_BaseSize; }

private:
    struct Format {
        int32_t style = 0;
        ColorRGBA32 color{255, 255, 255, 255};
        int32_t size = 0;
        int32_t material = 0;
    };

    bool LayOutCharacters();
    void RequestGlyphs();
    // The font's answer for a character, kept for the run for codes below 128.
    const Font::RenderInfo& GlyphInfo(char16_t c, int32_t size, int32_t style);
    void ApplyFormatChanges(int32_t& i);
    void ApplyToStack(const TextFormatChange& change);
    void WriteImageQuad(int32_t character, const TextFormatChange& change);
    bool AddGlyph(int32_t i, char16_t c);
    void AddSpace(int32_t i);
    bool AddTab(int32_t i);
    bool AddNewline(int32_t i);
    bool Wrap(int32_t i);
    void AlignLine(int32_t first, int32_t count, float width);
    void MoveCharacters(int32_t first, int32_t count, float dx, float dy);
    float GetLineBaselineShift() const;
    float Kerning(char16_t previous, char16_t c) const;
    // Character i's four vertices, appended when it is the next character.
    TextVertex* QuadAt(int32_t i);
    void WriteCollapsedQuad(int32_t i);
    void AddTriangles(int32_t i, int32_t material);
    float Round(float value) const;
    // The size and style glyph queries use: a bitmap font answers for its own.
    int32_t QuerySize(int32_t size) const;
    int32_t QueryStyle(int32_t style) const;
    const Format& Top() const { return m_Stack.back(); }

    const TextBuffer& m_Text;
    Font& m_Font;
    TextLayoutSettings m_Settings;
    LabeledArray<TextVertex>& m_Vertices;
    bool m_Dynamic = false;
    int32_t m_BaseSize = 0;
    int32_t m_Count = 0;

    LabeledArray<TextFormatChange> m_Changes{LabelAllocator<TextFormatChange>(MemoryLabel::Font)};
    LabeledArray<Format> m_Stack{LabelAllocator<Format>(MemoryLabel::Font)};
    std::array<LabeledArray<uint16_t>, kMaxMaterials> m_Indices;
    std::array<size_t, kMaxMaterials> m_IndexCounts{};  // used entries of each list while laying out
    int32_t m_MaterialCount = 1;

    LabeledArray<Vector2f> m_CursorPositions{LabelAllocator<Vector2f>(MemoryLabel::Font)};
    LabeledArray<float> m_Widths{LabelAllocator<float>(MemoryLabel::Font)};
    LabeledArray<float> m_LineHeightOf{LabelAllocator<float>(MemoryLabel::Font)};
    LabeledArray<int32_t> m_LineStarts{LabelAllocator<int32_t>(MemoryLabel::Font)};
    LabeledArray<float> m_LineHeights{LabelAllocator<float>(MemoryLabel::Font)};

    size_t m_FormatCursor = 0;
    int32_t m_PreviousCharacter = -1;
    float m_PenX = 0.0f;
    float m_PenY = 0.0f;
    int32_t m_LineStart = 0;
    int32_t m_WordStart = 0;
    int32_t m_WhitespaceStart = 0;
    float m_LineHeight = 0.0f;
    float m_DefaultLineHeight = 0.0f;
    float m_TopLineHeight = 0.0f;  // the line height the top format's size demands
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_WhitespaceStartX = 0.0f;
    float m_WordStartX = 0.0f;
    float m_WhitespaceWidth = 0.0f;
    int32_t m_WhitespaceCount = 0;
    float m_WidestLine = 0.0f;
    float m_TabStep = 0.0f;

    static constexpr char16_t kMemoCharacters = 128;
    std::array<Font::RenderInfo, kMemoCharacters> m_Memo;
    std::bitset<kMemoCharacters> m_MemoKnown;
    Font::RenderInfo m_Unmemoised;  // the answer for a code of 128 or more
    int32_t m_MemoSize = -1;
    int32_t m_MemoStyle = -1;
    // The low bytes that start a kerning pair: no search after other characters.
    std::bitset<256> m_KernedFirstBytes;
    bool m_Fits = true;
    int32_t m_QuadCount = 0;
};
