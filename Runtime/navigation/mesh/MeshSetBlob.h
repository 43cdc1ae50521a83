#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/navigation/mesh/NavStatus.h"

namespace Navigation {

class TileMesh;

// The mesh set blob: magic 0x4D534554, version 1, tile count (the runtime
// mesh's slots), grid origin, tile width and height, maximum tiles and
// maximum polygons per tile, then per tile its stored reference, data size
// and data. Little-endian.
constexpr uint32_t kMeshSetMagic = 0x4D534554;  // bytes "TESM"
constexpr int32_t kMeshSetVersion = 1;
constexpr size_t kMeshSetHeaderSize = 40;

// Initialises mesh from the blob and adds every record with a non-zero
// reference and size as a tile the mesh owns (a copy). Fails on a wrong
// magic or version, limits with fewer than 10 salt bits, a record that runs
// past the blob, or any refused tile; the mesh may then hold some tiles and
// must be discarded. A tile count of 0 leaves an empty mesh.
Status LoadMeshSet(const uint8_t* blob, size_t size, TileMesh& mesh);

// The data of the record that stores the tile of slot (the record whose
// stored reference names the slot), or null.
const uint8_t* FindMeshSetTile(const uint8_t* blob, size_t size, const TileMesh& mesh, int slot, uint32_t* tileRef,
                               int32_t* dataSize);

}  // namespace Navigation
