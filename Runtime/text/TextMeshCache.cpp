/*
 * Keeps laid-out text as meshes, so that a text asked for again under the same settings is found
 * by a search instead of laid out anew. GetCachedTextMesh turns its arguments into a normalised
 * key and returns the first matching entry, or builds one through Generate, which fills the mesh,
 * bounds and cursor positions that the drawing and placing methods read. The list owns the
 * entries, so a returned pointer lasts only until PurgeStale or Clear drops its entry. The list
 * and the vertex store are shared without locks.
 */
#include "Runtime/text/TextMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextLayoutGenerator.h"

namespace {

// An entry stamped at frame 10 is kept by a purge at frame 15 (15 - 10 is not above 5) and dropped
// at frame 16.
constexpr int32_t kStaleFrames = 5;
constexpr uint32_t kCachedMeshChannels = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV);

// A vertex as the dynamic buffer takes it: position, colour, uv0.
struct DrawVertex {
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
// Draw writes these records straight into the chunk, so they must be packed as the channel mask
// lays them out: 12 + 4 + 8 bytes with no padding.
static_assert(sizeof(DrawVertex) == 24);

// Never destroyed: the entries' meshes give their ids back to the mesh id
// pool, which is made after this list when the first mesh is an entry's, and
// so would be gone by the time the list's destructor ran at the program's end.
// The engine empties the list at its shutdown (Clear); what a program leaves
// in it at its end stays reachable.
std::vector<std::unique_ptr<CachedTextMesh>>& Entries()
{
    static auto* entries = new std::vector<std::unique_ptr<CachedTextMesh>>();
    return *entries;
}

// The vertex store layouts of entries write into, kept from one generation to
// the next so that its room is not taken and given back each time.
LabeledArray<TextVertex>& ScratchVertices()
{
    static LabeledArray<TextVertex> vertices{LabelAllocator<TextVertex>(MemoryLabel::Font)};
    return vertices;
}

// The player's frame count; 0 before there is a time manager.
int32_t CurrentFrame()
{
    const GameManager* time = ManagerFromSlot(kTimeManagerSlot);
    return time != nullptr ? static_cast<const TimeManager*>(time)->GetFrameCount() : 0;
}

bool SameColor(ColorRGBA32 a, ColorRGBA32 b)
{
    return a.rgba == b.rgba;
}

bool Matches(const CachedTextMesh::Key& entry, const CachedTextMesh::Key& wanted, const TextBuffer& text, bool anyAnchor)
{
    // Floats match only when exactly equal. The text comes last, so that a differing setting
    // spares its comparison.
    return entry.font == wanted.font && (anyAnchor || (entry.anchor == wanted.anchor && entry.alignment == wanted.alignment)) &&
           entry.wrapWidth == wanted.wrapWidth && entry.tabSize == wanted.tabSize &&
           entry.lineSpacing == wanted.lineSpacing && entry.fontSize == wanted.fontSize &&
           entry.fontStyle == wanted.fontStyle && entry.richText == wanted.richText &&
           entry.pixelCorrect == wanted.pixelCorrect && SameColor(entry.color, wanted.color) &&
           entry.text == text;
}

float Round(float value, bool pixelCorrect)
{
    return pixelCorrect ? std::floor(value + 0.5f) : value;
}

}  // namespace

CachedTextMesh::CachedTextMesh(Key key) : m_Key(std::move(key)) {}

CachedTextMesh::~CachedTextMesh()
{
    if (m_Mesh != nullptr)
        DestroyObjectAndFree(m_Mesh);
}

void CachedTextMesh::MarkUsed()
{
    m_LastUsedFrame = CurrentFrame();
}

Vector2f CachedTextMesh::GetAnchorOffset(const Rectf& r) const
{
    const bool pc = m_Key.pixelCorrect;
    const float height = m_Bounds.height;
    // An anchor outside the nine drops the rectangle's own position too, not just the placing
    // inside it.
    if (m_Key.anchor < 0 || m_Key.anchor > 8)
        return {0.0f, 0.0f};
    const int column = m_Key.anchor % 3;
    const int row = m_Key.anchor / 3;
    const float x = column == 0 ? r.x : column == 1 ? r.x + r.width * 0.5f : r.x + r.width;
    // Only y takes the text's size off; x is the box's edge or middle as it stands. With r.y 10,
    // r.height 100 and a text 20 high, the middle row gives (10 + 110 - 20) / 2 = 50 and the lower
    // row 110 - 20 = 90.
    const float y = row == 0 ? r.y : row == 1 ? (r.y + (r.y + r.height) - height) * 0.5f : r.y + r.height - height;
    return {Round(x, pc), Round(y, pc)};
}

CachedTextMesh::CursorPosition CachedTextMesh::GetCursorPosition(const Rectf& rect, int32_t index) const
{
    if (index < 0)
        index = 0;
    if (index > m_Key.text.Count())
        index = m_Key.text.Count();
    // With four vertices per character, the count up to this one has to fit 16 bits: index 16382
    // gives 65532, 16383 would give 65536. The product is taken in 64 bits so that a long text
    // cannot overflow it.
    if (4 * int64_t(index) + 4 > 65535)
        index = 16382;
    Vector2f pen{0.0f, 0.0f};
    // The list may be shorter than the text, so its last position stands in for what lies beyond;
    // with no list at all the pen stays at the origin.
    if (!m_CursorPositions.empty())
        pen = m_CursorPositions[std::min<size_t>(size_t(index), m_CursorPositions.size() - 1)];
    return {pen + GetAnchorOffset(rect), pen};
}

