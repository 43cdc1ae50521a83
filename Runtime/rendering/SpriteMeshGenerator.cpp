/*
 * Turns an image's alpha channel into closed outlines around its solid areas. Generate marks and
 * optionally grows the solid pixels, converts them to a grid of pixel corners, then scans that
 * grid row by row. Each set corner it meets starts an outline, which is traced, and the whole
 * connected area is then erased so the scan does not find it again. Since the erasing takes the
 * rims of holes too, holes produce no outlines. Points are in pixel-corner units, from 0 to the
 * width or height.
 */
#include "Runtime/rendering/SpriteMeshGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

// A grid of flags, row-major.
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cells;

    Grid(int w, int h) : width(w), height(h), cells(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Outside cells read as unset, which lets the tracing and erasing code probe neighbours past
    // the border. Set makes no such check and needs a position inside the grid.
    bool Get(int x, int y) const { return Inside(x, y) && cells[Index(x, y)] != 0; }
    void Set(int x, int y, uint8_t value) { cells[Index(x, y)] = value; }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; }
};

// Solid pixels, grown by `extrude` pixels with a two-pass Manhattan distance
// transform.
Grid BuildPixelMask(const uint8_t* rgba, int width, int height, uint8_t alphaThreshold, uint32_t extrude)
{
    Grid mask(width, height);
    // The comparison is strict: threshold 0 makes alpha 1 solid, and threshold 255 leaves no pixel
    // solid.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.Set(x, y, rgba[mask.Index(x, y) * 4 + 3] > alphaThreshold ? 1 : 0);
    if (extrude == 0)
        return mask;
    // Larger than any distance within the image, which is at most width + height - 2.
    const int far = width + height;
    std::vector<int> distance(mask.cells.size());
    for (size_t i = 0; i < distance.size(); ++i)
        distance[i] = mask.cells[i] != 0 ? 0 : far;
    // This pass carries distances in from above and the left, the next one from below and the
    // right; together they cover every direction. With one solid pixel at (5, 5) and extrude 2,
    // (6, 6) at distance 2 becomes solid and (7, 6) at distance 3 does not.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int& d = distance[mask.Index(x, y)];
            if (y > 0)
                d = std::min(d, distance[mask.Index(x, y - 1)] + 1);
            if (x > 0)
                d = std::min(d, distance[mask.Index(x - 1, y)] + 1);
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x) {
            int& d = distance[mask.Index(x, y)];
            if (y + 1 < height)
                d = std::min(d, distance[mask.Index(x, y + 1)] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[mask.Index(x + 1, y)] + 1);
        }
    for (size_t i = 0; i < distance.size(); ++i)
        mask.cells[i] = static_cast<uint32_t>(distance[i]) <= extrude ? 1 : 0;
    return mask;
}

// The corners of the solid pixels.
Grid BuildVertexGrid(const Grid& pixels)
{
    // One more corner than pixels each way. Corners that are neighbours count as connected, so
    // solid pixels at x = 0 and x = 2 in a row, with corners 0, 1 and 2, 3, join into one area; a
    // gap of two pixels keeps them apart.
    Grid vertices(pixels.width + 1, pixels.height + 1);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.Get(x, y)) {
                vertices.Set(x, y, 1);
                vertices.Set(x + 1, y, 1);
                vertices.Set(x, y + 1, 1);
                vertices.Set(x + 1, y + 1, 1);
            }
    return vertices;
}

