#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/text/UIVertex.h"

class Font;

// How a text is laid into its box.
struct TextGenerationSettings {
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;  // 0: the font's own size
    int32_t fontStyle = 0;
    bool richText = false;
    // Searches the largest size between minSize and maxSize that fits.
    bool bestFit = false;
    int32_t minSize = 0;
    int32_t maxSize = 0;
    float scaleFactor = 1.0f;  // 0 or less counts as 1
    float lineSpacing = 1.0f;
    int32_t verticalOverflow = 0;    // 1: unlimited height, else truncate
    int32_t horizontalOverflow = 0;  // 1: unlimited width, else wrap
    // With overflow, the extents follow the generated text.
    bool updateBounds = false;
    int32_t anchor = 0;  // TextAnchor, 0 to 8
    Vector2f extents{0.0f, 0.0f};
    Vector2f pivot{0.0f, 0.0f};
    // Lines past the height are still generated.
    bool generateOutOfBounds = false;
};

// The engine side of a script text generator: lays a text into a box (y up,
// placed by the pivot) with overflow modes and an optional best-fit size, and
// keeps the vertices, per-character and per-line records of the last
// successful run for scripts to copy. Main thread.
class NativeTextGenerator {
public:
    // Clears populated first; without a font nothing else changes.
    void Populate(const char* utf8, Font* font, const TextGenerationSettings& settings);

    bool IsPopulated() const { return m_Populated; }
    const LabeledArray<UIVertex>& GetVertices() const { return m_Vertices; }
    const LabeledArray<UICharInfo>& GetCharacters() const { return m_Characters; }
    const LabeledArray<UILineInfo>& GetLines() const { return m_Lines; }
    float GetExtentsWidth() const { return m_ExtentsWidth; }
    float GetExtentsHeight() const { return m_ExtentsHeight; }
    int32_t GetVertexCount() const { return m_VertexCount; }
    int32_t GetFontSizeUsedForBestFit() const { return m_FontSizeUsedForBestFit; }

    static constexpr int32_t kMaxFontSize = 1000;

private:
    LabeledArray<UIVertex> m_Vertices{LabelAllocator<UIVertex>(MemoryLabel::DynamicArray)};
    LabeledArray<UICharInfo> m_Characters{LabelAllocator<UICharInfo>(MemoryLabel::DynamicArray)};
    LabeledArray<UILineInfo> m_Lines{LabelAllocator<UILineInfo>(MemoryLabel::DynamicArray)};
    bool m_Populated = false;
    float m_ExtentsWidth = 0.0f;
    float m_ExtentsHeight = 0.0f;
    int32_t m_VertexCount = 0;
    int32_t m_FontSizeUsedForBestFit = 0;
};
