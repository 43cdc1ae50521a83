#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/text/TextBuffer.h"

class ChannelAssigns;
class Font;
class Mesh;

// Where text goes in a box: row (upper, middle, lower) times 3 plus column
// (left, centre, right). The column gives the line alignment.
using TextAnchor = int32_t;
// 0 left, 1 centre, 2 right; 3, in a cache lookup, the anchor's column.
using LineAlignment = int32_t;
constexpr TextAnchor kTextAnchorAny = 9;
constexpr LineAlignment kLineAlignmentOfAnchor = 3;

// One generated text: the mesh of a text under one set of settings, in
// y-down text space (the pen starts at (0, 0), lines go toward +y; callers
// flip y with their transform). Owned by the cache; read it right after the
// lookup and look it up again next frame rather than keeping it.
class CachedTextMesh {
public:
    // The settings the entry was made for; a lookup matches on all of them.
    struct Key {
        TextBuffer text;
        InstanceID font = 0;
        TextAnchor anchor = 0;
        LineAlignment alignment = 0;
        float wrapWidth = 0.0f;  // 0: no wrapping
        float tabSize = 0.0f;    // in space advances
        float lineSpacing = 1.0f;
        int32_t fontSize = 0;   // 0 unless the font is dynamic
        int32_t fontStyle = 0;  // 0 unless the font is dynamic
        ColorRGBA32 color{255, 255, 255, 255};
        bool richText = false;
        bool pixelCorrect = false;
    };

    explicit CachedTextMesh(Key key);
    // Destroys the mesh object.
    ~CachedTextMesh();
    CachedTextMesh(const CachedTextMesh&) = delete;
    CachedTextMesh& operator=(const CachedTextMesh&) = delete;

    const Key& GetKey() const { return m_Key; }
    // The generated mesh: position, colour and uv0, one quad per character
    // (plus the line end's), one sub-mesh per material index used.
    Mesh* GetMesh() const { return m_Mesh; }
    // The text's rectangle in text space.
    const Rectf& GetBounds() const { return m_Bounds; }
    // The pen position before each character, one more for the end.
    const LabeledArray<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }
    void MarkUsed();

    // Where the text block's origin goes inside the rectangle for the
    // entry's anchor (rounded when pixel-correct).
    Vector2f GetAnchorOffset(const Rectf& rect) const;
    struct CursorPosition {
        Vector2f placed;  // pen position plus the anchor offset
        Vector2f pen;
    };
    // The pen position of a character (clamped into the text) in the rectangle.
    CursorPosition GetCursorPosition(const Rectf& rect, int32_t index) const;

    // Draws the mesh at once through the device's dynamic buffer with the
    // current shader's channels, and marks the entry used. Nothing is drawn
    // without a device or a buffer chunk.
    void Draw(const ChannelAssigns& channels);

    // Lays the text out anew into the entry's mesh.
    void Generate(Font& font);

private:
    Key m_Key;
    Mesh* m_Mesh = nullptr;
    Rectf m_Bounds{0, 0, 0, 0};
    LabeledArray<Vector2f> m_CursorPositions{LabelAllocator<Vector2f>(MemoryLabel::Font)};
    int32_t m_LastUsedFrame = 0;
};

// The entry for the text under these settings, made and generated when no
// entry matches. A null font means the built-in "Arial.ttf"; the result is
// null only when there is no such font either. Size and style take part only
// for dynamic fonts (a bitmap font given either logs a warning and ignores
// them). Alignment 3 means the anchor's column; anchor 9 matches an entry of
// any anchor and alignment.
CachedTextMesh* GetCachedTextMesh(const TextBuffer& text, Font* font, TextAnchor anchor, LineAlignment alignment,
                                  bool richText, bool pixelCorrect, ColorRGBA32 color, int32_t fontSize,
                                  float wrapWidth, float tabSize, float lineSpacing, int32_t fontStyle);

// The process-wide list of entries, searched front to back. Main thread.
namespace TextMeshCache {
// Drops the entries not used for more than 5 frames; once per frame.
void PurgeStale();
// Drops every entry (after a glyph texture rebuild, after unloading unused
// assets, at engine cleanup).
void Clear();
// The number of entries.
int32_t EntryCount();
}  // namespace TextMeshCache