// Ordered in 45-degree steps round the circle, so raising the index turns steadily one way.
// TraceContour depends on this order.
constexpr int kDirections[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

int DirectionOf(int dx, int dy)
{
    for (int i = 0; i < 8; ++i)
        if (kDirections[i][0] == dx && kDirections[i][1] == dy)
            return i;
    // Not reached from TraceContour: it passes a negated table entry, and the opposite of each
    // entry is in the table.
    return 0;
}

// Walks the boundary from the start vertex (the first set one in row-major
// order); returns the visited vertices and their signed area.
std::vector<Vector2f> TraceContour(const Grid& grid, int startX, int startY, double& area)
{
    std::vector<Vector2f> points;
    area = 0.0;
    int x = startX;
    int y = startY;
    int back = 0;  // direction to the previous vertex: (x - 1, y) for the start
    // A boundary visits each vertex at most a few times; the cap only guards
    // against a walk that never returns to its start.
    const size_t limit = grid.cells.size() * 4 + 8;
    points.push_back(Vector2f(static_cast<float>(x), static_cast<float>(y)));
    while (points.size() < limit) {
        int found = -1;
        // The search begins just past the direction the walk came from and tries that direction
        // last, so it hugs the outside and can still back out of a dead end. The initial back of 0
        // is valid because the row-major scan guarantees that the cell left of the start is unset.
        for (int step = 1; step <= 8; ++step) {
            const int d = (back + step) % 8;
            if (grid.Get(x + kDirections[d][0], y + kDirections[d][1])) {
                found = d;
                break;
            }
        }
        if (found < 0)
            break;
        const int nx = x + kDirections[found][0];
        const int ny = y + kDirections[found][1];
        // Shoelace term for this step. It is added before the test for the start, so the closing
        // edge counts as well. The corners of a single pixel sum to an area of 1.
        area += (static_cast<double>(x) * ny - static_cast<double>(y) * nx) * 0.5;
        back = DirectionOf(-kDirections[found][0], -kDirections[found][1]);
        x = nx;
        y = ny;
        if (x == startX && y == startY)
            break;
        points.push_back(Vector2f(static_cast<float>(x), static_cast<float>(y)));
    }
    return points;
}

// Clears the 8-connected set area holding the start vertex.
void EraseArea(Grid& grid, int startX, int startY)
{
    std::vector<std::pair<int, int>> stack{{startX, startY}};
    grid.Set(startX, startY, 0);
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        for (const auto& d : kDirections) {
            const int nx = x + d[0];
            const int ny = y + d[1];
            if (grid.Get(nx, ny)) {
                // Cleared when pushed, not when popped, so no vertex enters the stack twice.
                grid.Set(nx, ny, 0);
                stack.push_back({nx, ny});
            }
        }
    }
}

float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSq = dx * dx + dy * dy;
    // A zero-length segment gives t = 0, which makes the result the distance to a instead of a
    // division by zero.
    float t = lengthSq > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + dx * t - p.x;
    const float ey = a.y + dy * t - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

void RemoveCollinearPoints(std::vector<Vector2f>& points)
{
    constexpr float kTolerance = 1e-4f;
    // After an erase the same q is tested again, since a new point has moved into the middle. In
    // (0, 0), (1, 0), (2, 0), (2, 1) the point (1, 0) goes. Measuring to the segment, not the
    // endless line, keeps a spike that overshoots both its neighbours.
    for (size_t q = 0; q + 2 < points.size(); ++q)
        while (q + 2 < points.size() && SegmentDistance(points[q + 1], points[q], points[q + 2]) <= kTolerance)
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(q + 1));
    // The outline is closed, but the loop above never tests the first or last point as a middle
    // one. These two checks do that across the seam.
    if (points.size() >= 3 && SegmentDistance(points.front(), points.back(), points[1]) <= kTolerance)
        points.erase(points.begin());
    if (points.size() >= 3 &&
        SegmentDistance(points.back(), points[points.size() - 2], points.front()) <= kTolerance)
        points.pop_back();
}

void SpriteMeshGenerator::Generate(const uint8_t* rgba, int width, int height, uint8_t alphaThreshold,
                                   bool /*holeDetection*/, uint32_t extrude, int /*mode*/,
                                   float /*simplification*/, float /*offset*/)
{
    m_Contours.clear();
    if (rgba == nullptr || width <= 0 || height <= 0)
        return;
    Grid working = BuildVertexGrid(BuildPixelMask(rgba, width, height, alphaThreshold, extrude));
    for (int y = 0; y < working.height; ++y)
        for (int x = 0; x < working.width; ++x) {
            if (!working.Get(x, y))
                continue;
            double area = 0.0;
            Contour contour = TraceContour(working, x, y, area);
            // Must follow the trace, which reads these cells, and precede the size test: if a
            // small area were skipped without erasing, the scan would start on its remaining
            // corners again.
            EraseArea(working, x, y);
            // The area is in square pixels: a 2 x 2 block measures exactly 4 and stays, a 3 x 1
            // strip measures 3 and is dropped.
            if (std::abs(area) < 4.0)
                continue;
            // Gives every stored outline the same winding, the one with positive signed area.
            if (area < 0.0)
                std::reverse(contour.begin(), contour.end());
            RemoveCollinearPoints(contour);
            m_Contours.push_back(std::move(contour));
        }
}
