#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabelAllocator.h"

class Sprite;
class TypeTreeTransfer;

// A 2D outline: a list of paths, each a list of points closed implicitly (the
// last point connects to the first). Paths and points are stored under the
// dynamic-array label.
//
// Serialized as a "Polygon2D" node holding "m_Paths": a "vector" of paths,
// each a "vector" of "Vector2f" elements (meta flag 0x200000). In the stream:
// the number of paths, then for every path its number of points followed by
// the points as pairs of floats.
class Polygon2D {
public:
    using Path = std::vector<Vector2f, StaticLabelAllocator<Vector2f, MemoryLabel::DynamicArray>>;
    using PathList = std::vector<Path, StaticLabelAllocator<Path, MemoryLabel::DynamicArray>>;

    static constexpr int32_t kPointMetaFlags = 0x200000;

    // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    Polygon2D();

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const Path& GetPath(int index) const { return m_Paths[index]; }
    const PathList& GetPaths() const { return m_Paths; }

    // Resizes the path list; new paths are empty. A negative count empties it.
    void SetPathCount(int count);
    // Replaces path `index` with the points. Index 0 on an empty list first
    // creates one path. A negative index or one past the end logs
    // "Failed setting path. Index is out of bounds." and changes nothing.
    void SetPath(int index, const Vector2f* points, int count);
    // Replaces the paths by the outline the sprite's outline generation
    // computes with the three parameters (none without a sprite), then moves
    // every point by `offset` when it is not (0, 0).
    void GenerateFromSprite(const Sprite* sprite, const Vector2f& offset, float detail, unsigned char alphaTolerance,
                            float extrude);

    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
            DeclarePaths(transfer);
        else
            transfer.Transfer(m_Paths, "m_Paths");
    }

private:
    // The type tree of "m_Paths", with the points' meta flag.
    void DeclarePaths(TypeTreeTransfer& transfer);

    PathList m_Paths;
};
