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

constexpr int kBlockSize = 16;
constexpr int kGroupSize = 16 * kBlockSize;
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

// The union grows by the rect; a first rect starts it.
void Include(Edges& into, const Edges& e, bool first)
{
    if (first)
        into = e;
    else
        into = {std::min(into.x0, e.x0), std::min(into.y0, e.y0), std::max(into.x1, e.x1), std::max(into.y1, e.y1)};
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

// The element's vertices, transformed into canvas space and tinted, from
// `first` on; grows the run's bounds.
void WriteElement(const CanvasElement& e, float alphaFactor, bool linear, const VertexTarget& out, uint32_t first,
                  Vector3f& low, Vector3f& high)
{
    const float alpha = e.color.a * alphaFactor * e.alpha;
    const Matrix4x4f& m = e.matrix;
    const bool plainBasis = m[0] == 1.0f && m[1] == 0.0f && m[2] == 0.0f && m[4] == 0.0f && m[5] == 1.0f &&
                            m[6] == 0.0f && m[8] == 0.0f && m[9] == 0.0f && m[10] == 1.0f;
    const bool plainColor = !linear && e.color.r == 1.0f && e.color.g == 1.0f && e.color.b == 1.0f && alpha == 1.0f;
    if (out.records && plainBasis && plainColor) {
        // Only moved: the records as they are, positions translated.
        UIVertex* records = reinterpret_cast<UIVertex*>(out.channel[0]) + first;
        const Vector3f t = m.GetPosition();
        for (int i = 0; i < e.vertexCount; ++i) {
            const UIVertex& v = e.vertices[i];
            const Vector3f p(v.position.x + t.x, v.position.y + t.y, v.position.z + t.z);
            records[i] = v;
            records[i].position = p;
            low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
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
        low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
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
            Vector3f low = kInf, high = -kInf;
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
            for (uint32_t q = 0; q < quads; ++q) {
                const auto v = static_cast<uint16_t>(first + 4 * q);
                const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 3), v};
                std::memcpy(indices + index, quad, sizeof quad);
                index += 6;
            }
            sub.localAABB = run.vertexTotal > 0 && low.x <= high.x ? BoxOf(low, high) : AABB();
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

// Four lanes of the compiler's vector types (one register on every target).
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
constexpr int kQuarters = kBlockSize / 4;

// The elements of one block of 16, field by field, four lanes at a time, so
// that one rect is tested against all of them without branches. Lanes not
// filled yet hold a rect that overlaps nothing and depth -1.
struct DepthBlock {
    Float4 x0[kQuarters], y0[kQuarters], x1[kQuarters], y1[kQuarters];
    Int4 depth[kQuarters], material[kQuarters], texture[kQuarters];
    Edges bounds;  // the union of every element's rect, drawn or not

    DepthBlock()
    {
        for (int q = 0; q < kQuarters; ++q) {
            x0[q] = y0[q] = Float4{} + INFINITY;
            x1[q] = y1[q] = Float4{} - INFINITY;
            depth[q] = Int4{} - 1;
            material[q] = texture[q] = Int4{};
        }
    }
    void Fill(int lane, const Edges& e, int d, int m, int t)
    {
        const int q = lane / 4, l = lane % 4;
        x0[q][l] = e.x0, y0[q][l] = e.y0, x1[q][l] = e.x1, y1[q][l] = e.y1;
        depth[q][l] = d, material[q][l] = m, texture[q][l] = t;
    }
    // The depth own must have over this block's elements: the highest of
    // theirs it overlaps, one more for another material or texture.
    int DepthOver(const Edges& own, int ownMaterial, int ownTexture) const
    {
        Int4 best{};
        for (int q = 0; q < kQuarters; ++q) {
            // Comparisons give -1 for true; overlapping is not being strictly beside.
            const Int4 beside = (x1[q] < own.x0) | (own.x1 < x0[q]) | (y1[q] < own.y0) | (own.y1 < y0[q]);
            const Int4 counts = ~beside & (depth[q] != -1);
            const Int4 other = (material[q] != ownMaterial) | (texture[q] != ownTexture);
            const Int4 candidate = counts & (depth[q] - other);
            const Int4 higher = candidate > best;
            best = (candidate & higher) | (best & ~higher);
        }
        return std::max(std::max(int(best[0]), int(best[1])), std::max(int(best[2]), int(best[3])));
    }
};

}  // namespace

void ComputeCanvasDepths(const CanvasElement* elements, int count, int* depths)
{
    count = std::max(count, 0);
    std::vector<DepthBlock> blocks(size_t((count + kBlockSize - 1) / kBlockSize));
    // Unions of 16 blocks each: a rect outside one overlaps none of its
    // blocks, which are then skipped without a test of their own.
    std::vector<Edges> groups(size_t((count + kGroupSize - 1) / kGroupSize));
    for (int i = 0; i < count; ++i) {
        const CanvasElement& e = elements[i];
        const Edges own = EdgesOf(e.rect);
        DepthBlock& block = blocks[size_t(i / kBlockSize)];
        Include(block.bounds, own, i % kBlockSize == 0);
        Include(groups[size_t(i / kGroupSize)], own, i % kGroupSize == 0);
        int depth = -1;
        if (IsDrawn(e)) {
            depth = 0;
            for (int g = 0; g <= i / kGroupSize; ++g) {
                if (!Overlap(groups[size_t(g)], own))
                    continue;
                const int lastBlock = std::min(i / kBlockSize, (g + 1) * kGroupSize / kBlockSize - 1);
                for (int b = g * kGroupSize / kBlockSize; b <= lastBlock; ++b)
                    if (Overlap(blocks[size_t(b)].bounds, own))
                        depth = std::max(depth, blocks[size_t(b)].DepthOver(own, e.material, e.texture));
            }
        }
        // The element's own lane is filled once it is placed: it is an
        // earlier element only for the ones after it.
        block.Fill(i % kBlockSize, own, depth, e.material, e.texture);
        depths[i] = depth;
    }
}

void BuildCanvasBatches(const CanvasElement* elements, int count, CanvasBatches& batches, float canvasAlpha)
{
    for (auto& [index, batch] : batches)
        batch.Clear();
    count = std::max(count, 0);

    std::vector<int> depths(static_cast<size_t>(count));
    ComputeCanvasDepths(elements, count, depths.data());
    std::vector<SortKey> keys;
    keys.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        if (depths[size_t(i)] != -1)
            keys.push_back(KeyOf(elements[i], depths[size_t(i)], i));
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    });
    std::vector<const CanvasElement*> sorted(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        sorted[i] = &elements[keys[i].element];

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
