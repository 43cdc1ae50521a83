#pragma once

#include <cstddef>
#include <cstdint>

namespace Navigation {

// Whether tile data in the stored layout can be read without leaving it: the
// magic and version, sections that fill the data size exactly, and every
// vertex index, edge code, detail base and count, detail-triangle index,
// bounding-volume node, off-mesh polygon index and off-mesh base in range.
// Polygons have 3 to 6 vertices (off-mesh ones 2 to 6). The data is 4-byte
// aligned.
bool IsTileDataSound(const uint8_t* data, size_t size);

}  // namespace Navigation
