#pragma once

#include <cstdint>

#include "Runtime/textures/images/PixelImage.h"

// Sizes and layouts of mip chains and block-compressed levels, for the
// texture classes and the graphics devices. Byte counts are 64-bit; callers
// that keep them in 32 bits refuse totals that do not fit. Any thread.

// 1 + the index of the highest set bit of the largest size; 0 when all are 0
// (negative sizes count as 0).
int32_t CalculateMipCount(int32_t width, int32_t height, int32_t depth);
// The image byte sizes of levels 0 .. levels - 1 (each level halving, at
// least 1 x 1); 0 for an empty size or no levels.
int64_t MipChainByteSize(int32_t width, int32_t height, int32_t format, int32_t levels);
// MipChainByteSize over CalculateMipCount (width, height, 1) levels.
int64_t FullMipChainByteSize(int32_t width, int32_t height, int32_t format);
// The byte size of a level as uploaded: RGB24 and BGR24 count as ARGB32.
int64_t UploadImageByteSize(int32_t width, int32_t height, int32_t format);

// Fills levels 1 .. of the chain at levels (level 0 first, each level depth
// slices of tightly packed rows) by halving each level bilinearly; volumes
// average pairs of slices (an odd last slice is not used). Formats without a
// pixel layout, and levels whose rows pass 2^31 bytes, are left as they are.
void BuildMipChain(uint8_t* levels, int32_t width, int32_t height, int32_t depth, int32_t format);
// Copies the block rows of a compressed level into a level of another size
// (rows of (width + 3) / 4 blocks, 8 bytes a block for DXT1, ETC1, ATC RGB,
// EAC R, ETC2 RGB and RGBA1, 16 otherwise), each to the start of its
// destination row; only what fits the destination is copied. With zeroFill
// the rest of the destination is zeroed.
void CopyBlockImageRows(int32_t format, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
                        uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight, bool zeroFill);
// Rewrites DXT1 blocks as DXT5 blocks with an opaque alpha half; output
// block rows are ((destinationWidth + 3) / 4) x 16 bytes apart and keep no
// more blocks than they hold. Returns the end of the source blocks.
const uint8_t* ExpandDXT1ToDXT5(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination,
                                int32_t destinationWidth);
// Repeats the last used column to the right of the used area and the last
// used row (and its last pixel) above it. Nothing for an empty used area or
// one larger than the image.
void PadImageEdges(const PixelImageRef& image, int32_t usedWidth, int32_t usedHeight);
