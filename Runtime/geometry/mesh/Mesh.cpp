/*
 * Keeps a mesh's vertex channels, 16-bit indices and sub-meshes consistent while they are edited,
 * measured and released. The array setters check their input, wait for a pending fence, change the
 * data, then raise dirty flags and notify users. SetVertices also leaves the range of the
 * positions in m_KnownPositions, and the sub-mesh boxes reuse it together with m_KnownCoverage,
 * which remembers what the indices cover, instead of gathering positions through the indices.
 * Those remembered answers hold just as long as the data behind them, so code that changes
 * positions or indices has to drop them. The helpers at the top do the vectorized range finding
 * and strided copying.
 */
#include "Runtime/geometry/mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/IndexFreeList.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/geometry/mesh/MeshPacking.h"
#include "Runtime/rendering/RecalculateNormals.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"

namespace {

// Ranges start inverted, min at +infinity and max at -infinity, so the first ordinary point
// replaces both ends. A range that met no point stays inverted, and callers must catch that before
// making a box of it.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Grows min and max by the point (a NaN coordinate leaves them as they are).
inline void Widen(Vector3f& min, Vector3f& max, const Vector3f& p)
{
    // The running value stands in the false arm of each choice. A comparison with NaN is false, so
    // a NaN coordinate falls through to the value already held; swapping the operands would let it
    // in.
    min.x = p.x < min.x ? p.x : min.x;
    min.y = p.y < min.y ? p.y : min.y;
    min.z = p.z < min.z ? p.z : min.z;
    max.x = max.x < p.x ? p.x : max.x;
    max.y = max.y < p.y ? p.y : max.y;
    max.z = max.z < p.z ? p.z : max.z;
}

// Four floats that the compiler handles in one vector register: a point as
// x, y, z and x again, or four packed coordinates; min and max keep the NaN
// rule of Widen.
struct FourFloats {
    float v[4];
};

inline FourFloats PointAt(const uint8_t* first, size_t stride, uint32_t index)
{
    // The stride is a size_t, so the product is formed in that width. The floats are read with
    // memcpy because the channel is plain bytes, and x is repeated just to give the fourth lane a
    // defined value.
    const uint8_t* at = first + index * stride;
    float x, y, z;
    std::memcpy(&x, at, sizeof x);
    std::memcpy(&y, at + sizeof x, sizeof y);
    std::memcpy(&z, at + 2 * sizeof x, sizeof z);
    return FourFloats{{x, y, z, x}};
}

inline void Lower(FourFloats& low, const FourFloats& p)
{
    for (int k = 0; k < 4; ++k)
        low.v[k] = p.v[k] < low.v[k] ? p.v[k] : low.v[k];
}

inline void Raise(FourFloats& high, const FourFloats& p)
{
    for (int k = 0; k < 4; ++k)
        high.v[k] = high.v[k] < p.v[k] ? p.v[k] : high.v[k];
}

// Min and max over `count` packed positions (x, y, z, x, y, z, ...): four
// points at a time, read as three runs of four floats whose twelve lanes each
// keep one axis (lane j of run q holds axis (4q + j) mod 3), in running
// values the compiler keeps in vector registers; then the lanes are folded.
// Each block of four points, and each point past the last block, is handed
// to `visit` with its first index as it is read.
template <class Visit>
void PackedPositionRange(const Vector3f* points, uint32_t count, Vector3f& min, Vector3f& max, Visit visit)
{
    // Leaves before points[0] is touched, so min and max come back as they were passed in and
    // `visit` is not called.
    if (count == 0)
        return;
    // The lanes start from the empty range and not from min and max; the caller's values join in
    // when the lanes are folded, so a call can go on widening an earlier result.
    constexpr FourFloats kLow = {{kInfinity, kInfinity, kInfinity, kInfinity}};
    constexpr FourFloats kHigh = {{-kInfinity, -kInfinity, -kInfinity, -kInfinity}};
    FourFloats low0 = kLow, low1 = kLow, low2 = kLow;
    FourFloats high0 = kHigh, high1 = kHigh, high2 = kHigh;
    // Treats the points as one run of floats, which relies on Vector3f being exactly three floats
    // with no padding.
    const float* values = &points[0].x;
    const uint32_t whole = count / 4;
    for (uint32_t block = 0; block < whole; ++block) {
        // A block is four points of three floats, hence 12 floats; the widening to size_t comes
        // before the multiplication so that the offset is not formed in 32 bits.
        const float* v = values + size_t(block) * 12;
        FourFloats run0, run1, run2;
        std::memcpy(&run0, v, sizeof run0);
        std::memcpy(&run1, v + 4, sizeof run1);
        std::memcpy(&run2, v + 8, sizeof run2);
        Lower(low0, run0);
        Raise(high0, run0);
        Lower(low1, run1);
        Raise(high1, run1);
        Lower(low2, run2);
        Raise(high2, run2);
        // With count 10 the calls are visit(0, 4), visit(4, 4), visit(8, 1) and visit(9, 1), so
        // the indices arrive in rising order and without gaps.
        visit(block * 4, 4u);
    }
    const FourFloats lows[3] = {low0, low1, low2};
    const FourFloats highs[3] = {high0, high1, high2};
    // Sorts the twelve lanes back into axes. For j = 7 it reads run 1, lane 3, and 7 % 3 = 1 makes
    // it a y; in the block, float 7 is indeed the y of point 2.
    for (int j = 0; j < 12; ++j) {
        const int axis = j % 3;
        const float lowest = lows[j / 4].v[j % 4];
        const float highest = highs[j / 4].v[j % 4];
        min[axis] = lowest < min[axis] ? lowest : min[axis];
        max[axis] = max[axis] < highest ? highest : max[axis];
    }
    // Up to three points are left over here, and they widen the folded result directly.
    for (uint32_t i = whole * 4; i < count; ++i) {
        Widen(min, max, points[i]);
        visit(i, 1u);
    }
}

void PackedPositionRange(const Vector3f* points, uint32_t count, Vector3f& min, Vector3f& max)
{
    PackedPositionRange(points, count, min, max, [](uint32_t, uint32_t) {});
}

// Copies `count` positions into a channel whose elements lie `stride` bytes
// apart, widening min and max by them on the way: each block of the range's
// lanes is written out while it is in registers.
void CopyPositionsWithRange(uint8_t* destination, size_t stride, const Vector3f* positions, uint32_t count,
                            Vector3f& min, Vector3f& max)
{
    // Writes just the bytes of one position, so other channels interleaved within the same stride
    // keep their contents.
    const auto copyOne = [=](uint32_t index) {
        std::memcpy(destination + size_t(index) * stride, positions + index, sizeof(Vector3f));
    };
    // A block of four points, written out one by one, or a point past the last block.
    PackedPositionRange(positions, count, min, max, [=](uint32_t first, uint32_t points) {
        // `points` is either 4 or 1, the two sizes PackedPositionRange hands out, so one copy is
        // made in both cases and the other three for a full block.
        copyOne(first);
        if (points == 4) {
            copyOne(first + 1);
            copyOne(first + 2);
            copyOne(first + 3);
        }
    });
}

// Min and max over points `PointOf(i)`, i below count, widening min and max:
// four running boxes, so that consecutive points do not wait on each
// other's compares, folded at the end.
template <class PointOf>
void PointRange(uint32_t count, PointOf pointOf, Vector3f& min, Vector3f& max)
{
    // All four boxes start from the caller's range, so a count of 0 returns it unchanged. Lane 3
    // carries x a second time and is dropped at the end.
    const FourFloats low = {{min.x, min.y, min.z, min.x}};
    const FourFloats high = {{max.x, max.y, max.z, max.x}};
    FourFloats low0 = low, low1 = low, low2 = low, low3 = low;
    FourFloats high0 = high, high1 = high, high2 = high, high3 = high;
    uint32_t i = 0;
    // With count 10 this loop takes points 0 to 7 in two rounds, and points 8 and 9 then go into
    // the first box alone.
    for (; i + 4 <= count; i += 4) {
        const FourFloats p0 = pointOf(i);
        const FourFloats p1 = pointOf(i + 1);
        const FourFloats p2 = pointOf(i + 2);
        const FourFloats p3 = pointOf(i + 3);
        Lower(low0, p0);
        Raise(high0, p0);
        Lower(low1, p1);
        Raise(high1, p1);
        Lower(low2, p2);
        Raise(high2, p2);
        Lower(low3, p3);
        Raise(high3, p3);
    }
    for (; i < count; ++i) {
        const FourFloats p = pointOf(i);
        Lower(low0, p);
        Raise(high0, p);
    }
    // Minimum and maximum don't depend on order, so folding boxes 1 to 3 into box 0 gives the same
    // range as one box fed point by point.
    for (const FourFloats& part : {low1, low2, low3})
        Lower(low0, part);
    for (const FourFloats& part : {high1, high2, high3})
        Raise(high0, part);
    min = Vector3f(low0.v[0], low0.v[1], low0.v[2]);
    max = Vector3f(high0.v[0], high0.v[1], high0.v[2]);
}

inline Vector3f PositionAt(const uint8_t* first, size_t stride, uint32_t index)
{
    // Copies the bytes out instead of casting the pointer, so the channel address needs no
    // particular alignment.
    Vector3f p;
    std::memcpy(&p, first + index * stride, sizeof p);
    return p;
}

// Min and max over `count` positions `stride` bytes apart.
void StridedPositionRange(const uint8_t* first, size_t stride, uint32_t count, Vector3f& min, Vector3f& max)
{
    PointRange(count, [=](uint32_t i) { return PointAt(first, stride, i); }, min, max);
}

// Min and max over the positions the indices name, each below the vertex
// count.
void IndexedPositionRange(const uint8_t* first, size_t stride, const uint16_t* indices, uint32_t count,
                          Vector3f& min, Vector3f& max)
{
    PointRange(count, [=](uint32_t i) { return PointAt(first, stride, indices[i]); }, min, max);
}

// Copies `count` elements into a channel whose elements lie `stride` bytes
// apart: one block copy when the channel is a stream of its own.
template <class T>
void CopyElementsStrided(uint8_t* destination, size_t stride, const T* values, uint32_t count)
{
    // Keeps memcpy from being called with pointers that may be null when there is nothing to copy.
    if (count == 0)
        return;
    // A stride equal to the element size means that nothing lies between the elements. With a
    // wider stride the loop below writes element by element and leaves the bytes between them
    // alone.
    if (stride == sizeof(T)) {
        std::memcpy(destination, values, size_t(count) * sizeof(T));
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(destination + i * stride, values + i, sizeof(T));
}

// Whether the indices name every vertex below count, and none beyond: one
// store an index into a map of the vertices, with one more entry for all
// those beyond, then one look along the map, cost less than gathering the
// positions the indices name (each vertex of a mesh of quads is named one
// and a half times, its position lying a vertex stride from the last).
bool NamesEveryVertex(const uint16_t* indices, uint32_t count, uint32_t vertexCount)
{
    // Fewer indices than vertices cannot name each vertex, so the map isn't even allocated. A
    // count of 0 vertices is answered with false.
    if (count < vertexCount || vertexCount == 0)
        return false;
    // For 4 vertices, indices 0 1 2 0 2 3 mark entries 0 to 3 and leave entry 4 at zero: true. An
    // index of 9 is clamped to entry 4, which makes the answer false without writing outside the
    // map.
    std::vector<uint8_t> named(size_t(vertexCount) + 1, 0);
    for (uint32_t i = 0; i < count; ++i)
        named[std::min<uint32_t>(indices[i], vertexCount)] = 1;
    return named[vertexCount] == 0 && std::memchr(named.data(), 0, vertexCount) == nullptr;
}

AABB BoxOf(const Vector3f& min, const Vector3f& max)
{
    // Passes the centre and the half size: from (0, 0, 0) and (2, 4, 6) come (1, 2, 3) and (1, 2,
    // 3). An inverted infinite range would give a NaN centre, which is why callers branch off for
    // no vertices or no indices first.
    return AABB((max + min) * 0.5f, (max - min) * 0.5f);
}

// Lowest and highest of the indices, as signed values (a negative 32-bit
// index stays negative); count must not be 0. The lanes compare floats, the
// only minimum and maximum the vector units of every x86-64 have: an index
// converts exactly below 2^24, and one beyond stays beyond any vertex count,
// so what the callers compare the result with is decided exactly.
template <class Index>
inline float AsFloat(Index index)
{
    // The step through int32_t makes a 32-bit 0xFFFFFFFF come out as -1, which the caller's test
    // for negative indices then catches; 16-bit indices stay non-negative.
    return static_cast<float>(static_cast<int32_t>(index));
}

template <class Index>
void IndexRange(const Index* indices, uint32_t count, int32_t& lowest, int32_t& highest)
{
    FourFloats low;
    // Starting from the first index rather than from infinities keeps the result a real index, and
    // is the reason count must not be 0.
    for (float& lane : low.v)
        lane = AsFloat(indices[0]);
    FourFloats high = low;
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Index* at = indices + i;
        const FourFloats block = {{AsFloat(at[0]), AsFloat(at[1]), AsFloat(at[2]), AsFloat(at[3])}};
        Lower(low, block);
        Raise(high, block);
    }
    // A leftover index is spread over four lanes so that the same Lower and Raise serve; the
    // repetition cannot change a minimum or maximum.
    for (; i < count; ++i) {
        const float index = AsFloat(indices[i]);
        const FourFloats block = {{index, index, index, index}};
        Lower(low, block);
        Raise(high, block);
    }
    const float least = std::min(std::min(low.v[0], low.v[1]), std::min(low.v[2], low.v[3]));
    const float most = std::max(std::max(high.v[0], high.v[1]), std::max(high.v[2], high.v[3]));
    // Converting a float outside the int32_t range is undefined, so the ends are clamped first.
    // Index 2147483647 rounds up to 2147483648.0f as a float, exceeds kBeyond, and comes back as
    // the largest int32_t.
    constexpr float kBeyond = 2147483520.0f;  // the largest float below 2^31
    lowest = least < -kBeyond ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(least);
    highest = most > kBeyond ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(most);
}

} // namespace

