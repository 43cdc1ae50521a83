#include "Scripts/UIToolkit/Internal/WidgetGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

WidgetGeometry::WidgetGeometry()
    : positions(BufferList<Vector3>::New()), texCoords(BufferList<Vector2>::New()),
      colors(BufferList<Color32>::New()), panelPositions(BufferList<Vector3>::New())
{
}

WidgetGeometry* WidgetGeometry::New()
{
    WidgetGeometry* geometry = NewScriptObject<WidgetGeometry>();
    ScriptRuntime::Get().RunDefaultConstructor(geometry);
    return geometry;
}

bool WidgetGeometry::IsTransformed()
{
    return panelPositions != nullptr && panelPositions->size > 0 && panelPositions->size == positions->size;
}

void WidgetGeometry::Clear()
{
    positions->Clear();
    texCoords->Clear();
    colors->Clear();
    panelPositions->Clear();
    blockCount = 0;
}

void WidgetGeometry::TransformToPanel(const OrvaneEngine::Matrix4x4& m)
{
    panelPositions->Clear();
    blockCount = 0;
    const int32_t count = positions->size;
    if (count == 0)
        return;
    for (int32_t i = 0; i < count; ++i)
        panelPositions->Add(m.MultiplyPointAffine((*positions)[i]));
    FillBlock();
    panelNormal = Vector3::UnitOf(m.MultiplyDirection(Vector3(0.0f, 0.0f, -1.0f)));
    const Vector3 tangent = Vector3::UnitOf(m.MultiplyDirection(Vector3(1.0f, 0.0f, 0.0f)));
    panelTangent = Vector4(tangent.x, tangent.y, tangent.z, -1.0f);
}

namespace {

// Bytes of one vertex in the block: position, texture coordinate, colour.
constexpr size_t kPositionBytes = sizeof(OrvaneEngine::Vector3);
constexpr size_t kTexCoordBytes = sizeof(OrvaneEngine::Vector2);
constexpr size_t kColorBytes = sizeof(OrvaneEngine::Color32);
constexpr size_t kBlockVertexBytes = kPositionBytes + kTexCoordBytes + kColorBytes;

// Room for count more elements at the list's end, grown as Add grows it
// (doubling), and the list lengthened over it: the caller writes them all.
template <class T>
T* AppendSpace(BufferList<T>* list, int32_t count)
{
    while (static_cast<int64_t>(list->Capacity()) < static_cast<int64_t>(list->size) + count)
        list->Grow();
    T* at = list->Items() + list->size;
    list->size += count;
    return at;
}

// Whether count more elements fit in the list's storage as it is.
template <class T>
bool HasRoom(const BufferList<T>* list, int32_t count)
{
    return list->buffer != nullptr && list->buffer->Count() - list->size >= count;
}

// Appends count elements from `from` into storage known to have room.
template <class T>
void AppendInPlace(BufferList<T>* list, const uint8_t* from, int32_t count)
{
    std::memcpy(list->Items() + list->size, from, static_cast<size_t>(count) * sizeof(T));
    list->size += count;
}
template <class T, int32_t Count>
void AppendInPlace(BufferList<T>* list, const uint8_t* from)
{
    std::memcpy(list->Items() + list->size, from, Count * sizeof(T));
    list->size += Count;
}

// The list's first count elements as bytes at `to`; those it lacks zeroed.
template <class T>
void CopyOrZero(BufferList<T>* from, int32_t count, uint8_t* to)
{
    const int32_t copied = std::min(std::max(from->size, 0), count);
    if (copied > 0)
        std::memcpy(to, from->Items(), static_cast<size_t>(copied) * sizeof(T));
    std::memset(to + static_cast<size_t>(copied) * sizeof(T), 0, static_cast<size_t>(count - copied) * sizeof(T));
}

}  // namespace

void WidgetGeometry::FillBlock()
{
    const int32_t count = panelPositions->size;
    const size_t bytes = static_cast<size_t>(count) * kBlockVertexBytes;
    const size_t held = panelBlock == nullptr ? 0 : static_cast<size_t>(panelBlock->Length());
    if (count > kInlineVertices && held < bytes)
        panelBlock = Array<uint8_t>::New(static_cast<intptr_t>(std::max(bytes, 2 * held)));
    blockCount = count;
    uint8_t* at = BlockData();
    std::memcpy(at, panelPositions->Items(), static_cast<size_t>(count) * kPositionBytes);
    at += static_cast<size_t>(count) * kPositionBytes;
    CopyOrZero(texCoords, count, at);
    at += static_cast<size_t>(count) * kTexCoordBytes;
    CopyOrZero(colors, count, at);
}

void WidgetGeometry::AppendTo(BufferList<Vector3>* destPositions, BufferList<Vector2>* destTexCoords,
                              BufferList<Color32>* destColors, BufferList<Vector3>* normals,
                              BufferList<Vector4>* tangents)
{
    const int32_t count = blockCount;
    if (count <= 0)
        return;
    // Lists with room for the block (a draw call's, once they have reached
    // their working size) take it in three copies; others grow first.
    if (normals != nullptr || !HasRoom(destPositions, count) || !HasRoom(destTexCoords, count) ||
        !HasRoom(destColors, count))
    {
        AppendGrowing(destPositions, destTexCoords, destColors, normals, tangents);
        return;
    }
    const size_t n = static_cast<size_t>(count);
    const uint8_t* block = BlockData();
    if (count == kInlineVertices)
    {
        // One quad, the common block: copies of a known size, made in place.
        AppendInPlace<Vector3, kInlineVertices>(destPositions, block);
        AppendInPlace<Vector2, kInlineVertices>(destTexCoords, block + n * kPositionBytes);
        AppendInPlace<Color32, kInlineVertices>(destColors, block + n * (kPositionBytes + kTexCoordBytes));
        return;
    }
    AppendInPlace(destPositions, block, count);
    AppendInPlace(destTexCoords, block + n * kPositionBytes, count);
    AppendInPlace(destColors, block + n * (kPositionBytes + kTexCoordBytes), count);
}

void WidgetGeometry::AppendGrowing(BufferList<Vector3>* destPositions, BufferList<Vector2>* destTexCoords,
                                   BufferList<Color32>* destColors, BufferList<Vector3>* normals,
                                   BufferList<Vector4>* tangents)
{
    // Each list is lengthened once and written in one copy from the block.
    const int32_t count = blockCount;
    const size_t n = static_cast<size_t>(count);
    const uint8_t* block = BlockData();
    std::memcpy(AppendSpace(destPositions, count), block, n * kPositionBytes);
    std::memcpy(AppendSpace(destTexCoords, count), block + n * kPositionBytes, n * kTexCoordBytes);
    std::memcpy(AppendSpace(destColors, count), block + n * (kPositionBytes + kTexCoordBytes), n * kColorBytes);
    if (normals != nullptr)
    {
        std::fill_n(AppendSpace(normals, count), count, panelNormal);
        std::fill_n(AppendSpace(tangents, count), count, panelTangent);
    }
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::WidgetGeometry, ScriptObject, FIELD(positions), FIELD(texCoords), FIELD(colors),
                    FIELD(panelPositions), FIELD(panelNormal), FIELD(panelTangent), FIELD(panelBlock),
                    METHOD(HasPositions),
                    METHOD(IsTransformed), METHOD(Clear));
