/*
 * Turns a serialized tile set into a live mesh and finds a single tile's bytes in the same blob
 * again. Both entry points check the size, then walk the records through one bounds-checked loop
 * that hands each record to a lambda. Loading gives the mesh its own heap copies, while the lookup
 * returns a pointer into the blob, which is good only as long as the blob is.
 */
#include "Runtime/navigation/mesh/MeshSetBlob.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/navigation/mesh/TileMesh.h"

namespace Navigation {

namespace {

// Copies bytes out because a record's data may have any length, so later fields can sit at
// unaligned offsets. The caller checks the range first.
template <class T>
T ReadAt(const uint8_t* blob, size_t offset)
{
    T value;
    std::memcpy(&value, blob + offset, sizeof(T));
    return value;
}

// Walks the records; visit(ref, data, size) returns false to stop. False
// when a record runs past the blob or has a negative size.
template <class Visit>
bool ForEachRecord(const uint8_t* blob, size_t size, int32_t tileCount, Visit&& visit)
{
    size_t position = kMeshSetHeaderSize;
    for (int32_t i = 0; i < tileCount; ++i) {
        // position never passes size, so this unsigned subtraction cannot wrap.
        if (size - position < 8)
            return false;
        const uint32_t ref = ReadAt<uint32_t>(blob, position);
        const int32_t dataSize = ReadAt<int32_t>(blob, position + 4);
        position += 8;
        if (dataSize < 0 || size - position < static_cast<size_t>(dataSize))
            return false;
        // A visitor that stops early still counts as a well-formed walk; it reports its own
        // failure through captured variables.
        if (!visit(ref, blob + position, dataSize))
            return true;
        position += static_cast<size_t>(dataSize);
    }
    return true;
}

}  // namespace

Status LoadMeshSet(const uint8_t* blob, size_t size, TileMesh& mesh)
{
    if (blob == nullptr || size < kMeshSetHeaderSize || ReadAt<uint32_t>(blob, 0) != kMeshSetMagic)
        return kFailure | kWrongMagic;
    if (ReadAt<int32_t>(blob, 4) != kMeshSetVersion)
        return kFailure | kWrongVersion;
    const int32_t tileCount = ReadAt<int32_t>(blob, 8);
    // Each record takes at least 8 bytes, so 3 tiles need a blob of 64 or more. This bounds the
    // slot count before the mesh is initialised with it.
    if (tileCount < 0 || static_cast<uint64_t>(tileCount) * 8 > size - kMeshSetHeaderSize)
        return kFailure | kInvalidParam;
    if (tileCount == 0)
        return kSuccess;
    TileMesh::Params params;
    std::memcpy(params.origin, blob + 12, 12);
    params.tileWidth = ReadAt<float>(blob, 24);
    params.tileHeight = ReadAt<float>(blob, 28);
    params.slotCount = tileCount;
    params.maxTiles = ReadAt<int32_t>(blob, 32);
    params.maxPolys = ReadAt<int32_t>(blob, 36);
    if (Failed(mesh.Init(params)))
        return kFailure | kInvalidParam;
    Status status = kSuccess;
    const bool whole = ForEachRecord(blob, size, tileCount, [&](uint32_t ref, const uint8_t* data, int32_t dataSize) {
        if (ref == 0 || dataSize == 0)
            return true;
        auto* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(dataSize)));
        if (copy == nullptr) {
            status = kFailure | kOutOfMemory;
            return false;
        }
        std::memcpy(copy, data, static_cast<size_t>(dataSize));
        const Status added = mesh.AddTile(copy, dataSize, true, ref, nullptr);
        // A refused copy is still ours, so it is freed here and the mesh's own status is passed
        // on.
        if (Failed(added)) {
            std::free(copy);
            status = added;
            return false;
        }
        return true;
    });
    // A malformed record overrides status, even when the tiles before it were added.
    return whole ? status : (kFailure | kInvalidParam);
}

const uint8_t* FindMeshSetTile(const uint8_t* blob, size_t size, const TileMesh& mesh, int slot, uint32_t* tileRef,
                               int32_t* dataSize)
{
    if (blob == nullptr || size < kMeshSetHeaderSize)
        return nullptr;
    const int32_t tileCount = ReadAt<int32_t>(blob, 8);
    const uint8_t* found = nullptr;
    // The first matching record wins. Without a match, tileRef and dataSize are left unwritten.
    ForEachRecord(blob, size, tileCount, [&](uint32_t ref, const uint8_t* data, int32_t recordSize) {
        if (ref == 0 || recordSize == 0 || static_cast<int>(mesh.DecodeTile(ref)) != slot)
            return true;
        found = data;
        *tileRef = ref;
        *dataSize = recordSize;
        return false;
    });
    return found;
}

}  // namespace Navigation
