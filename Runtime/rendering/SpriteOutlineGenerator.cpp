/*
 * Turns the alpha channel of an RGBA32 image into simplified outline polygons and, on request,
 * triangles. Generate marks the corners of the solid pixels as bits of a vertex grid and keeps it
 * twice: m_Working is eaten up by the tracer, while m_Pristine stays as built and tells outer
 * outlines from holes. Each traced outline becomes an OutlinePath that is straightened and offset
 * by Build. Simplification waits until every path exists, because automatic detail depends on
 * their total area and vertex count. GetPath, GetBounds and Triangulate read the stored paths, so
 * they need an earlier Generate to give anything.
 */
#include "Runtime/rendering/SpriteOutlineGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <queue>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/geometry/Tessellator.h"

// ---- OutlineMask ------------------------------------------------------------------------

OutlineMask::OutlineMask(int width, int height)
    : m_Width(width), m_Height(height), m_RowWords((width + 63) / 64),
      m_Words(static_cast<size_t>(m_RowWords) * static_cast<size_t>(height), 0)
{
}

bool OutlineMask::Get(int x, int y) const
{
    // Cells outside the grid read as clear, so the tracer can probe all eight neighbours of a
    // border vertex without range checks of its own.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    // The upper bits of x choose the word and the low six the bit: x = 70 is bit 6 of word 1.
    return ((Row(y)[x >> 6] >> (x & 63)) & 1u) != 0;
}

// Unlike Get, this has no range check. The caller must stay inside the grid, and a bit set in a
// row's padding would break the rule that FindFirstSet relies on.
void OutlineMask::Set(int x, int y) { Row(y)[x >> 6] |= uint64_t(1) << (x & 63); }

void OutlineMask::Clear(int x, int y) { Row(y)[x >> 6] &= ~(uint64_t(1) << (x & 63)); }

// Flips the cells x0 <= x < x1 of one row. The range is clipped to the grid, and an empty or
// reversed range changes nothing. Flipping the same range twice restores it, which EraseContour
// uses.
void OutlineMask::ToggleRange(int x0, int x1, int y)
{
    if (y < 0 || y >= m_Height)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_Width);
    uint64_t* row = Row(y);
    // Works one word at a time. For the range 60 to 70 the first pass flips 4 bits at the top of
    // word 0, the second 6 bits at the bottom of word 1.
    while (x0 < x1) {
        const int bit = x0 & 63;
        const int count = std::min(64 - bit, x1 - x0);
        // A full word is a case of its own because shifting a 64-bit value by 64 is undefined.
        const uint64_t bits = count == 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1) << bit;
        row[x0 >> 6] ^= bits;
        x0 += count;
    }
}

// Cells are numbered y * m_Width + x, without the padding bits. Returns the first set cell at or
// after `from`, or -1 when there is none.
int64_t OutlineMask::FindFirstSet(int64_t from) const
{
    const int64_t total = static_cast<int64_t>(m_Width) * m_Height;
    if (from < 0)
        from = 0;
    // An empty grid has a total of 0 and leaves here, before m_Width is used as a divisor.
    if (from >= total)
        return -1;
    // Rows follow each other in the words and their padding bits are clear,
    // so the search runs over the words in order.
    const int64_t fromX = from % m_Width;
    // With a width of 100 a row takes 2 words, so cell 250 is x = 50 of row 2 and the search
    // starts in word 4.
    size_t word = static_cast<size_t>(from / m_Width) * static_cast<size_t>(m_RowWords) + static_cast<size_t>(fromX >> 6);
    // Bits before the starting column are masked off in this first word only; later words are
    // searched whole.
    uint64_t bits = m_Words[word] & (~uint64_t(0) << (fromX & 63));
    while (bits == 0) {
        if (++word >= m_Words.size())
            return -1;
        bits = m_Words[word];
    }
    const int64_t y = static_cast<int64_t>(word / static_cast<size_t>(m_RowWords));
    const int64_t x = static_cast<int64_t>(word % static_cast<size_t>(m_RowWords)) * 64 + std::countr_zero(bits);
    return y * m_Width + x;
}

