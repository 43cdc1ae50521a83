/*
 * Builds the index strips that let a terrain patch meet coarser neighbours without cracks. For a
 * mask, the stitched edges, the four corners and the remaining regular grid are appended to one
 * triangle list, which is then converted to a strip of 16-bit indices. The three parts divide the
 * patch between them by the same mask bits, so a change to the area of one has to be matched in
 * the others. Results stay in a shared table of slots, filled on demand and released by the
 * cleanup callback.
 */
#include "Runtime/terrain/PatchIndexStrips.h"

#include <vector>

#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/geometry/mesh/TriangleStrips.h"

namespace {

constexpr int kMaskCount = 16;

struct StripSlot {
    bool built = false;
    unsigned count = 0;
    uint16_t* indices = nullptr;
};

// Null before initialization and again after cleanup. Cleanup frees the index arrays too, so
// pointers handed out earlier end with it.
StripSlot* s_Slots = nullptr;

int V(int i, int j) { return kPatchVerticesPerSide * i + j; }

// Appends triangles to a list of fixed capacity.
class TriangleSink {
public:
    explicit TriangleSink(int* list) : m_List(list) {}
    // Swapping the first two vertices reverses the winding, which mirrored corners need to face
    // the same way as the grid. No capacity is checked here: the list must hold all that is added,
    // at most 1536 indices for a patch (mask 15, 256 quads of 6).
    void Add(int a, int b, int c, bool swapped = false)
    {
        m_List[m_Count++] = swapped ? b : a;
        m_List[m_Count++] = swapped ? a : b;
        m_List[m_Count++] = c;
    }
    unsigned Count() const { return m_Count; }

private:
    int* m_List;
    unsigned m_Count = 0;
};

bool Full(int mask, int bit) { return (mask & bit) != 0; }

// A vertex of a stitched edge segment: V(i + di * d, j + dj * d) for the segment's d.
struct SegmentVertex {
    int i, di, j, dj;
};

// The three triangles of one segment of each edge, in bit order 0, 1, 2, 3.
constexpr int kEdgeBits[4] = {1, 2, 4, 8};
// Within a segment the border is touched only at its even ends, while the inner row keeps all
// three vertices. For bit 1 and d = 0 the triangles are V(1,2) V(0,2) V(1,3), then V(0,2) V(0,4)
// V(1,3), then V(0,4) V(1,4) V(1,3); V(0,3) is left out.
constexpr SegmentVertex kSegments[4][9] = {
    {{1, 0, 2, 1}, {0, 0, 2, 1}, {1, 0, 3, 1}, {0, 0, 2, 1}, {0, 0, 4, 1}, {1, 0, 3, 1},
     {0, 0, 4, 1}, {1, 0, 4, 1}, {1, 0, 3, 1}},
    {{15, 0, 2, 1}, {15, 0, 3, 1}, {16, 0, 2, 1}, {16, 0, 2, 1}, {15, 0, 3, 1}, {16, 0, 4, 1},
     {16, 0, 4, 1}, {15, 0, 3, 1}, {15, 0, 4, 1}},
    {{2, 1, 16, 0}, {3, 1, 15, 0}, {2, 1, 15, 0}, {3, 1, 15, 0}, {2, 1, 16, 0}, {4, 1, 16, 0},
     {4, 1, 16, 0}, {4, 1, 15, 0}, {3, 1, 15, 0}},
    {{2, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 0, 0}, {2, 1, 0, 0},
     {4, 1, 0, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}},
};

// Quads 2..13 along each stitched edge: six segments of two quads, three
// triangles each.
void AddStitchedEdges(int mask, TriangleSink& sink)
{
    for (int edge = 0; edge < 4; ++edge) {
        if (Full(mask, kEdgeBits[edge]))
            continue;
        for (int d = 0; d < 12; d += 2) {
            int corners[9];
            for (int k = 0; k < 9; ++k) {
                const SegmentVertex& v = kSegments[edge][k];
                corners[k] = V(v.i + v.di * d, v.j + v.dj * d);
            }
            for (int t = 0; t < 9; t += 3)
                sink.Add(corners[t], corners[t + 1], corners[t + 2]);
        }
    }
}

// The three i values (ro, rm, ri) and j values (co, cm, ci) run from the patch border inward, so
// one set of triangles serves all four corners. Corners mirrored along a single axis set swapped.
struct Corner {
    int iEdge, jEdge;
    int ro, rm, ri;
    int co, cm, ci;
    bool swapped;
};

constexpr Corner kCorners[4] = {
    {1, 4, 0, 1, 2, 16, 15, 14, true},
    {2, 4, 16, 15, 14, 16, 15, 14, false},
    {1, 8, 0, 1, 2, 0, 1, 2, false},
    {2, 8, 16, 15, 14, 0, 1, 2, true},
};

// Covers what the grid leaves of the corner's 2 x 2 quads: nothing with both edges whole, two
// quads along the stitched edge with one whole, three quads with none. The odd border vertex on a
// stitched edge is skipped.
void AddCorner(int mask, const Corner& c, TriangleSink& sink)
{
    const bool iFull = Full(mask, c.iEdge), jFull = Full(mask, c.jEdge);
    if (iFull && jFull)
        return;
    const int centre = V(c.rm, c.cm);
    const bool s = c.swapped;
    if (iFull) {
        sink.Add(centre, V(c.ro, c.co), V(c.ro, c.cm), s);
        sink.Add(V(c.ri, c.co), centre, V(c.ri, c.cm), s);
        sink.Add(centre, V(c.ri, c.co), V(c.ro, c.co), s);
    } else if (jFull) {
        sink.Add(V(c.rm, c.ci), centre, V(c.ro, c.ci), s);
        sink.Add(centre, V(c.ro, c.co), V(c.ro, c.ci), s);
        sink.Add(V(c.ro, c.co), centre, V(c.rm, c.co), s);
    } else {
        sink.Add(centre, V(c.ro, c.ci), V(c.rm, c.ci), s);
        sink.Add(V(c.ri, c.co), centre, V(c.ri, c.cm), s);
        sink.Add(centre, V(c.ro, c.co), V(c.ro, c.ci), s);
        sink.Add(centre, V(c.ri, c.co), V(c.ro, c.co), s);
    }
}

// Leaves out the row of quads beside each stitched edge, which the segments and corners fill: mask
// 15 gives 16 x 16 quads, mask 0 gives 14 x 14.
void AddGrid(int mask, TriangleSink& sink)
{
    const int i0 = Full(mask, 1) ? 0 : 1, i1 = Full(mask, 2) ? 16 : 15;
    const int j0 = Full(mask, 8) ? 0 : 1, j1 = Full(mask, 4) ? 16 : 15;
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            sink.Add(V(i, j), V(i, j + 1), V(i + 1, j + 1));
            sink.Add(V(i, j), V(i + 1, j + 1), V(i + 1, j));
        }
}