void CachedTextMesh::Draw(const ChannelAssigns& channels)
{
    // Stamped before the early returns, so an entry that cannot be drawn right now still counts as
    // used.
    MarkUsed();
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr || m_Mesh == nullptr)
        return;
    const uint32_t vertexCount = m_Mesh->GetVertexCount();
    const uint32_t indexCount = m_Mesh->IndexCount();
    if (vertexCount == 0)
        return;
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!buffer.GetChunk(kCachedMeshChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr || (indexCount != 0 && indexMemory == nullptr))
        return;
    const VertexData& data = m_Mesh->GetVertexData();
    StrideIterator<Vector3f> positions = data.Vector3Channel(kChannelVertex);
    StrideIterator<ColorRGBA32> colors = data.ColorChannel();
    StrideIterator<Vector2f> uvs = data.Vector2Channel(kChannelUV);
    auto* out = static_cast<DrawVertex*>(vertexMemory);
    for (uint32_t v = 0; v < vertexCount; ++v)
        out[v] = {positions[v], colors[v], uvs[v]};
    // Indices need no shift, because the chunk holds the mesh's vertices in the same order from
    // the first.
    if (indexCount != 0)
        std::memcpy(indexMemory, m_Mesh->GetIndexBuffer().data(), size_t(indexCount) * sizeof(uint16_t));
    buffer.ReleaseChunk(vertexCount, indexCount);
    buffer.DrawChunk(channels);
}

void CachedTextMesh::Generate(Font& font)
{
    TextLayoutSettings settings;
    settings.fontSize = m_Key.fontSize;
    settings.color = m_Key.color;
    settings.fontStyle = m_Key.fontStyle;
    settings.richText = m_Key.richText;
    settings.lineSpacing = m_Key.lineSpacing;
    settings.alignment = m_Key.alignment;
    settings.tabSize = static_cast<int32_t>(m_Key.tabSize);
    settings.wrapWidth = m_Key.wrapWidth;
    settings.pixelCorrect = m_Key.pixelCorrect;
    TextLayoutGenerator layout(m_Key.text, font, settings, ScratchVertices());
    if (layout.Prepare())
        layout.Layout();
    m_Bounds = layout.GetBounds();
    layout.BuildMesh(m_Mesh);
    m_CursorPositions = layout.TakeCursorPositions();
}

CachedTextMesh* GetCachedTextMesh(const TextBuffer& text, Font* font, TextAnchor anchor, LineAlignment alignment,
                                  bool richText, bool pixelCorrect, ColorRGBA32 color, int32_t fontSize,
                                  float wrapWidth, float tabSize, float lineSpacing, int32_t fontStyle)
{
    // Settled before the key is made, so a null font and the built-in one share entries.
    if (font == nullptr)
        font = FindBuiltinFont();
    if (font == nullptr)
        return nullptr;
    const bool dynamic = font->IsDynamic();
    // Anchor 5 gives 5 % 3 = 2, right; the any-anchor code has no column and takes left.
    if (alignment == kLineAlignmentOfAnchor)
        alignment = anchor == kTextAnchorAny ? 0 : anchor % 3;
    const bool anyAnchor = anchor == kTextAnchorAny;

    CachedTextMesh::Key key;
    key.font = font->GetInstanceID();
    key.anchor = anyAnchor ? 0 : anchor;
    key.alignment = alignment;
    key.wrapWidth = wrapWidth;
    key.tabSize = tabSize;
    key.lineSpacing = lineSpacing;
    // Zeroed for bitmap fonts, so that calls differing only in size or style find the same entry.
    key.fontSize = dynamic ? fontSize : 0;
    key.fontStyle = dynamic ? fontStyle : 0;
    key.color = color;
    key.richText = richText;
    key.pixelCorrect = pixelCorrect;

    // The text is compared in place; only a new entry copies it.
    for (const std::unique_ptr<CachedTextMesh>& entry : Entries()) {
        if (Matches(entry->GetKey(), key, text, anyAnchor)) {
            entry->MarkUsed();
            return entry.get();
        }
    }

    // Reached only on a miss, so finding the entry again does not repeat the warning.
    if (!dynamic && (fontSize != 0 || fontStyle != 0))
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    key.text = text;
    auto entry = std::make_unique<CachedTextMesh>(std::move(key));
    entry->Generate(*font);
    Entries().push_back(std::move(entry));
    return Entries().back().get();
}

namespace TextMeshCache {

void PurgeStale()
{
    std::vector<std::unique_ptr<CachedTextMesh>>& entries = Entries();
    const int32_t frame = CurrentFrame();
    // Going from the back, an erase moves only entries already looked at, and the rest keep their
    // order.
    for (size_t i = entries.size(); i-- > 0;)
        if (frame - entries[i]->GetLastUsedFrame() > kStaleFrames)
            entries.erase(entries.begin() + std::ptrdiff_t(i));
}

void Clear()
{
    std::vector<std::unique_ptr<CachedTextMesh>>& entries = Entries();
    while (!entries.empty())
        entries.pop_back();
    // The layouts' store gives its room back with the entries.
    LabeledArray<TextVertex>(LabelAllocator<TextVertex>(MemoryLabel::Font)).swap(ScratchVertices());
}

int32_t EntryCount()
{
    return static_cast<int32_t>(Entries().size());
}

}  // namespace TextMeshCache