namespace {

// The eight neighbours in the order the tracer tries them.
constexpr int kDirections[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// Expects a step to one of the eight neighbours. Anything else, a zero step included, gives 0, the
// same index as the step (-1, 0).
int DirectionOf(int dx, int dy)
{
    for (int i = 0; i < 8; ++i)
        if (kDirections[i][0] == dx && kDirections[i][1] == dy)
            return i;
    return 0;
}

// Positive when b is turned from the +x towards the +y side of a: (1, 0) and (0, 1) give 1. Its
// size is twice the area of the triangle spanned by a and b, which is why the removal costs below
// can be compared with each other.
float Cross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
Vector2f Sub(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
Vector2f Add(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
Vector2f Scale(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
float Length(const Vector2f& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Distance to the segment, not to the endless line: p is projected onto a -> b and the projection
// is clamped to the ends. For p = (5, 0) and the segment (0, 0) to (3, 0), t is clamped from 5/3
// to 1 and the distance is 2.
float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = Sub(b, a);
    const float lengthSq = d.x * d.x + d.y * d.y;
    // A segment of no length has no direction to project on, so the distance to a is taken.
    float t = lengthSq > 0.0f ? Dot(Sub(p, a), d) / lengthSq : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Length(Sub(Add(a, Scale(d, t)), p));
}

// Sets bit x of the row's words for every pixel x whose alpha exceeds the
// tolerance (the words start clear).
void PackSolidRow(const uint8_t* rgba, int width, uint8_t alphaTolerance, uint64_t* row)
{
    // Shared by both loops: the scalar loop continues where the vector loop stops. With SSE2 a row
    // of 35 pixels has 32 done in blocks and 3 singly; without it the scalar loop does them all.
    int x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: their alpha bytes gathered into one register,
    // compared, and their sign bits moved into the row.
    const __m128i tolerance = _mm_set1_epi8(static_cast<char>(alphaTolerance));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= width; x += 16) {
        const auto* pixels = reinterpret_cast<const __m128i*>(rgba + static_cast<size_t>(x) * 4);
        // The shift leaves the alpha alone in each 32-bit lane, as a value from 0 to 255, so the
        // two saturating packs below pass it on unchanged and in pixel order.
        const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(pixels + 0), 24);
        const __m128i a1 = _mm_srli_epi32(_mm_loadu_si128(pixels + 1), 24);
        const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(pixels + 2), 24);
        const __m128i a3 = _mm_srli_epi32(_mm_loadu_si128(pixels + 3), 24);
        const __m128i alpha = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        // alpha > tolerance exactly when the saturated difference is not 0.
        const __m128i clear = _mm_cmpeq_epi8(_mm_subs_epu8(alpha, tolerance), zero);
        // The compare marks pixels that are not solid, so the mask is inverted and cut to its 16
        // valid bits.
        const uint32_t solid = ~static_cast<uint32_t>(_mm_movemask_epi8(clear)) & 0xFFFFu;
        // x is a multiple of 16 here, so the 16 bits start at bit 0, 16, 32 or 48 and never
        // straddle two words.
        row[x >> 6] |= static_cast<uint64_t>(solid) << (x & 63);
    }
#endif
    // The comparison is strict, as in the vector loop: an alpha equal to the tolerance is not
    // solid, and a tolerance of 255 leaves nothing solid.
    for (; x < width; ++x)
        if (rgba[static_cast<size_t>(x) * 4 + 3] > alphaTolerance)
            row[x >> 6] |= uint64_t(1) << (x & 63);
}

// Solid pixels grown by `extrude` pixels with a two-pass Manhattan distance
// transform over the 4-neighbourhood, one byte a pixel.
std::vector<uint8_t> GrowSolidPixels(const uint8_t* rgba, int width, int height, uint8_t alphaTolerance,
                                     uint32_t extrude)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Above the greatest distance two pixels of the image can have, (width - 1) + (height - 1), so
    // it stands for "no solid pixel reached yet". It is small enough that the + 1 below cannot
    // overflow where the sum itself fits.
    const int far = width + height;
    std::vector<int> distance(count);
    for (size_t i = 0; i < count; ++i)
        distance[i] = rgba[i * 4 + 3] > alphaTolerance ? 0 : far;
    const auto at = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; };
    // The first pass brings distances from above and from the left, the second from below and from
    // the right. Each reads only neighbours it has already settled, so the loop directions matter.
    // In a single row of 5 pixels with only x = 2 solid, the passes give 6 6 0 1 2 and then 2 1 0
    // 1 2; an extrude of 1 keeps x = 1 to 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int& d = distance[at(x, y)];
            if (y > 0)
                d = std::min(d, distance[at(x, y - 1)] + 1);
            if (x > 0)
                d = std::min(d, distance[at(x - 1, y)] + 1);
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x) {
            int& d = distance[at(x, y)];
            if (y + 1 < height)
                d = std::min(d, distance[at(x, y + 1)] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[at(x + 1, y)] + 1);
        }
    std::vector<uint8_t> solid(count);
    // Distances are never negative, so the cast keeps their value, and an extrude beyond the range
    // of int still compares properly.
    for (size_t i = 0; i < count; ++i)
        solid[i] = static_cast<uint32_t>(distance[i]) <= extrude ? 1 : 0;
    return solid;
}

