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

StripSlot* s_Slots = nullptr;

int V(int i, int j) { return kPatchVerticesPerSide * i + j; }

// Appends triangles to a list of fixed capacity.
class TriangleSink {
public:
    explicit TriangleSink(int* list) : m_List(list) {}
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

// Quads 2..13 along each stitched edge: three triangles per pair of quads.
void AddStitchedEdges(int mask, TriangleSink& sink)
{
    for (int k = 0; k < 6; ++k) {
        const int d = 2 * k;
        if (!Full(mask, 1)) {
            sink.Add(V(1, 2 + d), V(0, 2 + d), V(1, 3 + d));
            sink.Add(V(0, 2 + d), V(0, 4 + d), V(1, 3 + d));
            sink.Add(V(0, 4 + d), V(1, 4 + d), V(1, 3 + d));
        }
    }
    for (int k = 0; k < 6; ++k) {
        const int d = 2 * k;
        if (!Full(mask, 2)) {
            sink.Add(V(15, 2 + d), V(15, 3 + d), V(16, 2 + d));
            sink.Add(V(16, 2 + d), V(15, 3 + d), V(16, 4 + d));
            sink.Add(V(16, 4 + d), V(15, 3 + d), V(15, 4 + d));
        }
    }
    for (int k = 0; k < 6; ++k) {
        const int d = 2 * k;
        if (!Full(mask, 4)) {
            sink.Add(V(2 + d, 16), V(3 + d, 15), V(2 + d, 15));
            sink.Add(V(3 + d, 15), V(2 + d, 16), V(4 + d, 16));
            sink.Add(V(4 + d, 16), V(4 + d, 15), V(3 + d, 15));
        }
    }
    for (int k = 0; k < 6; ++k) {
        const int d = 2 * k;
        if (!Full(mask, 8)) {
            sink.Add(V(2 + d, 0), V(2 + d, 1), V(3 + d, 1));
            sink.Add(V(3 + d, 1), V(4 + d, 0), V(2 + d, 0));
            sink.Add(V(4 + d, 0), V(3 + d, 1), V(4 + d, 1));
        }
    }
}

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
    slot.built = true;
    if (!TriangleStrips::FromTriangleList(triangles.data(), triangles.size(), strip))
        return;  // an empty strip: patches with this mask draw nothing
    slot.indices = new uint16_t[strip.size()];
    for (size_t k = 0; k < strip.size(); ++k)
        slot.indices[k] = static_cast<uint16_t>(strip[k]);
    slot.count = static_cast<unsigned>(strip.size());
}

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
