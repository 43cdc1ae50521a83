#pragma once

#include <cstdint>
#include <cstdio>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"

// One output of the procedural output cache on disk, in host byte order: the
// 16-byte kit output record (its pixel pointer slot ignored when read), the
// uint32 byte count n, then the n pixel bytes of every level. Complete when
// the file holds exactly 20 + n bytes.
constexpr size_t kProceduralCacheHeaderSize = 20;

// Reads a cache file for a texture of textureFormat. The record must name a
// size of at least 1 x 1 whose chain (its mip count, 0 the full chain) takes
// exactly n bytes in textureFormat; only then are n bytes allocated (through
// the system's allocation callback) and read. False for anything else, with
// nothing allocated.
bool ReadProceduralCacheFile(FILE* file, int32_t textureFormat, KitOutputRecord& record);

// Writes the record, n and n bytes of the record's pixels; true when all
// three writes succeeded.
bool WriteProceduralCacheFile(FILE* file, const KitOutputRecord& record, uint32_t byteCount);