void BuildSlot(unsigned mask, StripSlot& slot)
{
    unsigned listCount = 0;
    int* list = BuildPatchTriangleList(int(mask), listCount);
    const std::vector<uint32_t> triangles(list, list + listCount);
    delete[] list;
    std::vector<uint32_t> strip;
    // Set before the conversion, so a mask whose strip fails is not tried again on each request.
    slot.built = true;
    if (!TriangleStrips::FromTriangleList(triangles.data(), triangles.size(), strip))
        return;  // an empty strip: patches with this mask draw nothing
    slot.indices = new uint16_t[strip.size()];
    // Narrowing loses nothing: the largest vertex number is V(16, 16) = 288.
    for (size_t k = 0; k < strip.size(); ++k)
        slot.indices[k] = static_cast<uint16_t>(strip[k]);
    slot.count = static_cast<unsigned>(strip.size());
}

// Registration happens during static initialization, as a side effect of the comma expression.
[[maybe_unused]] const bool s_Registered =
    (AddRuntimeInitCleanupCallbacks(InitializePatchIndexStrips, CleanupPatchIndexStrips, 0), true);

}  // namespace

int* BuildPatchTriangleList(int edgeMask, unsigned& count)
{
    int* list = new int[kPatchTriangleListCapacity];
    TriangleSink sink(list);
    AddStitchedEdges(edgeMask, sink);
    for (const Corner& corner : kCorners)
        AddCorner(edgeMask, corner, sink);
    AddGrid(edgeMask, sink);
    count = sink.Count();
    return list;
}

const uint16_t* GetPatchIndexStrip(unsigned edgeMask, unsigned& count)
{
    // Covers a request that comes before the init callback or after cleanup.
    if (s_Slots == nullptr)
        InitializePatchIndexStrips();
    StripSlot& slot = s_Slots[edgeMask % kMaskCount];
    if (!slot.built)
        BuildSlot(edgeMask % kMaskCount, slot);
    count = slot.count;
    return slot.indices;
}

void InitializePatchIndexStrips()
{
    if (s_Slots == nullptr)
        s_Slots = new StripSlot[kMaskCount];
}

void CleanupPatchIndexStrips()
{
    if (s_Slots == nullptr)
        return;
    for (int mask = 0; mask < kMaskCount; ++mask)
        delete[] s_Slots[mask].indices;
    delete[] s_Slots;
    s_Slots = nullptr;
}
