#include "Runtime/canvas/CanvasBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorSpace.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/OrvanePropertySheet.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/SubShader.h"
#include "Runtime/textures/Texture.h"

namespace {

constexpr int32_t kMeshAwakeMode = 4;
constexpr uint32_t kBatchHideFlags = 13;
constexpr int kColorSpaceLinear = 1;

// A rect as its edges, the form the overlap tests read.
struct Edges {
    float x0, y0, x1, y1;
};

Edges EdgesOf(const Rectf& r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Touching edges overlap: only a rect strictly beside the other does not.
bool Overlap(const Edges& a, const Edges& b)
{
    // Without short cuts: most tests fail, on an edge that changes from test to test.
    return !(a.x1 < b.x0) & !(b.x1 < a.x0) & !(a.y1 < b.y0) & !(b.y1 < a.y0);
}

bool IsDrawn(const CanvasElement& e)
{
    return (e.vertexCount != 0 && e.material != 0) || e.isNestedCanvas;
}

// The batch order of an element as two words compared in turn: depth and
// material, then texture and order index (each signed value offset into
// the unsigned range); the element index rides along.
struct SortKey {
    uint64_t high;
    uint64_t low;
    int element;
};

uint64_t Pack(int a, int b)
{
    return uint64_t(uint32_t(a) ^ 0x80000000u) << 32 | uint64_t(uint32_t(b) ^ 0x80000000u);
}

SortKey KeyOf(const CanvasElement& e, int depth, int element)
{
    return {Pack(depth, e.material), Pack(e.texture, e.orderIndex), element};
}

// Consecutive sorted elements drawn in one sub-mesh.
struct Run {
    int vertexTotal = 0;
    int first = 0;
    int count = 0;
    bool drawable = true;
};

// Vertex colour bytes in linear space, as fractions of one.
const float* LinearByteTable()
{
    static const auto table = [] {
        std::vector<float> values(256);
        for (int i = 0; i < 256; ++i)
            values[i] = GammaToLinearSpace(float(i) / 255.0f);
        return values;
    }();
    return table.data();
}

uint8_t ToByte(float value)
{
    value = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Where the batched vertices go in the mesh's block.
struct VertexTarget {
    uint8_t* channel[kChannelCount];
    uint32_t stride[kChannelCount];

    // The block holds whole UIVertex records, channel after channel.
    bool records = false;

    explicit VertexTarget(const VertexData& data)
    {
        for (int c = 0; c < kChannelCount; ++c) {
            channel[c] = data.ChannelPointer(c);
            stride[c] = data.ChannelStride(c);
        }
        static constexpr size_t kOffsets[kChannelCount] = {
            offsetof(UIVertex, position), offsetof(UIVertex, normal), offsetof(UIVertex, color),
            offsetof(UIVertex, uv0),      offsetof(UIVertex, uv1),    offsetof(UIVertex, tangent)};
        records = channel[0] != nullptr;
        for (int c = 0; c < kChannelCount; ++c)
            records = records && channel[c] == channel[0] + kOffsets[c] && stride[c] == sizeof(UIVertex);
    }
    template <class T>
    T& At(int c, uint32_t vertex) const
    {
        return *reinterpret_cast<T*>(channel[c] + size_t(vertex) * stride[c]);
    }
};

// Four lanes of the compiler's vector types (one register on every target).
using Float4 = float __attribute__((vector_size(16)));

// The lower of two corners lane by lane, the earlier on ties, never a NaN
// over a number: the same as folding the points one by one into a running
// minimum, in any grouping that keeps them in order.
Float4 Lower(Float4 earlier, Float4 later)
{
    return ((later < earlier) | (earlier != earlier)) ? later : earlier;
}

Float4 Higher(Float4 earlier, Float4 later)
{
    return ((later > earlier) | (earlier != earlier)) ? later : earlier;
}

// Vertex records copied as they are, their positions moved by t; the
// bounds grow by the moved positions, four at a time.
void WriteMovedRecords(const UIVertex* in, int count, const Vector3f& t, UIVertex* out, Float4& low, Float4& high)
{
    const Float4 move = {t.x, t.y, t.z, 0.0f};
    const auto place = [&](int i) {
        const Vector3f& v = in[i].position;
        const Float4 p = Float4{v.x, v.y, v.z, 0.0f} + move;
        std::memcpy(&out[i], &in[i], sizeof(UIVertex));
        out[i].position = Vector3f(p[0], p[1], p[2]);
        return p;
    };
    Float4 lo = low, hi = high;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Float4 p0 = place(i), p1 = place(i + 1), p2 = place(i + 2), p3 = place(i + 3);
        lo = Lower(lo, Lower(Lower(p0, p1), Lower(p2, p3)));
        hi = Higher(hi, Higher(Higher(p0, p1), Higher(p2, p3)));
    }
    for (; i < count; ++i) {
        const Float4 p = place(i);
        lo = Lower(lo, p);
        hi = Higher(hi, p);
    }
    low = lo;
    high = hi;
}

// The element's vertices, transformed into canvas space and tinted, from
// `first` on; grows the run's bounds.
void WriteElement(const CanvasElement& e, float alphaFactor, bool linear, const VertexTarget& out, uint32_t first,
                  Float4& low, Float4& high)
{
    const float alpha = e.color.a * alphaFactor * e.alpha;
    const Matrix4x4f& m = e.matrix;
    const bool plainBasis = m[0] == 1.0f && m[1] == 0.0f && m[2] == 0.0f && m[4] == 0.0f && m[5] == 1.0f &&
                            m[6] == 0.0f && m[8] == 0.0f && m[9] == 0.0f && m[10] == 1.0f;
    const bool plainColor = !linear && e.color.r == 1.0f && e.color.g == 1.0f && e.color.b == 1.0f && alpha == 1.0f;
    if (out.records && plainBasis && plainColor) {
        WriteMovedRecords(e.vertices, e.vertexCount, m.GetPosition(),
                          reinterpret_cast<UIVertex*>(out.channel[0]) + first, low, high);
        return;
    }

    ColorRGBA base = e.color;
    if (linear) {
        base.r = GammaToLinearSpace(base.r);
        base.g = GammaToLinearSpace(base.g);
        base.b = GammaToLinearSpace(base.b);
    }
    base.a = alpha;
    const float scale[4] = {base.r / 255.0f, base.g / 255.0f, base.b / 255.0f, base.a / 255.0f};
    const float* linearBytes = LinearByteTable();
    const float length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const float inverse = length > 1e-6f ? 1.0f / length : 1.0f;
    float r[9];  // the upper 3 x 3, divided by the first column's length
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            r[3 * column + row] = m.Get(row, column) * inverse;

    for (int i = 0; i < e.vertexCount; ++i) {
        const UIVertex& v = e.vertices[i];
        const uint32_t index = first + uint32_t(i);
        const Vector3f p = m.MultiplyPoint3(v.position);
        out.At<Vector3f>(kChannelVertex, index) = p;
        low = Lower(low, Float4{p.x, p.y, p.z, 0.0f});
        high = Higher(high, Float4{p.x, p.y, p.z, 0.0f});
        const Vector3f& n = v.normal;
        out.At<Vector3f>(kChannelNormal, index) = Vector3f(r[0] * n.x + r[3] * n.y + r[6] * n.z,
                                                           r[1] * n.x + r[4] * n.y + r[7] * n.z,
                                                           r[2] * n.x + r[5] * n.y + r[8] * n.z);
        const Vector4f& t = v.tangent;
        Vector4f& tangent = out.At<Vector4f>(kChannelTangent, index);
        tangent.x = r[0] * t.x + r[3] * t.y + r[6] * t.z;
        tangent.y = r[1] * t.x + r[4] * t.y + r[7] * t.z;
        tangent.z = r[2] * t.x + r[5] * t.y + r[8] * t.z;
        tangent.w = t.w;
        out.At<Vector2f>(kChannelUV, index) = v.uv0;
        out.At<Vector2f>(kChannelUV2, index) = v.uv1;
        const uint32_t c = v.color.rgba;
        float channels[4] = {float(c & 0xFF), float((c >> 8) & 0xFF), float((c >> 16) & 0xFF), float(c >> 24)};
        if (linear)
            for (int k = 0; k < 3; ++k)
                channels[k] = linearBytes[int(channels[k])] * 255.0f;
        out.At<ColorRGBA32>(kChannelColor, index) = ColorRGBA32(
            ToByte(channels[0] * scale[0]), ToByte(channels[1] * scale[1]), ToByte(channels[2] * scale[2]),
            ToByte(channels[3] * scale[3]));
    }
}

// Two triangles a quad, v, v+1, v+2 and v+2, v+3, v, for the quads from
// vertex `first` on.
void WriteQuadIndices(uint16_t* out, uint32_t first, uint32_t quads)
{
    for (uint32_t q = 0; q < quads; ++q, out += 6) {
        const auto v = static_cast<uint16_t>(first + 4 * q);
        out[0] = v, out[1] = uint16_t(v + 1), out[2] = uint16_t(v + 2);
        out[3] = uint16_t(v + 2), out[4] = uint16_t(v + 3), out[5] = v;
    }
}

AABB BoxOf(const Vector3f& low, const Vector3f& high)
{
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

Mesh* NewBatchMesh()
{
    Mesh* mesh = CreateMeshObject(kMeshAwakeMode, MemoryLabel::BatchedGeometry);
    if (mesh != nullptr) {
        mesh->SetHideFlags(kBatchHideFlags);
        mesh->SetName("BatchedMesh");
    }
    return mesh;
}

Texture* LiveTexture(int id)
{
    Object* object = id != 0 ? Object::FindInstanceID(id) : nullptr;
    return dynamic_cast<Texture*>(object);
}

}  // namespace

// The steps of one rebuild that fill a batch.
class CanvasBatchBuilder {
public:
    CanvasBatchBuilder(const CanvasElement* const* sorted, float canvasAlpha)
        : m_Sorted(sorted), m_AlphaFactor(float(int(canvasAlpha * 255.0f + 0.5f) & 255) / 255.0f),
          m_Linear(GetActiveColorSpace() == kColorSpaceLinear)
    {
    }

    void Build(CanvasBatch& batch, const Run* runs, int runCount) const
    {
        long long sum = 0;
        for (int k = 0; k < runCount; ++k)
            sum += runs[k].vertexTotal;
        if (sum > CanvasBatch::kMaxVertices) {
            char message[128];
            std::snprintf(message, sizeof message,
                          "Canvas element contains more than %d vertices. This is not supported",
                          CanvasBatch::kMaxVertices);
            ErrorString(message);
        } else if (batch.m_Mesh != nullptr) {
            FillMesh(*batch.m_Mesh, runs, runCount, static_cast<uint32_t>(sum));
        }
        batch.m_Runs.resize(size_t(runCount));
        for (int k = 0; k < runCount; ++k)
            DescribeRun(batch.m_Runs[size_t(k)], runs[k]);
    }

private:
    void FillMesh(Mesh& mesh, const Run* runs, int runCount, uint32_t sum) const
    {
        mesh.ResizeVertices(sum, kAllChannelsMask, mesh.StreamLayout(), mesh.ChannelFormats());
        const VertexTarget out(mesh.GetVertexData());
        std::vector<SubMesh>& subMeshes = mesh.GetSubMeshes();
        subMeshes.assign(size_t(runCount), SubMesh());
        uint32_t indexTotal = 0;
        for (int k = 0; k < runCount; ++k)
            indexTotal += uint32_t(runs[k].vertexTotal / 4) * 6;
        LabeledArray<uint8_t>& indexBytes = mesh.GetIndexBuffer();
        indexBytes.resize(size_t(indexTotal) * 2);
        auto* indices = reinterpret_cast<uint16_t*>(indexBytes.data());

        const Vector3f kInf(INFINITY, INFINITY, INFINITY);
        Vector3f meshLow = kInf, meshHigh = -kInf;
        uint32_t vertex = 0, index = 0;
        for (int k = 0; k < runCount; ++k) {
            const Run& run = runs[k];
            // The run's bounds, x, y and z in the first three lanes.
            Float4 low = Float4{} + INFINITY, high = Float4{} - INFINITY;
            const uint32_t first = vertex;
            for (int j = 0; j < run.count; ++j) {
                const CanvasElement& e = *m_Sorted[run.first + j];
                if (e.vertices == nullptr || e.vertexCount <= 0)
                    continue;
                WriteElement(e, m_AlphaFactor, m_Linear, out, vertex, low, high);
                vertex += uint32_t(e.vertexCount);
            }
            // Only the run's complete quads get indices, so a run whose
            // vertex count is not a multiple of 4 stays inside its own range.
            SubMesh& sub = subMeshes[size_t(k)];
            const uint32_t quads = uint32_t(run.vertexTotal) / 4;
            sub.firstByte = index * 2;
            sub.indexCount = quads * 6;
            sub.topology = kPrimitiveTriangles;
            sub.firstVertex = quads != 0 ? first : 0;
            sub.vertexCount = quads * 4;
            WriteQuadIndices(indices + index, first, quads);
            index += quads * 6;
            sub.localAABB = run.vertexTotal > 0 && low[0] <= high[0]
                                ? BoxOf(Vector3f(low[0], low[1], low[2]), Vector3f(high[0], high[1], high[2]))
                                : AABB();
            const Vector3f subLow = sub.localAABB.m_Center - sub.localAABB.m_Extent;
            const Vector3f subHigh = sub.localAABB.m_Center + sub.localAABB.m_Extent;
            meshLow = Vector3f(std::min(meshLow.x, subLow.x), std::min(meshLow.y, subLow.y),
                               std::min(meshLow.z, subLow.z));
            meshHigh = Vector3f(std::max(meshHigh.x, subHigh.x), std::max(meshHigh.y, subHigh.y),
                                std::max(meshHigh.z, subHigh.z));
        }
        mesh.SetBounds(runCount > 0 ? BoxOf(meshLow, meshHigh) : AABB());
        mesh.MarkDirty(kAllChannelsMask, true);
    }

    void DescribeRun(CanvasBatch::Run& out, const Run& run) const
    {
        const CanvasElement& first = *m_Sorted[run.first];
        out.material = run.drawable ? first.material : 0;
        out.nestedCanvas = !run.drawable;
        out.properties.reset();
        if (Texture* texture = LiveTexture(first.texture)) {
            static const int32_t mainTex = ShaderPropertyID::FromName("_MainTex");
            out.properties = std::make_unique<PropertyBlock>();
            out.properties->AddTexture(mainTex, texture->GetDimension(), texture->GetTextureID());
        }
    }

    const CanvasElement* const* m_Sorted;
    float m_AlphaFactor;
    bool m_Linear;
};

// ---- CanvasBatch ----

CanvasBatch::CanvasBatch(CanvasBatch&& other) noexcept : m_Mesh(other.m_Mesh), m_Runs(std::move(other.m_Runs))
{
    other.m_Mesh = nullptr;
}

void CanvasBatch::Clear()
{
    if (m_Mesh != nullptr) {
        DestroyObjectAndFree(m_Mesh);
        m_Mesh = nullptr;
    }
    m_Runs.clear();
}

bool CanvasBatch::HasSubMesh(int run) const
{
    return m_Mesh != nullptr && run >= 0 && run < static_cast<int>(m_Mesh->SubMeshCount()) &&
           m_Mesh->GetSubMesh(uint32_t(run)).indexCount != 0;
}

AABB CanvasBatch::GetMeshBounds() const
{
    return m_Mesh != nullptr ? m_Mesh->GetBounds() : AABB();
}

void CanvasBatch::DrawRun(int run) const
{
    if (run < 0 || run >= GetRunCount() || !HasSubMesh(run))
        return;
    Object* object = Object::FindInstanceID(m_Runs[size_t(run)].material);
    auto* material = dynamic_cast<Material*>(object);
    Shader* shader = material != nullptr ? material->ShaderOrDefault() : nullptr;
    Tintscript::CompiledShader* compiled = shader != nullptr ? shader->GetCompiledShader() : nullptr;
    if (compiled == nullptr)
        return;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    if (subShaderIndex < 0 || subShaderIndex >= compiled->GetSubShaderCount())
        return;
    const Tintscript::SubShader& subShader = compiled->GetSubShader(subShaderIndex);
    GfxDevice* device = CurrentGfxDevice();
    for (int pass = 0; pass < subShader.GetPassCount(); ++pass) {
        if (subShader.GetPass(pass)->GetLightMode() != Tintscript::kLightModeAlways)
            continue;
        const ChannelAssigns* channels = material->ApplyPass(pass, subShaderIndex);
        if (channels == nullptr)
            continue;
        if (const PropertyBlock* block = m_Runs[size_t(run)].properties.get(); block != nullptr && device != nullptr)
            device->SetMaterialProperties(*block);
        DrawMeshWithChannels(const_cast<ChannelAssigns&>(*channels), *m_Mesh, run);
    }
}

// ---- Depths and rebuild ----

namespace {

// A drawn element as the depth pass reads it, once its depth is known.
struct DepthItem {
    Edges edges;
    int material;
    int texture;
    int depth;
};

// The depth `own` must have over an earlier drawn element: the other's if
// they overlap and share material and texture, one more if they overlap
// otherwise, 0 if they do not overlap.
int DepthOver(const DepthItem& own, const DepthItem& earlier)
{
    if (!Overlap(own.edges, earlier.edges))
        return 0;
    const bool same = earlier.material == own.material && earlier.texture == own.texture;
    return earlier.depth + (same ? 0 : 1);
}

bool IsFinite(const Edges& e)
{
    // x - x is 0 for a finite x and NaN otherwise.
    return (e.x0 - e.x0) + (e.y0 - e.y0) + (e.x1 - e.x1) + (e.y1 - e.y1) == 0.0f;
}

// The middle of the values (reordered on the way).
float Median(float* values, int count)
{
    std::nth_element(values, values + count / 2, values + count);
    return values[count / 2];
}

// The drawn elements so far, filed by the cells of a square grid that
// their rects cover, so that an element is tested only against the earlier
// ones sharing a cell with it: two rects that overlap always share one,
// since the cell of a coordinate only grows with it. Cells are hashed into
// a table of buckets (a shared bucket costs extra tests, never a missed
// one), each a chain of the elements filed there. Elements covering many
// cells, or with edges that are not finite, are kept apart: they are tested
// against every element, and test every earlier element themselves.
class DepthGrid {
public:
    static constexpr int kMaxCellsPerElement = 16;
    static constexpr float kMaxCell = float(1 << 22);

    DepthGrid(const CanvasElement* elements, int count)
    {
        m_Scale = 1.0f / CellSize(elements, count);
        uint32_t buckets = 1;
        while (buckets < 2u * uint32_t(count) && buckets < (1u << 21))
            buckets *= 2;
        m_Mask = buckets - 1;
        m_Heads.assign(buckets, -1);
        m_Items.resize(size_t(count));
        m_Links.resize(size_t(count) * 2);
    }

    // The depth of the element from the ones filed before it; then files
    // it. At most as many elements as the grid was made for.
    int Add(const Edges& edges, int material, int texture)
    {
        DepthItem own{edges, material, texture, 0};
        const Span span = SpanOf(edges);
        const int item = m_ItemCount++;
        if (span.wide) {
            for (int k = 0; k < item; ++k)
                own.depth = std::max(own.depth, DepthOver(own, m_Items[size_t(k)]));
            m_Wide.push_back(item);
            m_Items[size_t(item)] = own;
            return own.depth;
        }
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
                for (int link = m_Heads[Bucket(x, y)]; link != -1; link = m_Links[size_t(link)].next)
                    own.depth = std::max(own.depth, DepthOver(own, m_Items[size_t(m_Links[size_t(link)].item)]));
        for (const int wide : m_Wide)
            own.depth = std::max(own.depth, DepthOver(own, m_Items[size_t(wide)]));
        const size_t cells = size_t(span.x1 - span.x0 + 1) * size_t(span.y1 - span.y0 + 1);
        if (m_LinkCount + cells > m_Links.size())
            m_Links.resize(2 * m_Links.size() + cells);
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x) {
                int& head = m_Heads[Bucket(x, y)];
                m_Links[m_LinkCount] = {item, head};
                head = int(m_LinkCount++);
            }
        m_Items[size_t(item)] = own;
        return own.depth;
    }

private:
    struct Span {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool wide = false;
    };
    struct Link {
        int item;
        int next;
    };

    // Twice the middle size of up to 63 drawn elements spread over the
    // list; 1 when they give no usable size.
    static float CellSize(const CanvasElement* elements, int count)
    {
        constexpr int kSamples = 63;
        float widths[kSamples], heights[kSamples];
        int sampled = 0;
        const int step = count / kSamples + 1;
        for (int i = 0; i < count && sampled < kSamples; i += step) {
            const Edges e = EdgesOf(elements[i].rect);
            if (!IsDrawn(elements[i]) || !IsFinite(e))
                continue;
            widths[sampled] = std::fabs(e.x1 - e.x0);
            heights[sampled++] = std::fabs(e.y1 - e.y0);
        }
        const float cell = sampled != 0 ? 2.0f * std::max(Median(widths, sampled), Median(heights, sampled)) : 0.0f;
        return cell > 1e-20f && cell < 1e20f ? cell : 1.0f;
    }

    // The cell of a coordinate, kept in a range that converts safely.
    int CellOf(float value) const { return int(std::min(std::max(value * m_Scale, -kMaxCell), kMaxCell)); }

    Span SpanOf(const Edges& e) const
    {
        Span span;
        if (!IsFinite(e)) {
            span.wide = true;
            return span;
        }
        span.x0 = CellOf(std::min(e.x0, e.x1));
        span.x1 = CellOf(std::max(e.x0, e.x1));
        span.y0 = CellOf(std::min(e.y0, e.y1));
        span.y1 = CellOf(std::max(e.y0, e.y1));
        span.wide = int64_t(span.x1 - span.x0 + 1) * int64_t(span.y1 - span.y0 + 1) > kMaxCellsPerElement;
        return span;
    }

    size_t Bucket(int x, int y) const { return (uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u) & m_Mask; }

    float m_Scale = 1.0f;
    uint32_t m_Mask = 0;
    std::vector<int> m_Heads;
    std::vector<Link> m_Links;
    std::vector<DepthItem> m_Items;
    std::vector<int> m_Wide;
    int m_ItemCount = 0;
    size_t m_LinkCount = 0;
};

}  // namespace

void ComputeCanvasDepths(const CanvasElement* elements, int count, int* depths)
{
    count = std::max(count, 0);
    // Only drawn elements give depth to later ones.
    DepthGrid grid(elements, count);
    for (int i = 0; i < count; ++i) {
        const CanvasElement& e = elements[i];
        depths[i] = IsDrawn(e) ? grid.Add(EdgesOf(e.rect), e.material, e.texture) : -1;
    }
}

namespace {

// Bits needed for the values from low to high (none for an empty range).
int BitsFor(int64_t low, int64_t high)
{
    int bits = 0;
    for (uint64_t span = high > low ? uint64_t(high - low) : 0; span != 0; span >>= 1)
        ++bits;
    return bits;
}

struct KeyRange {
    int64_t low = INT64_MAX, high = INT64_MIN;
    void Add(int value) { low = std::min<int64_t>(low, value), high = std::max<int64_t>(high, value); }
    int Bits() const { return BitsFor(low, high); }
};

struct PackedKey {
    uint64_t key;
    int element;
};

// Sorts by the keys, 8 bits a pass from the lowest; equal keys keep their order.
void RadixSort(std::vector<PackedKey>& keys, int bits)
{
    std::vector<PackedKey> spare(keys.size());
    for (int shift = 0; shift < bits; shift += 8) {
        uint32_t starts[257] = {};
        for (const PackedKey& k : keys)
            ++starts[((k.key >> shift) & 255) + 1];
        for (int d = 1; d < 257; ++d)
            starts[d] += starts[d - 1];
        for (const PackedKey& k : keys)
            spare[starts[(k.key >> shift) & 255]++] = k;
        keys.swap(spare);
    }
}

// The drawn elements in batch order: depth, material, texture, order index,
// then list position. When the four fit one 64-bit word as offsets from
// their lowest values (ids and depths spread over less than 2^64 in all)
// the word is radix sorted; otherwise the keys are compared field by field.
std::vector<int> SortedDrawnElements(const CanvasElement* elements, int count, const int* depths)
{
    KeyRange depth, material, texture, order;
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        if (depths[i] == -1)
            continue;
        const CanvasElement& e = elements[i];
        depth.Add(depths[i]), material.Add(e.material), texture.Add(e.texture), order.Add(e.orderIndex);
        ++drawn;
    }
    std::vector<int> sorted;
    sorted.reserve(size_t(drawn));
    const int textureShift = order.Bits(), materialShift = textureShift + texture.Bits();
    const int depthShift = materialShift + material.Bits(), bits = depthShift + depth.Bits();
    if (bits <= 64) {
        std::vector<PackedKey> keys;
        keys.reserve(size_t(drawn));
        const auto offset = [](int value, const KeyRange& range) { return uint64_t(int64_t(value) - range.low); };
        for (int i = 0; i < count; ++i) {
            if (depths[i] == -1)
                continue;
            const CanvasElement& e = elements[i];
            // A field of no bits adds 0, and a shift by 64 is never needed.
            uint64_t key = offset(e.orderIndex, order);
            if (textureShift < 64)
                key |= offset(e.texture, texture) << textureShift;
            if (materialShift < 64)
                key |= offset(e.material, material) << materialShift;
            if (depthShift < 64)
                key |= offset(depths[i], depth) << depthShift;
            keys.push_back({key, i});
        }
        RadixSort(keys, bits);
        for (const PackedKey& k : keys)
            sorted.push_back(k.element);
        return sorted;
    }
    std::vector<SortKey> keys;
    keys.reserve(size_t(drawn));
    for (int i = 0; i < count; ++i)
        if (depths[i] != -1)
            keys.push_back(KeyOf(elements[i], depths[i], i));
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        return a.high != b.high ? a.high < b.high : a.low != b.low ? a.low < b.low : a.element < b.element;
    });
    for (const SortKey& k : keys)
        sorted.push_back(k.element);
    return sorted;
}

}  // namespace