// The solid pixels as a width x height grid of bits.
OutlineMask BuildSolidMask(const uint8_t* rgba, int width, int height, uint8_t alphaTolerance, uint32_t extrude)
{
    OutlineMask solid(width, height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Without growing, the rows are packed straight from the image and no distance buffer is
    // needed. The mask is freshly zeroed, as PackSolidRow requires.
    if (extrude == 0) {
        for (int y = 0; y < height; ++y)
            PackSolidRow(rgba + static_cast<size_t>(y) * rowBytes, width, alphaTolerance, solid.Row(y));
        return solid;
    }
    const std::vector<uint8_t> grown = GrowSolidPixels(rgba, width, height, alphaTolerance, extrude);
    for (int y = 0; y < height; ++y) {
        uint64_t* row = solid.Row(y);
        const uint8_t* bytes = grown.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        // The bytes are exactly 0 or 1, so each shift places a single bit.
        for (int x = 0; x < width; ++x)
            row[x >> 6] |= static_cast<uint64_t>(bytes[x]) << (x & 63);
    }
    return solid;
}

// The corners of the solid pixels: pixel (x, y) sets vertices x and x + 1 of
// rows y and y + 1, a row of pixels at a time.
OutlineMask BuildOutlineMask(const OutlineMask& solid)
{
    const int width = solid.GetWidth();
    const int height = solid.GetHeight();
    // One vertex more than pixels in each direction: a single solid pixel sets all four vertices
    // of a 2 x 2 grid.
    OutlineMask mask(width + 1, height + 1);
    const int solidWords = solid.GetRowWords();
    const int words = mask.GetRowWords();
    for (int y = 0; y < height; ++y) {
        const uint64_t* pixels = solid.Row(y);
        uint64_t* top = mask.Row(y);
        uint64_t* bottom = mask.Row(y + 1);
        // Pixel 63 of a word has its right corner in bit 0 of the next word. The carry takes it
        // there and starts at 0 for each row.
        uint64_t carry = 0;
        for (int w = 0; w < words; ++w) {
            // When the width is a multiple of 64 the vertex row has one word more than the pixel
            // row (64 pixels, 65 vertices). That word receives only the carry.
            const uint64_t bits = w < solidWords ? pixels[w] : 0;
            const uint64_t corners = bits | (bits << 1) | carry;
            carry = bits >> 63;
            // Both rows are combined with OR because a vertex row is shared by the pixel rows
            // above and below it.
            top[w] |= corners;
            bottom[w] |= corners;
        }
    }
    return mask;
}

// The sum of the unit perpendiculars of the two edges at p, normalised;
// a length of 1e-5 or less contributes nothing.
Vector2f ComputeOutlineNormal(const Vector2f& prev, const Vector2f& p, const Vector2f& next)
{
    const auto unitPerpendicular = [](const Vector2f& d) {
        const float length = Length(d);
        return length > 1e-5f ? Vector2f(-d.y / length, d.x / length) : Vector2f();
    };
    // For a positively turning polygon the result points outwards. At p = (1, 0) between (0, 0)
    // and (1, 1) the perpendiculars are (0, -1) and (1, 0), which give about (0.71, -0.71). Holes
    // turn the other way, so their normals point into the hole; in both cases that is away from
    // the solid area.
    const Vector2f sum = Add(unitPerpendicular(Sub(prev, p)), unitPerpendicular(Sub(p, next)));
    const float length = Length(sum);
    return length > 1e-5f ? Scale(sum, 1.0f / length) : Vector2f();
}

// +1 when p lies left of prev -> next (a notch of a positively turning
// polygon); on the line, by the direction of prev -> next.
float ComputeVertexSign(const Vector2f& prev, const Vector2f& p, const Vector2f& next)
{
    // The sign decides how ConservativeSimplifier removes the vertex: +1 drops it and joins its
    // neighbours, -1 pushes the neighbours outwards first.
    const float cross = Cross(Sub(next, prev), Sub(p, prev));
    if (cross > 0.0f)
        return 1.0f;
    // A point on the line gets +1 when next has the greater y, or the same y and a smaller x;
    // otherwise it falls through to -1, as it does when prev and next coincide.
    if (cross == 0.0f) {
        const float dx = next.x - prev.x;
        const float dy = prev.y - next.y;
        if (dy < 0.0f || (dy == 0.0f && dx < 0.0f))
            return 1.0f;
    }
    return -1.0f;
}

bool WithinUlps(float a, float b, int32_t ulps)
{
    // Maps the floats onto integers that count representable values in order.
    const auto ordered = [](float v) {
        const int32_t bits = std::bit_cast<int32_t>(v);
        // Negative floats have bit patterns that grow away from zero, so they are mirrored. Both
        // zeros map to 0 and therefore count as equal.
        return bits < 0 ? static_cast<int64_t>(INT32_MIN) - bits : static_cast<int64_t>(bits);
    };
    // Taken in 64 bits because the distance between a large negative and a large positive float
    // does not fit in 32.
    const int64_t difference = ordered(a) - ordered(b);
    return difference <= ulps && difference >= -ulps;
}

// Whether the segment u -> v crosses an edge of the polygon. Edges that share
// an end point with the segment, and edges nearly parallel to it, do not count.
bool SegmentIntersectsPath(const Vector2f& u, const Vector2f& v, const std::vector<OutlinePoint>& points)
{
    const size_t n = points.size();
    const auto same = [](const Vector2f& a, const Vector2f& b) { return a.x == b.x && a.y == b.y; };
    const Vector2f r = Sub(v, u);
    for (size_t i = 0; i < n; ++i) {
        const Vector2f& a = points[i].position;
        const Vector2f& b = points[(i + 1) % n].position;
        // End points are matched exactly. The edges next to the segment meet it at a shared point
        // by construction and would otherwise always count as crossings.
        if (same(a, u) || same(a, v) || same(b, u) || same(b, v))
            continue;
        const Vector2f s = Sub(b, a);
        const float denominator = Cross(r, s);
        // The cross product also shrinks with the lengths, so very short edges are skipped as
        // well, and so is an edge lying along the segment.
        if (std::abs(denominator) < 1e-5f)
            continue;
        // Solves u + t * r = a + w * s in doubles. t is the position along the segment and w along
        // the edge; both ends are included, so merely touching an edge counts.
        const double rx = r.x, ry = r.y, sx = s.x, sy = s.y;
        const double qx = static_cast<double>(a.x) - u.x;
        const double qy = static_cast<double>(a.y) - u.y;
        const double d = rx * sy - ry * sx;
        const double t = (qx * sy - qy * sx) / d;
        const double w = (qx * ry - qy * rx) / d;
        if (t >= 0.0 && t <= 1.0 && w >= 0.0 && w <= 1.0)
            return true;
    }
    return false;
}

// The cost of removing corner p (neighbours a and b, beyond them prev2 and
// next2) by pushing a and b out along their normals until the line through
// them passes through p; sets the push distance. -1 when it cannot be done.
float ComputeCornerCost(OutlinePoint& point, const OutlinePoint& prevPoint, const OutlinePoint& nextPoint,
                        const Vector2f& prev2, const Vector2f& next2)
{
    const Vector2f& p = point.position;
    const Vector2f& a = prevPoint.position;
    const Vector2f& b = nextPoint.position;
    const Vector2f& na = prevPoint.normal;
    const Vector2f& nb = nextPoint.normal;
    const float dot = Dot(na, nb);
    // Refuses neighbours whose normals are at right angles or further apart, and those whose
    // normals are practically the same.
    if (dot < 0.0f || WithinUlps(dot, 0.0f, 10) || WithinUlps(dot, 1.0f, 10))
        return -1.0f;
    // With a and b pushed by s, the demand that p lies on the line through them becomes e * s * s
    // - f * s + g = 0. For a = (0, 0), p = (2, -1), b = (4, 0) and normals (-0.6, -0.8) and (0.6,
    // -0.8), e = -0.96, f = 2 and g = 4. The roots are about -3.33 and 1.25, and pushing by 1.25
    // gives (-0.75, -1) and (4.75, -1), in line with p.
    const float e = na.y * nb.x - nb.y * na.x;
    const float f = na.y * (a.x - b.x) - (a.y - b.y) * na.x + (nb.x - na.x) * (p.y - a.y) -
                    (nb.y - na.y) * (p.x - a.x);
    const float g = (a.x - b.x) * (p.y - a.y) - (a.y - b.y) * (p.x - a.x);
    float s = 0.0f;
    // Without a quadratic term the equation is linear, and dividing by e below would blow up.
    if (std::abs(e) < 1e-5f) {
        if (std::abs(f) <= 1e-5f)
            return -1.0f;
        s = g / f;
        if (s <= -1.0f)
            return -1.0f;
    } else {
        const float discriminant = f * f - 4.0f * e * g;
        if (discriminant < 0.0f)
            return -1.0f;
        const float root = std::sqrt(discriminant);
        const float r1 = (f + root) * 0.5f / e;
        const float r2 = (f - root) * 0.5f / e;
        // Of two outward pushes the shorter is taken. Otherwise the larger root is the only one
        // that can still be outward, and the test below rejects it if it is negative.
        s = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    // Written as a negation so that a NaN is refused too.
    if (!(s >= 0.0f))
        return -1.0f;
    const Vector2f a2 = Add(a, Scale(na, s));
    const Vector2f b2 = Add(b, Scale(nb, s));
    // Kept in the point because RemoveCheapestVertex makes the move later, by this distance.
    point.pushDistance = s;
    // Twice the area the polygon gains, as four triangles: p, b2, b; a2, p, a; prev2, a2, a; and
    // b2, next2, b. The dropped vertices of UpdateMarked are also costed as twice an area, so the
    // two kinds can be ranked together.
    return (b.y - p.y) * (b2.x - p.x) - (p.x - b.x) * (p.y - b2.y) + (p.x - a2.x) * (a.y - a2.y) -
           (a2.x - a.x) * (a2.y - p.y) + (a2.x - prev2.x) * (a.y - prev2.y) - (prev2.x - a.x) * (prev2.y - a2.y) +
           (b.y - b2.y) * (next2.x - b2.x) - (b2.x - b.x) * (b2.y - next2.y);
}

// ---- Conservative simplification -------------------------------------------------------

class ConservativeSimplifier {
public:
    // Holds references only and edits path.points in place, so the path must outlive the
    // simplifier.
    explicit ConservativeSimplifier(OutlinePath& path) : m_Path(path), m_Points(path.points) {}

    void Run(float detail)
    {
        // Detail is the share of points to take away: 0 aims at keeping all of them, 1 at the
        // minimum. Values outside 0 to 1 are clamped.
        const int target = static_cast<int>(static_cast<float>(m_Points.size()) * (1.0f - Clamp01(detail)));
        const size_t floor = static_cast<size_t>(std::max(5, target));
        // Every point is marked at first, so the first UpdateMarked fills in all normals, signs
        // and costs; later rounds redo only what a removal marked.
        m_Path.marked.resize(m_Points.size());
        for (size_t i = 0; i < m_Points.size(); ++i)
            m_Path.marked[i] = static_cast<int>(i);
        for (;;) {
            UpdateMarked();
            // The count is taken before the removal, so the removal that starts at the floor is
            // still made. 20 points at detail 0.5 have a floor of 10 and end with 9 unless no
            // vertex can go. Starting from more than 4 points, at least 4 remain.
            const size_t before = m_Points.size();
            if (!RemoveCheapestVertex() || before <= floor)
                break;
        }
        m_Path.marked.clear();
    }

private:
    size_t Wrap(long index) const
    {
        // The remainder of a negative number is not positive in C++, so n is added once: with 10
        // points, -2 becomes 8.
        const long n = static_cast<long>(m_Points.size());
        return static_cast<size_t>(((index % n) + n) % n);
    }
    const Vector2f& At(long index) const { return m_Points[Wrap(index)].position; }

    void UpdateMarked()
    {
        std::vector<int>& marked = m_Path.marked;
        // The same point can be marked more than once, notably in small polygons where i - 2 and i
        // + 2 meet. Sorting brings duplicates together so that each is worked out once.
        std::sort(marked.begin(), marked.end());
        marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
        for (int i : marked) {
            OutlinePoint& point = m_Points[static_cast<size_t>(i)];
            point.normal = ComputeOutlineNormal(At(i - 1), point.position, At(i + 1));
            point.sign = ComputeVertexSign(At(i - 1), point.position, At(i + 1));
        }
        // A second loop, because ComputeCornerCost reads the normals of both neighbours, and those
        // that are marked must be up to date before any cost is computed.
        for (int i : marked) {
            OutlinePoint& point = m_Points[static_cast<size_t>(i)];
            if (point.sign > 0.0f) {
                const float cost = Cross(Sub(At(i + 1), At(i - 1)), Sub(point.position, At(i - 1)));
                // A negative cost takes the point out of the choice in Cheapest until it is marked
                // again.
                point.cost = cost >= 0.0f ? cost : -1.0f;
            } else {
                point.cost = ComputeCornerCost(point, m_Points[Wrap(i - 1)], m_Points[Wrap(i + 1)], At(i - 2),
                                               At(i + 2));
            }
        }
        marked.clear();
    }

    // Returns the index of the vertex with the lowest cost plus accumulated error, the first one
    // on ties, or -1 when none may be removed. The accumulated error makes points beside earlier
    // removals dearer, which spreads the loss around the outline.
    long Cheapest() const
    {
        long best = -1;
        float bestValue = 0.0f;
        for (size_t i = 0; i < m_Points.size(); ++i) {
            const OutlinePoint& point = m_Points[i];
            if (point.cost < 0.0f)
                continue;
            const float value = point.cost + point.accumulatedError;
            if (best < 0 || value < bestValue) {
                best = static_cast<long>(i);
                bestValue = value;
            }
        }
        return best;
    }

    bool RemoveCheapestVertex()
    {
        // Every failed attempt sets one vertex's cost to -1, so the next attempt picks another,
        // and as many attempts as points are enough.
        const size_t attempts = m_Points.size();
        for (size_t attempt = 0; attempt < attempts; ++attempt) {
            const long i = Cheapest();
            if (i < 0)
                return false;
            OutlinePoint& point = m_Points[static_cast<size_t>(i)];
            if (point.sign > 0.0f) {
                if (SegmentIntersectsPath(At(i - 1), At(i + 1), m_Points)) {
                    point.cost = -1.0f;
                    continue;
                }
                // The neighbours inherit the cost of the removal, so repeated small removals at
                // one place add up.
                m_Points[Wrap(i - 1)].accumulatedError += point.cost;
                m_Points[Wrap(i + 1)].accumulatedError += point.cost;
                // The vertex after it is looked at again; the one before keeps
                // its cost until a later removal marks it.
                Mark({i + 1});
                // Marking comes before removal because Remove renumbers the marks together with
                // the points. The reference `point` must not be used after it.
                Remove(static_cast<int>(i));
                return true;
            }
            OutlinePoint& prev = m_Points[Wrap(i - 1)];
            OutlinePoint& next = m_Points[Wrap(i + 1)];
            // The pushed neighbours are worked out as copies and written back only after the three
            // new edges pass, so a rejected move leaves the polygon as it was.
            const Vector2f movedPrev = Add(prev.position, Scale(prev.normal, point.pushDistance));
            const Vector2f movedNext = Add(next.position, Scale(next.normal, point.pushDistance));
            if (SegmentIntersectsPath(At(i - 2), movedPrev, m_Points) ||
                SegmentIntersectsPath(movedPrev, movedNext, m_Points) ||
                SegmentIntersectsPath(movedNext, At(i + 2), m_Points)) {
                point.cost = -1.0f;
                continue;
            }
            prev.position = movedPrev;
            next.position = movedNext;
            prev.accumulatedError += point.cost;
            next.accumulatedError += point.cost;
            // Both neighbours moved, and a corner's cost reads points up to two places away, so
            // two vertices on each side are computed afresh.
            Mark({i - 2, i - 1, i + 1, i + 2});
            Remove(static_cast<int>(i));
            return true;
        }
        return false;
    }

    void Mark(std::initializer_list<long> indices)
    {
        for (long index : indices)
            m_Path.marked.push_back(static_cast<int>(Wrap(index)));
    }

    void Remove(int index)
    {
        // Erasing shifts the later points down by one, and the marks must follow: removing 5 turns
        // the marks 3, 5, 6 into 3, 5.
        m_Points.erase(m_Points.begin() + index);
        std::vector<int>& marked = m_Path.marked;
        marked.erase(std::remove(marked.begin(), marked.end(), index), marked.end());
        for (int& mark : marked)
            if (mark > index)
                --mark;
    }

    OutlinePath& m_Path;
    // An alias of m_Path.points, kept for shorter access; both names see the same edits.
    std::vector<OutlinePoint>& m_Points;
};

// Sutherland-Hodgman against one boundary: `axis` 0 for x, 1 for y; keeps
// the side where (coordinate - limit) * side >= 0.
void ClipAgainst(std::vector<OutlinePoint>& points, int axis, float limit, float side)
{
    if (points.empty())
        return;
    const auto coordinate = [axis](const Vector2f& p) { return axis == 0 ? p.x : p.y; };
    const auto inside = [&](const Vector2f& p) { return (coordinate(p) - limit) * side >= 0.0f; };
    const auto crossing = [&](const Vector2f& s, const Vector2f& e) {
        OutlinePoint point;
        // Called only with one end inside and the other outside, so the two coordinates differ and
        // the divisor is not 0. The clipped coordinate is set to the limit itself rather than
        // interpolated, so cut points lie exactly on the boundary.
        const float t = (limit - coordinate(s)) / (coordinate(e) - coordinate(s));
        if (axis == 0)
            point.position = Vector2f(limit, s.y + (e.y - s.y) * t);
        else
            point.position = Vector2f(s.x + (e.x - s.x) * t, limit);
        return point;
    };
    std::vector<OutlinePoint> output;
    output.reserve(points.size() + 4);
    // Each pass handles the edge that ends at point i, beginning with the closing edge from the
    // last point. For the square (0, 0), (10, 0), (10, 10), (0, 10) with x >= 4 kept, the output
    // is (4, 0), (10, 0), (10, 10), (4, 10).
    for (size_t i = 0; i < points.size(); ++i) {
        const OutlinePoint& start = points[(i + points.size() - 1) % points.size()];
        const OutlinePoint& end = points[i];
        if (inside(end.position)) {
            if (!inside(start.position))
                output.push_back(crossing(start.position, end.position));
            output.push_back(end);
        } else if (inside(start.position)) {
            output.push_back(crossing(start.position, end.position));
        }
    }
    points.swap(output);
}

// Cuts off what the outward pushes moved beyond the bounds that Build recorded, which lie within
// the image. Each call works on the result of the one before and may leave no points at all.
void ClipPathToBounds(OutlinePath& path)
{
    ClipAgainst(path.points, 0, path.minX, 1.0f);
    ClipAgainst(path.points, 0, path.maxX, -1.0f);
    ClipAgainst(path.points, 1, path.minY, 1.0f);
    ClipAgainst(path.points, 1, path.maxY, -1.0f);
}

// ---- Farthest-point refinement ----------------------------------------------------------

struct Chain {
    size_t start;  // indices into the points, end may wrap past the count
    size_t end;
    size_t farthest;
    size_t count;  // points strictly between start and end
    // Makes the priority queue hand out the chain with the most inner points first, whatever its
    // distance from the chord.
    bool operator<(const Chain& other) const { return count < other.count; }
};

// The chain's point farthest from its chord (the later one on ties); false
// when it has no point between its ends.
bool MakeChain(const std::vector<OutlinePoint>& points, size_t start, size_t end, Chain& chain)
{
    const size_t n = points.size();
    if (end <= start + 1)
        return false;
    const Vector2f& a = points[start % n].position;
    const Vector2f& b = points[end % n].position;
    // Below any real distance, so a point is chosen even when all of them lie on the chord.
    float best = -1.0f;
    size_t farthest = start + 1;
    for (size_t k = start + 1; k < end; ++k) {
        const float d = SegmentDistance(points[k % n].position, a, b);
        if (d >= best) {
            best = d;
            farthest = k;
        }
    }
    chain = Chain{start, end, farthest, end - start - 1};
    return true;
}

// Works from coarse to fine: two far apart points are kept, then the longest remaining chain is
// split at its farthest point until the budget is used up.
void RefinePath(OutlinePath& path, float detail)
{
    std::vector<OutlinePoint>& points = path.points;
    const size_t n = points.size();
    const auto farthestFrom = [&](size_t from) {
        size_t best = 0;
        float bestDistance = -1.0f;
        for (size_t k = 0; k < n; ++k) {
            const float d = Length(Sub(points[k].position, points[from].position));
            if (d >= bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        return best;
    };
    // The point farthest from point 0, and then the point farthest from that one, approximate the
    // greatest extent of the outline.
    const size_t b = farthestFrom(0);
    const size_t c = farthestFrom(b);
    std::vector<bool> kept(n, false);
    kept[b] = true;
    kept[c] = true;
    // Both searches give the same index when all points coincide; then only that one is kept.
    if (b != c) {
        std::priority_queue<Chain> heap;
        Chain chain;
        // The end is counted past n when the chain wraps, so that start stays below end. With n =
        // 10, b = 7 and c = 2 the two chains are 7 to 12 and 2 to 7.
        const size_t cAfterB = c > b ? c : c + n;
        if (MakeChain(points, b, cAfterB, chain))
            heap.push(chain);
        const size_t bAfterC = b > c ? b : b + n;
        if (MakeChain(points, c, bAfterC, chain))
            heap.push(chain);
        const int target = static_cast<int>(static_cast<float>(n) * (1.0f - Clamp01(detail)));
        // Two points are kept already, so the budget is the target less 2, and never under 2. 20
        // points at detail 0.5 give 8 iterations and at most 10 points.
        const int iterations = target < 5 ? 2 : target - 2;
        for (int iteration = 0; iteration < iterations && !heap.empty(); ++iteration) {
            const Chain top = heap.top();
            heap.pop();
            kept[top.farthest % n] = true;
            if (iteration + 1 == iterations)
                break;
            // The halves are built from the unreduced indices, which keeps their ends in order
            // even past n. A half without inner points is not queued.
            if (MakeChain(points, top.start, top.farthest, chain))
                heap.push(chain);
            if (MakeChain(points, top.farthest, top.end, chain))
                heap.push(chain);
        }
    }
    // Points are collected by index, so the outline keeps its order whatever the order in which
    // they were chosen.
    std::vector<OutlinePoint> result;
    for (size_t k = 0; k < n; ++k)
        if (kept[k])
            result.push_back(points[k]);
    points.swap(result);
}

void SimplifyOutlinePath(OutlinePath& path, int mode, float detail)
{
    // Starts from the straightened and offset points, so the result does not depend on an earlier
    // simplification of the same path.
    path.points = path.basePoints;
    if (mode == kSpriteOutlineConservative) {
        // Four points or fewer are left as they are in every mode; an outer path is still clipped
        // in this one.
        if (path.points.size() > 4)
            ConservativeSimplifier(path).Run(detail);
        if (path.type == OutlinePath::kOuter)
            ClipPathToBounds(path);
        return;
    }
    if (path.points.size() > 4)
        RefinePath(path, detail);
}

// ---- Straightening ----------------------------------------------------------------------

// Cuts the traced points into runs of steps whose directions stay within two
// neighbouring classes; returns the index of the first point of every run.
std::vector<size_t> FindRunStarts(const std::vector<Vector2f>& traced)
{
    std::vector<size_t> starts{0};
    int first = -1;
    int second = -1;
    for (size_t i = 0; i + 1 < traced.size(); ++i) {
        // Traced coordinates are whole numbers held as floats, so rounding gives the exact step.
        const int dx = static_cast<int>(std::lround(traced[i + 1].x - traced[i].x));
        const int dy = static_cast<int>(std::lround(traced[i + 1].y - traced[i].y));
        const int direction = DirectionOf(std::clamp(dx, -1, 1), std::clamp(dy, -1, 1));
        if (first < 0) {
            first = direction;
            continue;
        }
        // Directions are numbered around the circle, so 7 and 0 are neighbours; adding 7 modulo 8
        // steps back by one.
        const bool neighbour =
            direction == first || direction == (first + 1) % 8 || direction == (first + 7) % 8;
        const bool known = direction == first || direction == second;
        // A run ends at a step too far from its first direction or at a third direction. For the
        // directions 4, 4, 5, 4, 6 the last step breaks the run, and a new one starts at the point
        // where that step begins.
        if (!neighbour || (!known && second >= 0)) {
            // The breaking step belongs to neither run.
            starts.push_back(i);
            first = -1;
            second = -1;
            continue;
        }
        if (!known)
            second = direction;
    }
    return starts;
}

// Keeps, for the traced points from index s to e (e may run past the end and
// wraps), the end point and recursively the point farthest from the chord
// while it lies more than half a step off it, in order.
void SplitContourRun(const std::vector<Vector2f>& traced, size_t s, size_t e, std::vector<OutlinePoint>& out)
{
    const size_t n = traced.size();
    std::vector<std::pair<size_t, size_t>> pending{{s, e}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        const Vector2f& a = traced[from % n];
        const Vector2f& b = traced[to % n];
        const Vector2f chord = Sub(b, a);
        float best = 0.0f;
        size_t farthest = from;
        for (size_t k = from; k <= to; ++k) {
            // The two ends give 0, so a point chosen here lies strictly between them and both
            // halves are shorter, which ends the loop.
            const float cross = std::abs(Cross(chord, Sub(traced[k % n], a)));
            if (cross > best) {
                best = cross;
                farthest = k;
            }
        }
        // The cross product divided by the longer side of the chord is the offset along the other
        // axis, in pixels. For the chord (4, 1) the point (2, 1) gives 2 against a limit of 2 and
        // is dropped; for the chord (4, 2) the point (2, 2) gives 4 and splits the run.
        if (best > std::max(std::abs(chord.x), std::abs(chord.y)) * 0.5f) {
            // The later half goes on the stack first, so the earlier one is handled next and the
            // points come out in outline order.
            pending.push_back({farthest, to});
            pending.push_back({from, farthest});
        } else {
            // Only the end of a piece is written; its start is the end of the piece before, or of
            // the previous run.
            OutlinePoint point;
            point.position = b;
            out.push_back(point);
        }
    }
}

}  // namespace

// ---- OutlinePath ------------------------------------------------------------------------

void OutlinePath::Build(const std::vector<Vector2f>& traced, int width, int height, char pathType, float pathArea,
                        float offset)
{
    imageWidth = width;
    imageHeight = height;
    type = pathType;
    area = pathArea;
    points.clear();
    marked.clear();
    const size_t n = traced.size();
    // Too few points for a polygon: they are copied without straightening or offset.
    if (n < 3) {
        for (const Vector2f& p : traced) {
            OutlinePoint point;
            point.position = p;
            points.push_back(point);
        }
    } else {
        const std::vector<size_t> starts = FindRunStarts(traced);
        for (size_t r = 0; r < starts.size(); ++r) {
            const size_t s = starts[r];
            // The last run ends at the start of the first, so its end index is raised by n to stay
            // above its start.
            size_t e = starts[(r + 1) % starts.size()];
            if (e <= s)
                e += n;
            SplitContourRun(traced, s, e, points);
        }
        const size_t count = points.size();
        // All normals are taken from the unmoved points before any point is shifted; otherwise
        // each shift would bend the normal of the next point. A positive offset moves the outline
        // away from the solid area.
        std::vector<Vector2f> normals(count);
        for (size_t i = 0; i < count; ++i)
            normals[i] = ComputeOutlineNormal(points[(i + count - 1) % count].position, points[i].position,
                                              points[(i + 1) % count].position);
        for (size_t i = 0; i < count; ++i) {
            points[i].normal = normals[i];
            points[i].position = Add(points[i].position, Scale(normals[i], offset));
        }
    }
    // The bounds include the offset but not any simplification, and stay 0 for an empty path. They
    // are clamped to the image below.
    minX = minY = 0.0f;
    maxX = maxY = 0.0f;
    if (!points.empty()) {
        minX = maxX = points[0].position.x;
        minY = maxY = points[0].position.y;
        for (const OutlinePoint& point : points) {
            minX = std::min(minX, point.position.x);
            maxX = std::max(maxX, point.position.x);
            minY = std::min(minY, point.position.y);
            maxY = std::max(maxY, point.position.y);
        }
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    minX = std::clamp(minX, 0.0f, w);
    maxX = std::clamp(maxX, 0.0f, w);
    minY = std::clamp(minY, 0.0f, h);
    maxY = std::clamp(maxY, 0.0f, h);
    // The state that SimplifyOutlinePath starts from.
    basePoints = points;
}

// ---- SpriteOutlineGenerator -------------------------------------------------------------

bool SpriteOutlineGenerator::TraceNextContour(int64_t& cursor, TracedContour& contour)
{
    const int gridWidth = m_Working.GetWidth();
    // A boundary visits each vertex a few times at most; the cap only guards
    // against a walk that never comes back to its start.
    const size_t limit = static_cast<size_t>(gridWidth) * static_cast<size_t>(m_Working.GetHeight()) * 4 + 8;
    for (;;) {
        const int64_t start = m_Working.FindFirstSet(cursor);
        if (start < 0)
            return false;
        // Erasing only changes cells at or after the start of the outline.
        cursor = start;
        const int startX = static_cast<int>(start % gridWidth);
        const int startY = static_cast<int>(start / gridWidth);
        // A vertex that is set now but was clear in the untouched grid was switched on by the
        // erasing of an enclosing outline, so it belongs to a hole.
        contour.type = m_Pristine.Get(startX, startY) ? OutlinePath::kOuter : OutlinePath::kHole;
        contour.points.clear();
        contour.points.push_back(Vector2f(static_cast<float>(startX), static_cast<float>(startY)));
        double area = 0.0;
        int x = startX;
        int y = startY;
        int back = 0;  // the start's previous vertex is (x - 1, y)
        while (contour.points.size() < limit) {
            int found = -1;
            // The search turns onwards from the vertex just left and tries that one last, at step
            // 8, so a walk into a dead end comes back the way it went.
            for (int step = 1; step <= 8; ++step) {
                const int d = (back + step) % 8;
                if (m_Working.Get(x + kDirections[d][0], y + kDirections[d][1])) {
                    found = d;
                    break;
                }
            }
            // A lone vertex has nowhere to go and ends as a single point with area 0.
            if (found < 0)
                break;
            const int nx = x + kDirections[found][0];
            const int ny = y + kDirections[found][1];
            // One term of the shoelace sum. It is added before the test for the start, so the
            // closing step counts too.
            area += (static_cast<double>(x) * ny - static_cast<double>(y) * nx) * 0.5;
            // Opposite directions are 4 apart in kDirections, so this points back to the vertex
            // the walk came from.
            back = (found + 4) % 8;
            x = nx;
            y = ny;
            if (x == startX && y == startY)
                break;
            contour.points.push_back(Vector2f(static_cast<float>(x), static_cast<float>(y)));
        }
        // Done before the size test, since a small outline left in place would be found again from
        // the same cursor. It also comes before the reversal, because EraseContour relies on the
        // order of the walk.
        EraseContour(contour.points);
        // A single pixel encloses 1 and is dropped; a 2 x 2 block encloses 4 and stays.
        if (std::abs(area) < 4.0)
            continue;
        // Outer outlines end with positive area and holes with negative, which the normals and the
        // nonzero winding rule in Triangulate build on.
        if ((contour.type == OutlinePath::kOuter) == (area < 0.0))
            std::reverse(contour.points.begin(), contour.points.end());
        contour.area = static_cast<float>(std::abs(area));
        return true;
    }
}

// Flips everything inside the outline and clears the outline itself. Solid interior vertices
// vanish while the clear ones of a hole become set, so the hole is traced next like a solid area;
// erasing the hole in turn brings back any island within it.
void SpriteOutlineGenerator::EraseContour(const std::vector<Vector2f>& points)
{
    const size_t n = points.size();
    if (n == 0)
        return;
    const auto xOf = [&](size_t i) { return static_cast<int>(points[i].x); };
    const auto yOf = [&](size_t i) { return static_cast<int>(points[i].y); };
    // Every row is flipped between the outline and the column of its first point. Where the
    // outline passes a row twice, the parts outside it are flipped twice and cancel out.
    const int x0 = xOf(0);
    int enteredFrom = yOf(n - 1);
    for (size_t i = 0; i < n;) {
        const int row = yOf(i);
        int runX = xOf(i);
        size_t j = i + 1;
        for (; j < n && yOf(j) == row; ++j) {
            const int x = xOf(j);
            // Of several neighbouring points on one row a single column counts: the rightmost when
            // coming from a smaller row, the leftmost when coming from a greater one.
            if ((enteredFrom < row && x > runX) || (enteredFrom > row && x < runX))
                runX = x;
        }
        const int from = std::min(runX, x0);
        const int to = std::max(runX, x0);
        m_Working.ToggleRange(from, to, row);
        // An outline that turns back to the row it came from does not cross
        // this row here.
        if (j < n && yOf(j) == enteredFrom)
            m_Working.ToggleRange(from, to, row);
        enteredFrom = row;
        i = j;
    }
    // The flips may have set or cleared outline points, so they are cleared outright at the end.
    // On a 3 x 3 block of vertices the flips clear the middle one and this loop the eight around
    // it.
    for (const Vector2f& p : points)
        m_Working.Clear(static_cast<int>(p.x), static_cast<int>(p.y));
}

void SpriteOutlineGenerator::Generate(const uint8_t* rgba, int width, int height, uint8_t alphaTolerance,
                                      uint32_t flags, uint32_t extrude, int simplificationMode, float detail,
                                      float offset)
{
    // Results of an earlier call go first, so unusable input leaves no paths behind.
    m_Paths.clear();
    m_Pristine = OutlineMask();
    m_Working = OutlineMask();
    if (rgba == nullptr || width <= 0 || height <= 0)
        return;
    m_Pristine = BuildOutlineMask(BuildSolidMask(rgba, width, height, alphaTolerance, extrude));
    m_Working = m_Pristine;

    const bool keepHoles = (flags & 1u) != 0;
    // A negative detail asks for a value derived from the image, which also drops holes smaller
    // than a quarter of the image area.
    const bool automatic = detail < 0.0f;
    const float smallHole = static_cast<float>(width) * static_cast<float>(height) * 0.25f;
    double totalArea = 0.0;
    int64_t cursor = 0;
    TracedContour contour;
    while (TraceNextContour(cursor, contour)) {
        const bool hole = contour.type == OutlinePath::kHole;
        // A skipped hole has already been erased from the working grid, so islands inside it are
        // still found.
        if (hole && (!keepHoles || (automatic && contour.area < smallHole)))
            continue;
        totalArea += hole ? -contour.area : contour.area;
        OutlinePath& path = m_Paths.emplace_back();
        path.Build(contour.points, width, height, contour.type, contour.area, offset);
    }

    if (automatic && !m_Paths.empty()) {
        // An outer path counts its points less 2, the number of triangles a simple polygon of that
        // size splits into, and a hole counts 2. More area per share lowers the detail, and so
        // keeps more points: an area of 10000 over a share of 10 gives about 0.59.
        double vertexShare = 0.0;
        for (const OutlinePath& path : m_Paths)
            vertexShare += path.type == OutlinePath::kHole ? 2.0 : static_cast<double>(path.points.size()) - 2.0;
        // Paths too small to share anything keep every vertex.
        detail = vertexShare > 0.0
                     ? Clamp01(static_cast<float>(1.0 - 0.00040690103 * totalArea / vertexShare))
                     : 0.0f;
    }
    for (OutlinePath& path : m_Paths)
        SimplifyOutlinePath(path, simplificationMode, detail);
    // Halves round up, so 2.5 becomes 3 and -2.5 becomes -2. The recorded bounds and basePoints
    // keep their unrounded values.
    for (OutlinePath& path : m_Paths)
        for (OutlinePoint& point : path.points)
            point.position = Vector2f(std::floor(point.position.x + 0.5f), std::floor(point.position.y + 0.5f));
}

OutlinePath SpriteOutlineGenerator::GetPath(int index) const
{
    if (index < 0 || index >= GetPathCount())
        return OutlinePath();
    // Works on a copy, since rounding can leave points in line or on top of each other; the stored
    // path keeps them.
    OutlinePath path = m_Paths[static_cast<size_t>(index)];
    RemoveCollinearPoints(path.points);
    return path;
}

bool SpriteOutlineGenerator::GetBounds(Rectf& bounds) const
{
    // `bounds` is left untouched when there are no paths.
    if (m_Paths.empty())
        return false;
    float minX = m_Paths[0].minX, minY = m_Paths[0].minY, maxX = m_Paths[0].maxX, maxY = m_Paths[0].maxY;
    for (const OutlinePath& path : m_Paths) {
        minX = std::min(minX, path.minX);
        minY = std::min(minY, path.minY);
        maxX = std::max(maxX, path.maxX);
        maxY = std::max(maxY, path.maxY);
    }
    bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

void SpriteOutlineGenerator::Triangulate(std::vector<Vector2f>& vertices, std::vector<uint32_t>& indices) const
{
    // Without paths the caller's vectors keep their old contents; past this point they are
    // replaced, even if the tessellation fails.
    if (m_Paths.empty())
        return;
    vertices.clear();
    indices.clear();
    Tessellator* tess = tessNewTess();
    for (const OutlinePath& original : m_Paths) {
        // The tessellator reads two floats at every sizeof(OutlinePoint) bytes, so the position
        // has to stay the first member of OutlinePoint.
        std::vector<OutlinePoint> points = original.points;
        RemoveCollinearPoints(points);
        if (!points.empty())
            tessAddContour(tess, 2, points.data(), static_cast<int>(sizeof(OutlinePoint)),
                           static_cast<int>(points.size()));
    }
    // Holes run against outer outlines, so the winding number inside a hole sums to 0 and it stays
    // empty.
    if (tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr) != 0) {
        const TessIndex* elements = tessGetElements(tess);
        const float* xy = tessGetVertices(tess);
        const int count = tessGetElementCount(tess);
        for (int e = 0; e < count * 3; ++e) {
            const TessIndex corner = elements[e];
            if (corner == TESS_UNDEF)
                continue;
            const Vector2f p(xy[corner * 2], xy[corner * 2 + 1]);
            uint32_t found = static_cast<uint32_t>(vertices.size());
            // Corners within 1e-5 of a vertex already stored share its index. The linear search
            // makes the cost grow with corners times vertices.
            for (size_t v = 0; v < vertices.size(); ++v)
                if (std::abs(vertices[v].x - p.x) <= 1e-5f && std::abs(vertices[v].y - p.y) <= 1e-5f) {
                    found = static_cast<uint32_t>(v);
                    break;
                }
            if (found == vertices.size())
                vertices.push_back(p);
            indices.push_back(found);
        }
    }
    // Rounded only after the merging, so two vertices that round to the same pixel remain separate
    // entries.
    for (Vector2f& v : vertices)
        v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    tessDeleteTess(tess);
}

void RemoveCollinearPoints(std::vector<OutlinePoint>& points)
{
    constexpr float kTolerance = 1e-4f;
    const auto onSegment = [&](size_t p, size_t a, size_t b) {
        return SegmentDistance(points[p].position, points[a].position, points[b].position) <= kTolerance;
    };
    // q stays put while points after it are removed, so the next one is tested against the longer
    // segment. From (0, 0), (1, 0), (2, 0), (2, 2) only (1, 0) goes. Repeated points have distance
    // 0 and go as well.
    for (size_t q = 0; q + 2 < points.size(); ++q)
        while (q + 2 < points.size() && onSegment(q + 1, q, q + 2))
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(q + 1));
    // The loop never tests the first and last points, whose segments wrap around. The last is
    // tested after the first, against whichever point is then in front, and at least two points
    // are left.
    if (points.size() >= 3 && onSegment(0, points.size() - 1, 1))
        points.erase(points.begin());
    if (points.size() >= 3 && onSegment(points.size() - 1, points.size() - 2, 0))
        points.pop_back();
}
