#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"

// A grid of bits, row-major; cells are numbered x + y * width. Each row
// starts on a 64-bit word, so whole rows can be combined a word at a time.
class OutlineMask {
public:
    OutlineMask() = default;
    OutlineMask(int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // False outside the grid.
    bool Get(int x, int y) const;
    void Set(int x, int y);
    void Clear(int x, int y);
    // Flips the cells x0 <= x < x1 of row y (clipped to the grid).
    void ToggleRange(int x0, int x1, int y);
    // The first set cell at or after cell index `from`, or -1.
    int64_t FindFirstSet(int64_t from) const;

    // The words of row y (0 <= y < height): cell x is bit x % 64 of word
    // x / 64. Bits past the width must stay clear.
    int GetRowWords() const { return m_RowWords; }
    uint64_t* Row(int y) { return m_Words.data() + static_cast<size_t>(y) * static_cast<size_t>(m_RowWords); }
    const uint64_t* Row(int y) const
    {
        return m_Words.data() + static_cast<size_t>(y) * static_cast<size_t>(m_RowWords);
    }

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_RowWords = 0;
    std::vector<uint64_t> m_Words;
};

// One vertex of an outline polygon (32 bytes; the position comes first, so a
// point array is also an array of x, y pairs 32 bytes apart).
struct OutlinePoint {
    Vector2f position;
    // Unit outward normal; (0, 0) when undefined.
    Vector2f normal;
    // +1 for a notch (removing it grows the polygon), -1 for a corner.
    float sign = 0.0f;
    // Removal costs inherited from removed neighbours.
    float accumulatedError = 0.0f;
    // What removing the vertex costs; -1: it may not be removed.
    float cost = 0.0f;
    // For a corner: how far its neighbours move out when it is removed.
    float pushDistance = 0.0f;
};

// One closed outline polygon of a sprite image, in pixels of the image.
struct OutlinePath {
    static constexpr char kOuter = '+';
    static constexpr char kHole = '-';

    // The current (simplified) points.
    std::vector<OutlinePoint> points;
    int imageWidth = 0;
    int imageHeight = 0;
    char type = kOuter;
    // Absolute area of the traced outline, in square pixels.
    float area = 0.0f;
    // Bounding box of the built polygon, clamped to the image.
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    // The points before simplification.
    std::vector<OutlinePoint> basePoints;
    // Indices whose normal, sign and cost are due for recomputation.
    std::vector<int> marked;

    // Straightens a traced staircase (vertex-grid points in trace order) into
    // a polygon, moves every point `offset` along its outward normal, and
    // records bounds and base points. Fewer than 3 points are kept as traced.
    void Build(const std::vector<Vector2f>& traced, int width, int height, char pathType, float pathArea,
               float offset);
};

// Simplification modes of SpriteOutlineGenerator::Generate.
enum SpriteOutlineSimplification : int {
    // Farthest-point refinement: keeps the points that matter most, may cut
    // into the shape.
    kSpriteOutlineRefine = 0,
    // Removes vertices only where the polygon grows, never cutting into the
    // opaque pixels; outer outlines are then clipped to the image.
    kSpriteOutlineConservative = 1,
};

// Turns the opaque pixels of an RGBA32 image into outline polygons and a
// triangle mesh. Pixels whose alpha exceeds the tolerance are solid, grown by
// `extrude` pixels (Manhattan distance); the corners of solid pixels form a
// vertex grid of (width + 1) x (height + 1) whose boundaries are traced
// (outer outlines "+", holes "-", islands in holes as outer outlines again),
// straightened, pushed out by the offset, simplified and rounded to whole
// pixels. Outlines enclosing less than 4 square pixels are dropped.
// Coordinates are pixels of the image, origin at its first pixel, y growing
// with the row. Outer outlines turn positively (shoelace area > 0), holes the
// other way.
class SpriteOutlineGenerator {
public:
    // Replaces the paths with those of the image. Bit 0 of flags keeps holes
    // (with automatic detail only those of at least a quarter of the image).
    // detail in 0..1 is the fraction of vertices to remove; a negative value
    // asks for one worked out from the area per vertex. A null image or a
    // size not above 0 gives no paths.
    void Generate(const uint8_t* rgba, int width, int height, uint8_t alphaTolerance, uint32_t flags,
                  uint32_t extrude, int simplificationMode, float detail, float offset);

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    // A copy of path `index` with its collinear points removed; an empty
    // path for an index out of range.
    OutlinePath GetPath(int index) const;
    // Triangulates the paths (non-zero winding: holes stay open): shared
    // positions are emitted once, rounded to whole pixels. With no paths the
    // outputs are left as they are.
    void Triangulate(std::vector<Vector2f>& vertices, std::vector<uint32_t>& indices) const;
    // The rectangle over the bounds of all paths; false without paths.
    bool GetBounds(Rectf& bounds) const;

private:
    struct TracedContour {
        std::vector<Vector2f> points;
        char type = OutlinePath::kOuter;
        float area = 0.0f;
    };

    // Traces the next outline of the working mask whose area is at least 4,
    // starting the search at cell index `cursor`; false when none is left.
    bool TraceNextContour(int64_t& cursor, TracedContour& contour);
    // Flips the interior of a traced outline in the working mask, then
    // clears its vertices.
    void EraseContour(const std::vector<Vector2f>& points);

    std::vector<OutlinePath> m_Paths;
    OutlineMask m_Pristine;
    OutlineMask m_Working;
};

// Removes every point within 1e-4 of the segment joining its neighbours,
// then the first and the last point when they lie on the segment closing the
// polygon.
void RemoveCollinearPoints(std::vector<OutlinePoint>& points);
