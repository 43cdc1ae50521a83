/*
 * Keeps a list of closed 2D paths and fills it from a default square, from caller-supplied points
 * or from a sprite's outline. Path indexes are checked when writing through SetPath but not when
 * reading through GetPath. For type trees the nested layout is spelled out by hand in
 * DeclarePaths, which has to match what the generic transfer of m_Paths streams.
 */
#include "Runtime/physics/2d/Polygon2D.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/textures/Sprite.h"

namespace {

// The outer outlines of a sprite's opaque pixels, one path per contour
// (holes are not traced for colliders).
void SpriteOutlinePaths(const Sprite& sprite, float detail, unsigned char alphaTolerance, float extrude,
                        Polygon2D::PathList& paths)
{
    std::vector<std::vector<Vector2f>> outlines;
    sprite.GenerateOutline(static_cast<float>(alphaTolerance), false, outlines, static_cast<int>(extrude), detail);
    // The two vector types use different allocators, so the points are copied path by path instead
    // of moving the lists.
    paths.resize(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i)
        paths[i].assign(outlines[i].begin(), outlines[i].end());
}

}  // namespace

Polygon2D::Polygon2D() : m_Paths(1)
{
    m_Paths[0] = {Vector2f(-1.0f, -1.0f), Vector2f(-1.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, -1.0f)};
}

void Polygon2D::SetPathCount(int count) { m_Paths.resize(count > 0 ? count : 0); }

void Polygon2D::SetPath(int index, const Vector2f* points, int count)
{
    // Only index 0 gets this help: on an empty list index 1 still ends in the error below.
    if (index == 0 && m_Paths.empty())
        m_Paths.resize(1);
    if (index < 0 || index >= GetPathCount()) {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    // Clearing keeps the slot, so the indexes of later paths do not shift.
    if (points == nullptr || count <= 0)
        m_Paths[index].clear();
    else
        m_Paths[index].assign(points, points + count);
}

void Polygon2D::GenerateFromSprite(const Sprite* sprite, const Vector2f& offset, float detail,
                                   unsigned char alphaTolerance, float extrude)
{
    // Cleared before the null test, so a missing sprite leaves no old outline behind.
    m_Paths.clear();
    if (sprite == nullptr)
        return;
    SpriteOutlinePaths(*sprite, detail, alphaTolerance, extrude, m_Paths);
    if (offset == Vector2f())
        return;
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
            point = point + offset;
}

void Polygon2D::DeclarePaths(TypeTreeTransfer& transfer)
{
    // Five nodes are opened and closed again innermost first. Only the outermost one carries an
    // address; those below describe element types rather than one particular element.
    transfer.OpenNode("m_Paths", "vector", &m_Paths, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "vector", nullptr, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", Vector2f::GetTypeString(), nullptr, kPointMetaFlags);
    transfer.DeclareLeaf("x", "float", nullptr, 0, 4);
    transfer.DeclareLeaf("y", "float", nullptr, 0, 4);
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}