IndexFreeList& MeshIdPool()
{
    // Never destroyed: a mesh that a static holds to the program's end still
    // gives its id back while the statics are torn down.
    static IndexFreeList* const pool = new IndexFreeList();
    return *pool;
}

ColorRGBA32 ConvertColorToRGBA32(const ColorRGBA& color)
{
    // Scales with rounding to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to
    // 255. The negated first test sends NaN to 0 along with negative values, so the cast below
    // receives a value that fits a byte.
    auto channel = [](float c) -> uint8_t {
        if (!(c >= 0.0f))
            return 0;
        if (c > 1.0f)
            return 255;
        return static_cast<uint8_t>(c * 255.0f + 0.5f);
    };
    return ColorRGBA32(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_UsersList(this)
{
    // A new mesh has one sub-mesh from the start, so index 0 is valid for SetTriangles without a
    // call to SetSubMeshCount.
    m_SubMeshes.emplace_back();
}

Mesh::~Mesh()
{
    // The release sends its last messages through both user lists, so they can be cleared only
    // after it.
    ReleaseMainThreadResources();
    m_UsersList.Clear();
    m_ObjectUsers.Clear();
}

ClassID Mesh::GetClassID() const
{
    return ClassIDs::Mesh;
}

bool Mesh::ReleaseMainThreadResources()
{
    // The wait comes first, so that what the pending fence stands for has finished before users
    // are told of the deletion and the resources go.
    WaitForPendingFence();
    NotifyUsers(kOnDidModifyMeshDelete);
    m_ObjectUsers.Notify(ObjectUserList::kDeleted);
    // The colliders let go of their shapes above; now the meshes can go.
    m_CollisionCache.Release();
    ReleaseVBO();
    // An id of 0 means that none is held. Resetting it keeps a second call, such as the one from
    // the destructor, from giving the same id back twice.
    if (m_MeshID != 0) {
        MeshIdPool().Release(m_MeshID);
        m_MeshID = 0;
    }
    return true;
}

void Mesh::ReleaseVBO()
{
    if (m_VBO == nullptr)
        return;
    // With a device present the buffer is handed back through it; without one it is deleted
    // directly. Clearing the pointer and the channel mask afterwards makes a repeated call do
    // nothing.
    if (GfxDevice* device = CurrentGfxDevice())
        device->DeleteVBO(m_VBO);
    else
        delete m_VBO;
    m_VBO = nullptr;
    m_ChannelsInVBO = 0;
}

void Mesh::OnAwakeThreaded()
{
    // The base class finishes its part before the bake, which is given this mesh and its usage
    // flags.
    NamedObject::OnAwakeThreaded();
    m_CollisionCache.BakeOnLoadingThread(*this, m_MeshUsageFlags);
}

void Mesh::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    m_CollisionCache.OnAwake(mode);
    UploadAfterAwake();
    // An id is taken just when none is held, so a mesh that is awakened again keeps the one it
    // has.
    if (m_MeshID == 0)
        m_MeshID = MeshIdPool().Take();
}

// ---- Queries ----

bool Mesh::GetVertices(Vector3f* output) const
{
    // Succeeds only for uncompressed three-float positions; otherwise it returns false with output
    // untouched. The caller provides room for GetVertexCount() elements.
    const ChannelInfo& info = m_VertexData.GetChannel(kChannelVertex);
    if (m_VertexData.GetDataPtr() == nullptr || info.format != kChannelFormatFloat || info.dimension != 3)
        return false;
    StrideIterator<Vector3f> it = m_VertexData.Vector3Channel(kChannelVertex);
    for (uint32_t i = 0; i < GetVertexCount(); ++i, ++it)
        output[i] = *it;
    return true;
}

bool Mesh::GetUV(int uvIndex, Vector2f* output) const
{
    // Index 0 selects the first UV set, and any other value selects the second. As in GetVertices,
    // a format other than plain floats is refused and not converted.
    const int channel = uvIndex == 0 ? kChannelUV : kChannelUV2;
    const ChannelInfo& info = m_VertexData.GetChannel(channel);
    if (m_VertexData.GetDataPtr() == nullptr || info.format != kChannelFormatFloat || info.dimension != 2)
        return false;
    StrideIterator<Vector2f> it = m_VertexData.Vector2Channel(channel);
    for (uint32_t i = 0; i < GetVertexCount(); ++i, ++it)
        output[i] = *it;
    return true;
}

const uint16_t* Mesh::SubMeshIndices(uint32_t subMesh) const
{
    // Checks where the sub-mesh starts, not where it ends: callers that cannot rely on indexCount
    // must clamp it themselves. An empty sub-mesh at the end of the buffer gives null, one in the
    // middle does not. The pointer goes stale when the index buffer is resized.
    if (m_IndexBuffer.empty() || subMesh >= m_SubMeshes.size() || m_SubMeshes[subMesh].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[subMesh].firstByte);
}

uint32_t Mesh::PrimitiveCount() const
{
    // Incomplete primitives at the end are dropped, and a quad counts as two triangles: 10 quad
    // indices give (10 / 4) * 2 = 4. The tests in the strip cases keep the unsigned subtraction
    // from wrapping, so a triangle strip of 1 index counts 0 and one of 5 counts 3.
    uint32_t total = 0;
    for (const SubMesh& sub : m_SubMeshes) {
        const uint32_t n = sub.indexCount;
        switch (sub.topology) {
        case kPrimitiveTriangles: total += n / 3; break;
        case kPrimitiveTriangleStrip: total += n >= 2 ? n - 2 : 0; break;
        case kPrimitiveQuads: total += (n / 4) * 2; break;
        case kPrimitiveLines: total += n / 2; break;
        case kPrimitiveLineStrip: total += n >= 1 ? n - 1 : 0; break;
        case kPrimitivePoints: total += n; break;
        default: break;
        }
    }
    return total;
}

::StreamLayout Mesh::StreamLayout() const
{
    // Skin weights or blend shapes select the skinned layout, so adding or removing either can
    // make the next ResizeVertexData rearrange the streams.
    return !m_Skin.empty() || !m_Shapes.channels.empty() ? kSkinnedStreamLayout : kDefaultStreamLayout;
}

ChannelFormatTable Mesh::ChannelFormats() const
{
    // The device's capability outranks the mesh's setting: without support for compressed formats
    // the full ones are used, whatever m_StreamCompression says.
    if (!GetGraphicsCaps().compressedVertexFormats)
        return kFullChannelFormats;
    if (m_StreamCompression == 2)
        return kByteNormalChannelFormats;
    if (m_StreamCompression == 1)
        return kHalfChannelFormats;
    return kFullChannelFormats;
}

// ---- Vertex edits ----

::ChannelMask Mesh::ResizeVertices(uint32_t count, ::ChannelMask channels, const ::StreamLayout& layout,
                                   const ChannelFormatTable& formats)
{
    // Remembered so that the function can return just the channels that were added. Going from
    // positions and normals to positions, normals and UV returns the UV bit alone.
    const ::ChannelMask before = m_VertexData.GetChannelMask();
    // Storage is rebuilt only when the count, channels, layout or formats differ, or when vertices
    // are expected but no data exists. When everything matches there is no wait on the fence here,
    // so callers about to overwrite elements wait for themselves.
    if (count != GetVertexCount() || channels != before || !m_VertexData.StreamsFitLayout(layout) ||
        !m_VertexData.FormatsMatch(formats) || (count != 0 && m_VertexData.GetDataPtr() == nullptr)) {
        WaitForPendingFence();
        // The remembered position range is tied to the old storage and must go before that is
        // replaced.
        ForgetKnownRanges();
        m_VertexData.Resize(count, channels, layout, formats);
        // The skin, when there is one, keeps one entry per vertex.
        if (!m_Skin.empty())
            m_Skin.resize(count);
    }
    return m_VertexData.GetChannelMask() & ~before;
}

::ChannelMask Mesh::ResizeVertexData(uint32_t count, ::ChannelMask channels)
{
    return ResizeVertices(count, channels, StreamLayout(), ChannelFormats());
}

void Mesh::InitNewVertices(uint32_t first, uint32_t count, ::ChannelMask channels)
{
    // Positions are about to be overwritten in place. Pointer and count would still match the
    // remembered range, so it has to be dropped explicitly.
    if ((channels & ChannelBit(kChannelVertex)) != 0)
        ForgetKnownRanges();
    // Clamped to the vertex count so that the loops stay within the stored elements.
    const uint32_t end = std::min(first + count, GetVertexCount());
    for (int c = 0; c < kChannelCount; ++c) {
        if ((channels & ChannelBit(c)) == 0 || !m_VertexData.HasChannel(c) || m_VertexData.GetDataPtr() == nullptr)
            continue;
        uint8_t* base = m_VertexData.ChannelPointer(c);
        const uint32_t stride = m_VertexData.ChannelStride(c);
        const ChannelInfo& info = m_VertexData.GetChannel(c);
        const size_t size = size_t(VertexFormatSize[info.format]) * info.dimension;
        const ChannelInfo& uvInfo = m_VertexData.GetChannel(kChannelUV);
        // UV2 can take its bytes from UV only if both have the same format and dimension;
        // otherwise it is zeroed like the other channels. Colours are filled with 255 in each
        // byte.
        const bool copyUV = c == kChannelUV2 && uvInfo.dimension == info.dimension && uvInfo.format == info.format;
        const uint8_t* uv = m_VertexData.ChannelPointer(kChannelUV);
        for (uint32_t i = first; i < end; ++i) {
            uint8_t* element = base + size_t(i) * stride;
            if (c == kChannelColor)
                std::memset(element, 255, size);
            else if (copyUV)
                std::memcpy(element, uv + size_t(i) * m_VertexData.ChannelStride(kChannelUV), size);
            else
                std::memset(element, 0, size);
        }
    }
}

void Mesh::SetVertices(const Vector3f* vertices, uint32_t count)
{
    // Meshes with compressed streams are left as they are, without an error message; SetChannel
    // and RecalculateNormals do the same.
    if (m_StreamCompression != 0)
        return;
    if (count > kMaxVertexCount) {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // Growing cannot invalidate an index, so the scan runs for a shrink alone. If the highest
    // index is 7, a count of 8 passes and a count of 7 is refused.
    if (count < oldCount && !IndicesBelow(count)) {
        ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by "
                    "the triangles array.",
                    GetInstanceID());
        return;
    }
    // Needed even when the count stays the same: ResizeVertexData may then not run, or find
    // nothing to change, while the copy below still overwrites the positions.
    WaitForPendingFence();
    if (count != oldCount || !m_VertexData.HasChannel(kChannelVertex)) {
        // The channels other than positions get default values for the added vertices. Growing
        // from 100 to 120 vertices initializes elements 100 to 119, and the positions themselves
        // are written in full below.
        ResizeVertexData(count, ChannelMask() | ChannelBit(kChannelVertex));
        const ::ChannelMask others = ChannelMask() & ~ChannelBit(kChannelVertex);
        if (oldCount != 0 && oldCount < count && others != 0)
            InitNewVertices(oldCount, count - oldCount, others);
    }
    uint8_t* positions = m_VertexData.ChannelPointer(kChannelVertex);
    if (positions != nullptr) {
        // The range is found while the positions are copied, for bounds
        // recalculated before anything else changes them.
        // The leading run's range is found first and widened by the rest.
        const size_t stride = m_VertexData.ChannelStride(kChannelVertex);
        // Zero unless a lone sub-mesh starts at vertex 0 and stops short of the new count. Then
        // the first copy covers nothing, and the second covers the whole array.
        const uint32_t lead = LeadingRun(count);
        Vector3f low(kInfinity, kInfinity, kInfinity);
        Vector3f high(-kInfinity, -kInfinity, -kInfinity);
        CopyPositionsWithRange(positions, stride, vertices, lead, low, high);
        // The range at this point covers the leading run alone. It has to be saved before the
        // second copy widens low and high by the remaining vertices.
        const Vector3f leadLow = low;
        const Vector3f leadHigh = high;
        CopyPositionsWithRange(positions + lead * stride, stride, vertices + lead, count - lead, low, high);
        // Address and count act as the key of this record. Code that later writes positions in
        // place must call ForgetKnownRanges, since neither part of the key would change.
        m_KnownPositions = {positions, count, low, high, lead, leadLow, leadHigh};
    }
    MarkDirty(ChannelBit(kChannelVertex), false);
    // With an unchanged count the bounds stay as they were, and the caller has to ask for
    // RecomputeBounds; ComputeBounds can then use the range recorded above.
    if (count != oldCount) {
        // The bounds come from the caller's packed array, read once more
        // while it is still in the cache, rather than from the stream.
        Vector3f min(kInfinity, kInfinity, kInfinity);
        Vector3f max(-kInfinity, -kInfinity, -kInfinity);
        if (positions != nullptr && count != 0)
            PackedPositionRange(vertices, count, min, max);
        // Must follow the recording of m_KnownPositions, because the sub-mesh boxes computed
        // inside may be taken from its leading run.
        SetBoundsFromRange(min, max);
        BoundsChanged();
    }
}

// Shared by the setters of normals, tangents, UVs and colours. Returns true only when values were
// accepted; removing the channel, a wrong count and a compressed mesh all return false. The name
// is used in the error text alone.
template <class T>
bool Mesh::SetChannel(int channel, const char* name, const T* values, uint32_t count)
{
    if (m_StreamCompression != 0)
        return false;
    WaitForPendingFence();
    // A null or empty array removes the channel, and this is still reported as a change so that
    // users hear of it.
    if (values == nullptr || count == 0) {
        ResizeVertexData(GetVertexCount(), ChannelMask() & ~ChannelBit(channel));
        MarkDirty(ChannelBit(channel), false);
        return false;
    }
    if (count != GetVertexCount()) {
        ErrorString(PrintfToString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                                   "Mesh.vertices array.",
                                   name)
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    // A newly added channel needs no InitNewVertices here, because the count equals the vertex
    // count and the copy fills each element.
    ResizeVertexData(count, ChannelMask() | ChannelBit(channel));
    if (uint8_t* base = m_VertexData.ChannelPointer(channel))
        CopyElementsStrided(base, m_VertexData.ChannelStride(channel), values, count);
    MarkDirty(ChannelBit(channel), false);
    return true;
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetChannel(kChannelNormal, "normals", normals, count);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetChannel(kChannelTangent, "tangents", tangents, count);
}

void Mesh::SetUV(int uvIndex, const Vector2f* uv, uint32_t count)
{
    SetChannel(uvIndex == 0 ? kChannelUV : kChannelUV2, uvIndex == 0 ? "uv" : "uv2", uv, count);
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    // The order is recorded only when colours were stored, so a rejected or removing call leaves
    // the earlier value in place.
    if (SetChannel(kChannelColor, "colors", colors, count))
        m_ColorOrder = GetGraphicsCaps().vertexColorOrder;
}

void Mesh::SetColors(const ColorRGBA* colors, uint32_t count)
{
    if (colors == nullptr || count == 0 || count != GetVertexCount()) {
        // Removal, or the size error: no colour is read.
        SetColors32(colors == nullptr ? nullptr : reinterpret_cast<const ColorRGBA32*>(colors), count);
        return;
    }
    std::vector<ColorRGBA32> converted(count);
    for (uint32_t i = 0; i < count; ++i)
        converted[i] = ConvertColorToRGBA32(colors[i]);
    SetColors32(converted.data(), count);
}

// ---- Index edits ----

bool Mesh::IndicesBelow(uint32_t count) const
{
    // Scans the indices of the whole buffer, not of one sub-mesh, since the vertices are shared.
    // With no indices the answer is true and a shrink is allowed.
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    for (uint32_t i = 0; i < IndexCount(); ++i)
        if (indices[i] >= count)
            return false;
    return true;
}

void Mesh::SetSubMeshCount(uint32_t count, bool recomputeBounds)
{
    WaitForPendingFence();
    if (count == m_SubMeshes.size())
        return;
    // The remembered coverage is looked up by sub-mesh index, so it is dropped before the list
    // changes.
    m_KnownCoverage.clear();
    if (count == 0) {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        return;
    }
    if (count < m_SubMeshes.size()) {
        // Relies on the sub-meshes lying in the buffer in list order. With starts at bytes 0, 12
        // and 24, a count of 2 cuts the buffer to 24 bytes, which removes just the third one's
        // indices.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(count);
        return;
    }
    SubMesh added;
    // Added sub-meshes all start at the current end of the buffer; SetIndexRange moves the later
    // ones along when an earlier one receives indices.
    added.firstByte = static_cast<uint32_t>(m_IndexBuffer.size());
    m_SubMeshes.resize(count, added);
    if (recomputeBounds) {
        ComputeBounds();
        BoundsChanged();
    }
}

bool Mesh::SetTriangles(const void* indices, uint32_t count, uint32_t subMesh, uint32_t topology, uint32_t options)
{
    WaitForPendingFence();
    // The checks up to SetIndexRange change neither indices nor sub-meshes, so a call that returns
    // false leaves the old triangles in use.
    const bool reserveOnly = (options & kReserveOnly) != 0;
    const bool indices16 = (options & kIndices16Bit) != 0;
    if (indices == nullptr && count != 0 && !reserveOnly) {
        ErrorString("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= m_SubMeshes.size()) {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0) {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                    GetInstanceID());
        return false;
    }
    // One pass over the caller's indices checks them and gives the
    // sub-mesh's vertex range.
    const bool checked = !reserveOnly && count != 0;
    int32_t lowest = 0;
    int32_t highest = 0;
    if (checked) {
        if (indices16)
            IndexRange(static_cast<const uint16_t*>(indices), count, lowest, highest);
        else
            IndexRange(static_cast<const int32_t*>(indices), count, lowest, highest);
        // The negative test comes first, which makes the cast of highest valid: it is at least
        // lowest. With 3 vertices, indices 0 1 3 give a highest of 3 and are refused.
        if (lowest < 0 || static_cast<uint32_t>(highest) >= GetVertexCount()) {
            ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.",
                        GetInstanceID());
            return false;
        }
    }
    SetIndexRange(subMesh, indices, count, indices16, !reserveOnly);
    m_SubMeshes[subMesh].topology = topology;
    // The sub-mesh takes over the mesh's vertex range and current box without looking at its
    // indices, so the mesh's own bounds should be up to date by then.
    if ((options & kSubMeshSpansMesh) != 0) {
        SubMesh& sub = m_SubMeshes[subMesh];
        sub.firstVertex = 0;
        sub.vertexCount = GetVertexCount();
        sub.localAABB = m_LocalAABB;
    } else {
        if (checked) {
            SubMesh& sub = m_SubMeshes[subMesh];
            // Indices between 4 and 9 give a first vertex of 4 and a count of 9 - 4 + 1 = 6.
            sub.firstVertex = static_cast<uint32_t>(lowest);
            sub.vertexCount = static_cast<uint32_t>(highest - lowest) + 1;
        } else {
            // Reached for a reservation or a count of 0, where no caller indices were scanned; the
            // range comes from what the buffer now holds.
            UpdateSubMeshVertexRange(subMesh);
        }
        if ((options & kDontComputeSubMeshBounds) == 0) {
            ComputeSubMeshBounds(subMesh, checked);
            BoundsChanged();
        }
    }
    MarkDirty(0, true);
    return true;
}

bool Mesh::SetTrianglesFromScript(const int32_t* indices, uint32_t count)
{
    return SetTriangles(indices, count, 0, kPrimitiveTriangles, kFromScript);
}

void Mesh::SetIndexRange(uint32_t subMesh, const void* indices, uint32_t count, bool indices16, bool copy)
{
    // What the old indices covered says nothing about the new ones, so it is forgotten before the
    // buffer changes.
    m_KnownCoverage.clear();
    SubMesh& sub = m_SubMeshes[subMesh];
    // Both ends are clamped to the buffer, so a sub-mesh record that reaches past it cannot make
    // the moves below run outside.
    const size_t first = std::min<size_t>(sub.firstByte, m_IndexBuffer.size());
    const size_t oldEnd = std::min<size_t>(first + size_t(sub.indexCount) * 2, m_IndexBuffer.size());
    const size_t newBytes = size_t(count) * 2;
    if (newBytes > oldEnd - first) {
        // Grown at the end and the tail moved up in one go: an insert would
        // fill the new bytes one at a time.
        const size_t grow = newBytes - (oldEnd - first);
        // Growing 3 indices to 6 at byte 0, with a 6-byte tail: newBytes is 12, grow is 6, and the
        // tail moves from byte 6 to byte 12. The old size is kept because the resize changes it.
        const size_t oldSize = m_IndexBuffer.size();
        m_IndexBuffer.resize(oldSize + grow);
        // Source and destination can overlap when the tail is longer than the growth, which
        // memmove allows and memcpy does not.
        std::memmove(m_IndexBuffer.data() + oldEnd + grow, m_IndexBuffer.data() + oldEnd, oldSize - oldEnd);
        // A reservation has nothing to copy in, so the gap is zeroed to overwrite stale tail
        // bytes. When copying, the new indices fill the gap anyway.
        if (!copy)
            std::memset(m_IndexBuffer.data() + oldEnd, 0, grow);
    } else
        m_IndexBuffer.erase(m_IndexBuffer.begin() + first + newBytes, m_IndexBuffer.begin() + oldEnd);
    sub.firstByte = static_cast<uint32_t>(first);
    sub.indexCount = count;
    // Chains the later sub-meshes end to start again, two bytes per index. SetSubMeshCount depends
    // on this order when it cuts the buffer.
    for (size_t i = subMesh + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
    if (!copy || count == 0)
        return;
    uint8_t* destination = m_IndexBuffer.data() + first;
    if (indices16) {
        std::memcpy(destination, indices, newBytes);
        return;
    }
    const uint32_t* wide = static_cast<const uint32_t*>(indices);
    // Keeps the low 16 bits of each index. SetTriangles has already checked the values against the
    // vertex count, so for up to 65536 vertices nothing is lost.
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t low = static_cast<uint16_t>(wide[i]);
        std::memcpy(destination + 2 * size_t(i), &low, 2);
    }
}

void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh)
{
    SubMesh& sub = m_SubMeshes[subMesh];
    const uint16_t* indices = SubMeshIndices(subMesh);
    // A sub-mesh without indices gets the empty range 0, 0; minmax_element would otherwise return
    // an end iterator that must not be dereferenced.
    if (indices == nullptr || sub.indexCount == 0) {
        sub.firstVertex = 0;
        sub.vertexCount = 0;
        return;
    }
    const auto [low, high] = std::minmax_element(indices, indices + sub.indexCount);
    sub.firstVertex = *low;
    // Computed in 32 bits because indices 0 to 65535 span 65536 vertices, one more than 16 bits
    // can hold.
    sub.vertexCount = uint32_t(*high) - *low + 1;
}

void Mesh::GetTriangles(std::vector<uint32_t>& triangles, uint32_t subMesh) const
{
    // Appends to the vector and does not clear it, which is what lets GetAllTriangles join the
    // sub-meshes. On an error or without indices the vector stays as it was.
    if (subMesh >= m_SubMeshes.size()) {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& sub = m_SubMeshes[subMesh];
    const uint16_t* indices = SubMeshIndices(subMesh);
    if (indices == nullptr)
        return;
    const uint32_t count = sub.indexCount;
    switch (sub.topology) {
    case kPrimitiveTriangles:
        triangles.insert(triangles.end(), indices, indices + count);
        break;
    case kPrimitiveTriangleStrip:
        AppendStripAsTriangles(indices, count, triangles);
        break;
    case kPrimitiveQuads:
        // Splits a quad along its first and third corners: 0 1 2 3 becomes 0 1 2 and 0 2 3, both
        // with the quad's winding. One to three leftover indices are ignored.
        for (uint32_t q = 0; q + 4 <= count; q += 4) {
            const uint16_t* quad = indices + q;
            triangles.insert(triangles.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
        }
        break;
    default:
        ErrorString("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        break;
    }
}

void Mesh::GetAllTriangles(std::vector<uint32_t>& triangles) const
{
    // Starts from an empty list and gathers in sub-mesh order. A sub-mesh of lines or points logs
    // an error and adds nothing, while the others are still gathered.
    triangles.clear();
    for (uint32_t i = 0; i < SubMeshCount(); ++i)
        GetTriangles(triangles, i);
}

// ---- Bounds ----

void Mesh::ComputeBounds()
{
    const uint32_t count = GetVertexCount();
    const uint8_t* positions = m_VertexData.ChannelPointer(kChannelVertex);
    Vector3f min(kInfinity, kInfinity, kInfinity);
    Vector3f max(-kInfinity, -kInfinity, -kInfinity);
    // The recorded range stands in for a pass over the stream only if it was taken from this
    // storage with this count. This function does not notify anyone; callers follow it with
    // BoundsChanged.
    if (count != 0 && positions != nullptr && positions == m_KnownPositions.positions &&
        count == m_KnownPositions.count) {
        min = m_KnownPositions.min;
        max = m_KnownPositions.max;
    } else if (count != 0 && positions != nullptr) {
        StridedPositionRange(positions, m_VertexData.ChannelStride(kChannelVertex), count, min, max);
    }
    SetBoundsFromRange(min, max);
}

void Mesh::SetBoundsFromRange(Vector3f min, Vector3f max)
{
    // Saved before the blend shapes widen min and max: the mesh's box includes the shapes, while
    // the sub-mesh boxes cover the bare positions.
    const Vector3f positionsRange[2] = {min, max};
    const uint32_t count = GetVertexCount();
    StrideIterator<Vector3f> positions = m_VertexData.Vector3Channel(kChannelVertex);
    if (count == 0 || positions.GetPointer() == nullptr) {
        m_LocalAABB = AABB();
    } else {
        // Each shape vertex holds an offset from its base position: a base x of 1 with an offset
        // of 2 widens the box to 3. Entries that point beyond the vertices are skipped.
        for (const BlendShapeVertex& v : m_Shapes.vertices)
            if (v.index < count)
                Widen(min, max, positions[v.index] + v.vertex);
        m_LocalAABB = BoxOf(min, max);
    }
    for (uint32_t i = 0; i < SubMeshCount(); ++i)
        ComputeSubMeshBounds(i, false, positionsRange);
}

void Mesh::ComputeSubMeshBounds(uint32_t subMesh)
{
    ComputeSubMeshBounds(subMesh, false);
}

void Mesh::ComputeSubMeshBounds(uint32_t subMesh, bool indicesChecked, const Vector3f* positionsRange)
{
    SubMesh& sub = m_SubMeshes[subMesh];
    const uint16_t* indices = SubMeshIndices(subMesh);
    const uint8_t* positions = m_VertexData.ChannelPointer(kChannelVertex);
    if (indices == nullptr || positions == nullptr) {
        sub.localAABB = AABB();
        return;
    }
    const size_t stride = m_VertexData.ChannelStride(kChannelVertex);
    const uint32_t count = GetVertexCount();
    // How many indices the buffer really holds from the sub-mesh's start: 20 bytes with a start at
    // 12 leave 4, so an indexCount of 6 is cut to 4. The subtraction cannot wrap, since
    // SubMeshIndices returned null for a start at or past the end.
    const uint32_t available = uint32_t((m_IndexBuffer.size() - sub.firstByte) / 2);
    const uint32_t used = std::min(sub.indexCount, available);
    Vector3f min(kInfinity, kInfinity, kInfinity);
    Vector3f max(-kInfinity, -kInfinity, -kInfinity);
    if (used == 0) {
        sub.localAABB = AABB();
        return;
    }
    // A sub-mesh that names each vertex has the same box as the positions as a whole, so nothing
    // is gathered. This test must precede the next one, as it creates the coverage entry in which
    // SubMeshDrawsKnownRun stores its answer.
    if (positionsRange != nullptr && SubMeshNamesEveryVertex(subMesh, indices, used)) {
        sub.localAABB = BoxOf(positionsRange[0], positionsRange[1]);
        return;
    }
    if (positionsRange != nullptr && SubMeshDrawsKnownRun(subMesh, indices, used)) {
        sub.localAABB = BoxOf(m_KnownPositions.leadMin, m_KnownPositions.leadMax);
        return;
    }
    // Indices SetTriangles has just checked all name vertices; one beyond
    // the count (a read index buffer over fewer vertices) is passed over.
    int32_t lowest = 0;
    int32_t highest = 0;
    // Without a prior check the highest index decides between the fast path and the filtering
    // loop; the lowest is not needed here.
    if (!indicesChecked)
        IndexRange(indices, used, lowest, highest);
    if (indicesChecked || static_cast<uint32_t>(highest) < count) {
        IndexedPositionRange(positions, stride, indices, used, min, max);
    } else {
        // Tells a range that met a vertex from one that is still inverted; if no index names an
        // existing vertex, the box falls back to the default one.
        bool any = false;
        for (uint32_t i = 0; i < used; ++i)
            if (indices[i] < count) {
                Widen(min, max, PositionAt(positions, stride, indices[i]));
                any = true;
            }
        if (!any) {
            sub.localAABB = AABB();
            return;
        }
    }
    sub.localAABB = BoxOf(min, max);
}

bool Mesh::SubMeshNamesEveryVertex(uint32_t subMesh, const uint16_t* indices, uint32_t used)
{
    const uint32_t count = GetVertexCount();
    // The answer depends on indices and vertex count alone, so moved positions don't invalidate
    // it. A change of indices clears the list, and a change of count fails the comparison.
    if (subMesh < m_KnownCoverage.size() && m_KnownCoverage[subMesh].vertexCount == count && count != 0)
        return m_KnownCoverage[subMesh].namesEveryVertex;
    const bool namesEvery = NamesEveryVertex(indices, used, count);
    m_KnownCoverage.resize(m_SubMeshes.size());
    // Replaces the whole entry, so an answer about a leading run that was stored for another
    // vertex count goes with it.
    m_KnownCoverage[subMesh] = {count, namesEvery};
    return namesEvery;
}

uint32_t Mesh::LeadingRun(uint32_t vertexCount) const
{
    if (m_SubMeshes.size() != 1)
        return 0;
    const SubMesh& sub = m_SubMeshes[0];
    // With 120 vertices, a sub-mesh over vertices 0 to 99 gives a run of 100. One that spans all
    // 120 gives 0, because the full range already serves it.
    return sub.firstVertex == 0 && sub.vertexCount < vertexCount ? sub.vertexCount : 0;
}

bool Mesh::SubMeshDrawsKnownRun(uint32_t subMesh, const uint16_t* indices, uint32_t used)
{
    const uint32_t run = m_KnownPositions.leadCount;
    const uint32_t count = GetVertexCount();
    // The recorded run applies to sub-mesh 0 and to the very storage and vertex count it was
    // measured on; otherwise the caller falls back to reading positions through the indices.
    if (subMesh != 0 || run == 0 || m_KnownPositions.positions != m_VertexData.ChannelPointer(kChannelVertex) ||
        m_KnownPositions.count != count)
        return false;
    if (m_KnownCoverage.size() == m_SubMeshes.size() && m_KnownCoverage[0].vertexCount == count &&
        m_KnownCoverage[0].runCount == run)
        return m_KnownCoverage[0].namesRun;
    // The run's length is passed as the vertex count, so true means that each vertex of the run is
    // named and none after it, which makes the run's box exact.
    const bool namesRun = NamesEveryVertex(indices, used, run);
    // Without a matching entry the answer is still returned, just not remembered.
    if (m_KnownCoverage.size() != m_SubMeshes.size() || m_KnownCoverage[0].vertexCount != count)
        return namesRun;
    m_KnownCoverage[0].runCount = run;
    m_KnownCoverage[0].namesRun = namesRun;
    return namesRun;
}

void Mesh::RecomputeBounds()
{
    ComputeBounds();
    BoundsChanged();
}

void Mesh::SetBounds(const AABB& bounds)
{
    // Replaces the mesh's box alone; the boxes of the sub-meshes keep their values.
    m_LocalAABB = bounds;
    BoundsChanged();
}

void Mesh::BoundsChanged()
{
    // Both the message list and the object users are told, so the new boxes must be in place
    // before this is called.
    NotifyUsers(kOnDidModifyMeshBounds);
    m_ObjectUsers.Notify(ObjectUserList::kBoundsChanged);
}

void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitForPendingFence();
    const uint32_t count = GetVertexCount();
    if (count == 0 || !m_VertexData.HasChannel(kChannelVertex))
        return;
    // Adding the normal channel may move the vertex storage, so channel pointers are fetched after
    // this call and not before.
    ResizeVertexData(count, ChannelMask() | ChannelBit(kChannelNormal));
    if (m_VertexData.ChannelPointer(kChannelNormal) == nullptr)
        return;
    std::vector<uint32_t> triangles;
    GetAllTriangles(triangles);
    RecalculateNormalsFromTriangles(m_VertexData.ChannelPointer(kChannelVertex),
                                    m_VertexData.ChannelStride(kChannelVertex), triangles.data(), triangles.size() / 3,
                                    count, m_VertexData.ChannelPointer(kChannelNormal),
                                    m_VertexData.ChannelStride(kChannelNormal));
    // Positions and indices are unchanged, so the cached bone bounds and the collision data stay
    // valid and only the vertex flag is raised.
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

// ---- State ----

void Mesh::Clear(bool keepVertexLayout)
{
    WaitForPendingFence();
    // Taken before anything is emptied: it is the layout to keep, and afterwards the set of
    // channels reported as changed.
    const ::ChannelMask had = ChannelMask();
    m_SubMeshes.clear();
    // Keeps sub-mesh 0 in existence, as in a newly constructed mesh.
    m_SubMeshes.emplace_back();
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    ForgetKnownRanges();
    if (GetVertexCount() != 0 || had != 0) {
        if (keepVertexLayout) {
            ResizeVertexData(0, had);
        } else {
            // The old storage moves into the local object and is freed at the end of this block,
            // along with the channel layout.
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    m_ColorOrder = 0;
    FreeSkinCaches();
    MarkDirty(had, true);
}

void Mesh::MarkDirty(::ChannelMask channels, bool indicesChanged)
{
    // The flags accumulate over several edits; this function raises them and does not lower them.
    m_VerticesDirty |= channels != 0;
    m_IndicesDirty |= indicesChanged;
    // Bone bounds and collision data are derived from positions and indices, so a change of, say,
    // UVs leaves them in place. They are dropped before the notification, so users who respond to
    // it don't find stale ones.
    if ((channels & ChannelBit(kChannelVertex)) != 0 || indicesChanged) {
        m_CachedBoneBounds.clear();
        m_CollisionCache.Invalidate();
    }
    NotifyUsers(kOnDidModifyMesh);
}

void Mesh::NotifyUsers(const InternalMessageId& message)
{
    m_UsersList.SendMessage(message, MessagePayload::FromObject(ClassIDs::Mesh, this));
}

void Mesh::SetPendingFence(uint32_t fence)
{
    // A single fence is held: a later call replaces the earlier value without waiting for it. The
    // separate flag means that no fence value has to be reserved for "none".
    m_PendingFence = fence;
    m_FencePending = true;
}

void Mesh::WaitForPendingFence()
{
    if (!m_FencePending)
        return;
    // Without a device there is nothing to wait on, yet the flag is still cleared, so later calls
    // return at once.
    if (GfxDevice* device = CurrentGfxDevice())
        device->WaitOnCPUFence(m_PendingFence);
    m_FencePending = false;
}

Mesh* CreateMeshObject(int32_t awakeMode, MemoryLabel label)
{
    auto* mesh = static_cast<Mesh*>(Object::CreateByClassID(ClassIDs::Mesh, 0, label, ObjectCreationMode::Register));
    if (mesh == nullptr)
        return nullptr;
    // The defaults are set before OnAwake, which uploads the mesh and takes its id.
    mesh->Reset();
    mesh->OnAwake(awakeMode);
    return mesh;
}

void DeclareMeshClass()
{
    // The base class is declared before the record that names it as the parent.
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Mesh, ClassIDs::NamedObject, "Mesh", sizeof(Mesh), &ProduceObject<Mesh>, false);
}