void BuildCanvasBatches(const CanvasElement* elements, int count, CanvasBatches& batches, float canvasAlpha)
{
    for (auto& [index, batch] : batches)
        batch.Clear();
    count = std::max(count, 0);

    std::vector<int> depths(static_cast<size_t>(count));
    ComputeCanvasDepths(elements, count, depths.data());
    const std::vector<int> order = SortedDrawnElements(elements, count, depths.data());
    std::vector<const CanvasElement*> sorted(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = &elements[order[i]];

    std::vector<Run> runs;
    for (int i = 0; i < static_cast<int>(sorted.size());) {
        const CanvasElement& head = *sorted[size_t(i)];
        Run run;
        run.first = i;
        run.drawable = !head.isNestedCanvas;
        int j = i;
        do {
            run.vertexTotal += std::max(sorted[size_t(j)]->vertexCount, 0);
            ++j;
        } while (run.drawable && j < static_cast<int>(sorted.size()) && !sorted[size_t(j)]->isNestedCanvas &&
                 sorted[size_t(j)]->material == head.material && sorted[size_t(j)]->texture == head.texture);
        run.count = j - i;
        if (!run.drawable)
            run.vertexTotal = 0;
        runs.push_back(run);
        i = j;
    }

    const CanvasBatchBuilder builder(sorted.data(), canvasAlpha);
    int batchIndex = 0;
    batches[0].m_Mesh = NewBatchMesh();
    size_t cut = 0;
    long long sum = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (sum + runs[r].vertexTotal > CanvasBatch::kMaxVertices) {
            builder.Build(batches[batchIndex], runs.data() + cut, int(r - cut));
            ++batchIndex;
            batches[batchIndex].m_Mesh = NewBatchMesh();
            cut = r;
            sum = 0;
        }
        sum += runs[r].vertexTotal;
    }
    builder.Build(batches[batchIndex], runs.data() + cut, int(runs.size() - cut));
}
