/*
 * Lays a text into a box and keeps the result as vertices, character records and line records.
 * Populate scales the sizes and the box, then runs one TextLayoutGenerator pass per candidate
 * size, with all passes writing to the same temporary vertex list. Whatever the last pass left
 * there is moved by the anchor and pivot offsets, turned to y up and copied into the members. The
 * populated flag is cleared on entry and set at the very end, so an early return leaves it false.
 */
#include "Runtime/text/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/TextLayoutGenerator.h"

namespace {

// Added after scaling, so a line that measures exactly the box width does not break over a small
// float error.
constexpr float kBoxSlack = 0.0001f;
// Sizes lie between 0 and 1000 and each pass about halves the range, so the search ends long
// before this bound.
constexpr int kMaxBestFitPasses = 64;

// Rounds down, so 15 at scale 1.5 gives 22. Clamping comes before the cast to keep the value in
// integer range.
int32_t ScaledSize(int32_t size, float scale)
{
    const float scaled = std::floor(float(size) * scale);
    return static_cast<int32_t>(std::clamp(scaled, 0.0f, float(NativeTextGenerator::kMaxFontSize)));
}

float Rounded(float value)
{
    return std::floor(value + 0.5f);
}

}  // namespace

void NativeTextGenerator::Populate(const char* utf8, Font* font, const TextGenerationSettings& settings)
{
    m_Populated = false;
    if (font == nullptr)
        return;
    if (!font->IsDynamic() && (settings.fontSize != 0 || settings.fontStyle != 0))
        WarningString("Font size and style overrides are only supported for dynamic fonts.");

    const float scale = settings.scaleFactor > 0.0f ? settings.scaleFactor : 1.0f;
    // An anchor is row * 3 + column: 5 is row 1, column 2. A value out of range is laid out like
    // column 0.
    const bool anchorInRange = settings.anchor >= 0 && settings.anchor <= 8;
    const int32_t column = anchorInRange ? settings.anchor % 3 : 0;
    const float boxWidth = settings.extents.x * scale + kBoxSlack;
    const float boxHeight = settings.extents.y * scale + kBoxSlack;
    const float layoutWidth = settings.horizontalOverflow == 1 ? FLT_MAX : boxWidth;
    const float layoutHeight = settings.verticalOverflow == 1 ? FLT_MAX : boxHeight;

    const int32_t scaledMin = ScaledSize(settings.minSize, scale);
    int32_t low = scaledMin;
    int32_t high = ScaledSize(std::max(settings.minSize, settings.maxSize), scale);
    int32_t size = ScaledSize(settings.fontSize, scale);
    if (settings.bestFit)
        size = std::max(std::min(size, high), low);

    const TextBuffer text(utf8);
    const int32_t firstSize = size;

    TextLayoutSettings layoutSettings;
    layoutSettings.color = settings.color;
    layoutSettings.fontStyle = settings.fontStyle;
    layoutSettings.richText = settings.richText;
    layoutSettings.lineSpacing = settings.lineSpacing;
    layoutSettings.pointScale = scale;
    layoutSettings.alignment = column;
    layoutSettings.tabSize = 4;
    layoutSettings.wrapWidth = layoutWidth;
    layoutSettings.heightLimit = layoutHeight;
    layoutSettings.pixelCorrect = true;
    layoutSettings.keepGoing = settings.generateOutOfBounds;

    // One pass at a size; a first size of 0 (the font's own) is searched as is.
    LabeledArray<TextVertex> layoutVertices{LabelAllocator<TextVertex>(MemoryLabel::TempAlloc)};
    std::optional<TextLayoutGenerator> layout;
    auto runPass = [&](int32_t passSize) {
        // The first size stays the font size and the ratio carries the change. With a first size
        // of 20, a pass at 30 uses scale 1.5, which also enlarges the sizes set by markup by the
        // same factor.
        if (firstSize > 0) {
            layoutSettings.fontSize = firstSize;
            layoutSettings.sizeScale = float(passSize) / float(firstSize);
        } else {
            // No ratio can be formed from a first size of 0, so the pass size is handed over
            // directly.
            layoutSettings.fontSize = passSize;
            layoutSettings.sizeScale = 1.0f;
        }
        // When Prepare finds that not even one line fits, Layout is skipped and the vertex list
        // stays empty.
        layout.emplace(text, *font, layoutSettings, layoutVertices);
        return layout->Prepare() && layout->Layout();
    };

    bool fits = runPass(size);
    if (settings.bestFit) {
        int32_t lastFit = -1;
        // With sizes 10 to 20 and a start of 12 that fits, the search tries 16 (too large), 14
        // (fits) and 15 (too large), and settles on 14.
        for (int pass = 0; pass < kMaxBestFitPasses; ++pass) {
            if (fits) {
                low = size;
                lastFit = size;
            } else {
                high = size - 1;
            }
            // The range turns empty when the lowest size itself failed; collapsing it makes the
            // next test end the search.
            if (high < low)
                high = low = scaledMin;
            if (high == low) {
                const int32_t final = lastFit >= 0 ? lastFit : firstSize;
                // The layout and the vertices hold the last size tried, so another pass is needed
                // when the chosen size differs.
                if (final != size) {
                    size = final;
                    runPass(size);
                }
                break;
            }
            // Rounds up so that the size tried is above low: 14 and 15 give 15. Rounding down
            // would try 14 again without narrowing the range.
            size = low + (high - low + 1) / 2;
            fits = runPass(size);
        }
    }
    m_FontSizeUsedForBestFit = size;

    const Rectf bounds = layout->GetBounds();
    int32_t anchor = settings.anchor;
    // A line taller than the box is anchored to the upper row, keeping its column: 7 becomes 1.
    if (layout->CurrentLineHeight() > layoutHeight && anchor >= 3 && anchor <= 8)
        anchor %= 3;
    m_ExtentsWidth = settings.horizontalOverflow == 1 && settings.updateBounds ? bounds.width : boxWidth;
    m_ExtentsHeight = settings.verticalOverflow == 1 && settings.updateBounds ? bounds.height : boxHeight;

    // The pivot and anchor place the block; y turns upward.
    const float w = m_ExtentsWidth;
    const float h = m_ExtentsHeight;
    const float free = h - bounds.height;
    const bool placed = anchor >= 0 && anchor <= 8;
    const int32_t placedColumn = placed ? anchor % 3 : 0;
    const int32_t row = placed ? anchor / 3 : 0;
    // The layout centres lines around x 0 or ends them at x 0, so the offset moves that origin to
    // the middle or right edge of the box.
    const float ox = Rounded(placedColumn == 0 ? 0.0f : placedColumn == 1 ? w * 0.5f : w) - settings.pivot.x * w;
    // With h 100, a block of 40, the middle row and pivot y 0.5, oy is 30 - 50 = -20, so the
    // block's top lands at +20 after the sign change.
    const float oy = Rounded(row == 0 ? 0.0f : row == 1 ? free * 0.5f : free) - (1.0f - settings.pivot.y) * h;

    m_VertexCount = layout->VertexCount();
    m_Vertices.assign(size_t(m_VertexCount), UIVertex());
    for (size_t v = 0; v < m_Vertices.size(); ++v) {
        const TextVertex& laid = layoutVertices[v];
        UIVertex& vertex = m_Vertices[v];
        vertex.position = {laid.position.x + ox, -(laid.position.y + oy), laid.position.z};
        vertex.color = laid.color;
        vertex.uv0 = laid.uv0;
    }
    const LabeledArray<Vector2f>& pens = layout->CursorPositions();
    const LabeledArray<float>& widths = layout->Widths();
    m_Characters.resize(pens.size());
    // There is one record more than there are characters, for the end of the text.
    for (size_t k = 0; k < pens.size(); ++k)
        m_Characters[k] = {Vector2f(pens[k].x + ox, -(pens[k].y + oy)), widths[k]};
    const LabeledArray<int32_t>& starts = layout->LineStarts();
    const LabeledArray<float>& heights = layout->LineHeights();
    m_Lines.resize(starts.size());
    for (size_t k = 0; k < starts.size(); ++k)
        m_Lines[k] = {starts[k], static_cast<int32_t>(heights[k])};
    m_Populated = true;
}
