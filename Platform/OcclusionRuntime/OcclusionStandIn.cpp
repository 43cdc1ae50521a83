/*
 * Implements the occlusion runtime with frustum planes alone, over a small binary format that
 * Encode writes and LoadData checks and reads. A camera query stores its planes in the Buffer and
 * lists the objects that touch them; later box and light tests reuse those planes, so the query
 * has to run first. Shadow caster queries do no culling and list all candidates that fit. Queries,
 * buffers and cullers are built inside the caller's blocks, while Data and Visibility live on the
 * heap and need their release calls.
 */
#include "Platform/OcclusionRuntime/OcclusionStandIn.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/FrustumGeometry.h"
#include "Runtime/core/math/Intersection.h"

namespace occlusion {

// Owns the parsed records and a copy of the source block, so the caller may free its bytes after
// loading. An object's position in the vector is the index that queries return.
struct Data {
    std::vector<uint8_t> bytes;
    std::vector<StandInRuntime::Record> objects;
    std::vector<StandInRuntime::Record> portals;
    bool deprecated = false;
};

// Borrows both pointers: the data has to outlive the query.
struct Query {
    const Data* data = nullptr;
    uint8_t* gates = nullptr;
};

// Holds the planes of the latest camera query, the six of the frustum first and the extra ones
// from index 6.
struct Buffer {
    static constexpr int kMaxPlanes = 6 + Frustum::kMaxExtraPlanes;
    Plane planes[kMaxPlanes];
    int planeCount = 0;
};

// Borrows all three pointers; deleting it leaves the lists and the buffer untouched.
struct Visibility {
    IndexList* objects = nullptr;
    Buffer* buffer = nullptr;
    IndexList* output = nullptr;
};

struct ShadowCasterCuller {
    const Data* data = nullptr;
};

namespace {

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetU32(const uint8_t* at)
{
    // Each byte is widened before the shift, since a byte of 128 or more shifted by 24 would not
    // fit a signed int. Reading by bytes also works at an unaligned address.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

float GetFloat(const uint8_t* at)
{
    const uint32_t bits = GetU32(at);
    float value;
    // Copying the bits keeps the exact value without reading an integer through a float pointer.
    std::memcpy(&value, &bits, 4);
    return value;
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

// Each record takes six floats and an index, 28 bytes in all. ReadRecords relies on this order:
// minimum at 0, maximum at 12, user index at 24.
void PutRecords(std::vector<uint8_t>& out, const std::vector<StandInRuntime::Record>& records)
{
    for (const StandInRuntime::Record& record : records) {
        for (int axis = 0; axis < 3; ++axis)
            PutFloat(out, record.box.min[axis]);
        for (int axis = 0; axis < 3; ++axis)
            PutFloat(out, record.box.max[axis]);
        PutU32(out, static_cast<uint32_t>(record.userIndex));
    }
}

// Reads `count` records; false when one is not a finite ordered box with a
// user index of 0 or more.
bool ReadRecords(const uint8_t* at, size_t count, std::vector<StandInRuntime::Record>& records)
{
    // Nothing here checks the length, so the caller must first make sure that `count` records are
    // present. On failure the vector stays partly filled.
    records.resize(count);
    for (StandInRuntime::Record& record : records) {
        for (int axis = 0; axis < 3; ++axis) {
            record.box.min[axis] = GetFloat(at + 4 * axis);
            record.box.max[axis] = GetFloat(at + 12 + 4 * axis);
            // The finite test is needed besides the order test because any comparison with NaN is
            // false. A flat box with equal corners passes.
            if (!std::isfinite(record.box.min[axis]) || !std::isfinite(record.box.max[axis]) ||
                record.box.min[axis] > record.box.max[axis])
                return false;
        }
        // Stored values above 0x7FFFFFFF turn negative and are refused; 0xFFFFFFFF reads as -1.
        record.userIndex = static_cast<int32_t>(GetU32(at + 24));
        if (record.userIndex < 0)
            return false;
        at += StandInRuntime::kRecordSize;
    }
    return true;
}

// Writes 0, 1, 2 and so on up to the count or the capacity: 10 entries into a list of 4 give 0 to
// 3. A negative count gives an empty list.
void ListRange(IndexList& list, int count)
{
    int written = 0;
    for (; written < count && written < list.capacity; ++written)
        list.indices[written] = written;
    list.SetCount(written);
}

// Converts corners to centre and half size: (0,0,0) and (2,4,6) give centre (1,2,3) and extents
// (1,2,3).
AABB ToAABB(const Vector3f& min, const Vector3f& max)
{
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

} // namespace

// The layout has to match LoadData: the tag, then version and both counts at offsets 4, 8 and 12,
// then objects before portals.
std::vector<uint8_t> StandInRuntime::Encode(const std::vector<Record>& objects, const std::vector<Record>& portals,
                                            uint32_t version)
{
    std::vector<uint8_t> out{'O', 'C', 'C', 'L'};
    PutU32(out, version);
    PutU32(out, static_cast<uint32_t>(objects.size()));
    PutU32(out, static_cast<uint32_t>(portals.size()));
    PutRecords(out, objects);
    PutRecords(out, portals);
    return out;
}

Data* StandInRuntime::LoadData(const uint8_t* bytes, size_t size)
{
    // The size test comes first, so the tag and the header fields are read only from a block long
    // enough to hold them.
    if (bytes == nullptr || size < kHeaderSize || std::memcmp(bytes, "OCCL", 4) != 0) {
        WarningString("Occlusion data is not recognised; culling by frustum only");
        return nullptr;
    }
    const uint32_t version = GetU32(bytes + 4);
    // Held in 64 bits so that the sum below cannot wrap: counts of 0xFFFFFFFF and 1 would add up
    // to 0 in 32 bits and match a bare header.
    const uint64_t objects = GetU32(bytes + 8);
    const uint64_t portals = GetU32(bytes + 12);
    if (version != kVersion && version != kDeprecatedVersion) {
        WarningString("Occlusion data has an unknown version; culling by frustum only");
        return nullptr;
    }
    // The size must match exactly, so trailing bytes are refused too. This also bounds the
    // allocations in ReadRecords by the real size of the block.
    if (uint64_t(size) != kHeaderSize + (objects + portals) * kRecordSize) {
        WarningString("Occlusion data is truncated or damaged; culling by frustum only");
        return nullptr;
    }
    auto* data = new Data;
    // The deprecated version is read with the same record layout and only marked, leaving it to
    // the caller to act on it.
    data->deprecated = version == kDeprecatedVersion;
    const uint8_t* records = bytes + kHeaderSize;
    if (!ReadRecords(records, size_t(objects), data->objects) ||
        !ReadRecords(records + size_t(objects) * kRecordSize, size_t(portals), data->portals)) {
        delete data;
        WarningString("Occlusion data holds an invalid box or index; culling by frustum only");
        return nullptr;
    }
    data->bytes.assign(bytes, bytes + size);
    return data;
}

bool StandInRuntime::IsDeprecatedFormat(const Data* data) const { return data != nullptr && data->deprecated; }

void StandInRuntime::ReleaseData(Data* data) { delete data; }

size_t StandInRuntime::GetDataSize(const Data* data) const { return data != nullptr ? data->bytes.size() : 0; }

const std::vector<uint8_t>& StandInRuntime::GetDataBytes(const Data* data) const
{
    static const std::vector<uint8_t> kNone;
    return data != nullptr ? data->bytes : kNone;
}

int StandInRuntime::GetObjectCount(const Data* data) const
{
    return data != nullptr ? static_cast<int>(data->objects.size()) : 0;
}

int StandInRuntime::GetObjectUserIndex(const Data* data, int object) const
{
    // -1 cannot be mistaken for a real user index, since loading refuses negative ones.
    if (data == nullptr || object < 0 || object >= GetObjectCount(data))
        return -1;
    return data->objects[static_cast<size_t>(object)].userIndex;
}

int StandInRuntime::GetPortalCount(const Data* data) const
{
    return data != nullptr ? static_cast<int>(data->portals.size()) : 0;
}

int StandInRuntime::GetPortalUserIndex(const Data* data, int portal) const
{
    if (data == nullptr || portal < 0 || portal >= GetPortalCount(data))
        return -1;
    return data->portals[static_cast<size_t>(portal)].userIndex;
}

size_t StandInRuntime::GetGateStateSize(const Data* data) const
{
    // One bit per portal, rounded up to whole bytes: 8 portals need 1 byte, 9 need 2, none need 0.
    return (static_cast<size_t>(GetPortalCount(data)) + 7) / 8;
}

Query* StandInRuntime::CreateQuery(const Data* data, void* block, size_t blockSize)
{
    if (data == nullptr || block == nullptr || blockSize < sizeof(Query))
        return nullptr;
    // Built in place without allocating, so the block must be suitably aligned and stay alive as
    // long as the query.
    auto* query = new (block) Query;
    query->data = data;
    return query;
}

void StandInRuntime::AttachGateStates(Query* query, uint8_t* gateStates)
{
    if (query != nullptr)
        query->gates = gateStates;
}

// Portal 10 is bit 2 of byte 1, mask 4. The vector carries no length, so the index must lie below
// the portal count it was sized for.
void StandInRuntime::SetGate(uint8_t* gateStates, int portal, bool open)
{
    if (gateStates == nullptr || portal < 0)
        return;
    const auto bit = static_cast<uint8_t>(1u << (portal % 8));
    if (open)
        gateStates[portal / 8] |= bit;
    else
        gateStates[portal / 8] &= static_cast<uint8_t>(~bit);
}

void StandInRuntime::DestroyQuery(Query* query)
{
    if (query != nullptr)
        query->~Query();
}

Buffer* StandInRuntime::CreateBuffer(void* block, size_t blockSize)
{
    if (block == nullptr || blockSize < sizeof(Buffer))
        return nullptr;
    return new (block) Buffer;
}

Visibility* StandInRuntime::CreateVisibility(IndexList* objects, Buffer* buffer, IndexList* output)
{
    // Comes from the heap, unlike the block objects, and must go back through DestroyVisibility.
    return new Visibility{objects, buffer, output};
}

void StandInRuntime::DestroyVisibility(Visibility* visibility) { delete visibility; }

IndexList* StandInRuntime::GetVisibilityIndexList(Visibility* visibility)
{
    return visibility != nullptr ? visibility->objects : nullptr;
}

Buffer* StandInRuntime::GetVisibilityBuffer(Visibility* visibility)
{
    return visibility != nullptr ? visibility->buffer : nullptr;
}

// Overwrites the buffer's planes and the object list on each call. The list receives record
// positions, which GetObjectUserIndex turns into user indices. A failure returns before either is
// touched.
int StandInRuntime::QueryPortalVisibility(Query* query, int, Visibility* visibility, const Frustum& frustum)
{
    if (query == nullptr || query->data == nullptr || visibility == nullptr || visibility->objects == nullptr ||
        visibility->buffer == nullptr)
        return kResultFailure;
    Buffer& buffer = *visibility->buffer;
    ExtractFrustumPlanes(frustum.worldToClip, buffer.planes);
    // Clamped to what the plane array can hold: -1 becomes 0 and 7 becomes 4.
    const int extra = frustum.extraPlaneCount < 0 ? 0
                      : frustum.extraPlaneCount > Frustum::kMaxExtraPlanes ? Frustum::kMaxExtraPlanes
                                                                           : frustum.extraPlaneCount;
    for (int i = 0; i < extra; ++i)
        buffer.planes[6 + i] = frustum.extraPlanes[i];
    buffer.planeCount = 6 + extra;

    IndexList& list = *visibility->objects;
    int count = 0;
    const std::vector<Record>& objects = query->data->objects;
    // Stops once the list is full, so further visible objects are left out and nothing is written
    // past the caller's array.
    for (size_t i = 0; i < objects.size() && count < list.capacity; ++i)
        if (IntersectAABBPlanes(ToAABB(objects[i].box.min, objects[i].box.max), buffer.planes, buffer.planeCount))
            list.indices[count++] = static_cast<int>(i);
    list.SetCount(count);
    return kResultOk;
}

bool StandInRuntime::IsBoxVisible(const Buffer* buffer, const Vector3f& min, const Vector3f& max) const
{
    // Without a buffer there is nothing to cull against, so the box counts as visible.
    return buffer == nullptr || IntersectAABBPlanes(ToAABB(min, max), buffer->planes, buffer->planeCount);
}

bool StandInRuntime::IsLightVisible(const Buffer* buffer, const Vector3f& centre, float radius) const
{
    if (buffer == nullptr)
        return true;
    for (int i = 0; i < buffer->planeCount; ++i)
        if (buffer->planes[i].GetDistanceToPoint(centre) < -radius)
            return false;
    return true;
}

ShadowCasterCuller* StandInRuntime::CreateShadowCasterCuller(void* block, size_t blockSize, const Data* data,
                                                             Visibility*, const Vector3f&, const Box*, int,
                                                             const IndexList*, int* status)
{
    const bool usable = data != nullptr && block != nullptr && blockSize >= sizeof(ShadowCasterCuller);
    // The status is written before the early return, so a caller that gets null can also read the
    // reason.
    if (status != nullptr)
        *status = usable ? kResultOk : kResultFailure;
    if (!usable)
        return nullptr;
    auto* culler = new (block) ShadowCasterCuller;
    culler->data = data;
    return culler;
}

int StandInRuntime::QueryStaticShadowCasters(Query*, ShadowCasterCuller* culler, IndexList* output)
{
    if (culler == nullptr || output == nullptr)
        return kResultFailure;
    // Listing every object can cost extra drawing but leaves out no caster as long as the list has
    // room.
    ListRange(*output, GetObjectCount(culler->data));
    return kResultOk;
}

int StandInRuntime::QueryDynamicShadowCasters(Query*, ShadowCasterCuller* culler, IndexList* output, const Box*,
                                              int boxCount)
{
    if (culler == nullptr || output == nullptr)
        return kResultFailure;
    // The indices are positions in the caller's box array; the boxes themselves are not examined.
    ListRange(*output, boxCount);
    return kResultOk;
}

} // namespace occlusion
