#pragma once

#include <cstdint>

// Software decoding of DXT1, DXT3 and DXT5 blocks, for pixel reads of
// textures whose level is kept in one of those formats. Pure; any thread.

// Bytes of one block of the format: 8 for DXT1, 16 for DXT3 and DXT5.
int32_t DXTBlockBytes(int32_t format);
// Decodes one 4x4 block of format (10, 11 or 12) into 16 pixels of bytes R,
// G, B, A, row by row. Colours widen by repeating their top bits; DXT1
// blocks whose first colour is not above the second have a halfway colour
// and transparent black.
void DecodeDXTBlock(int32_t format, const uint8_t* block, uint8_t* rgba);
