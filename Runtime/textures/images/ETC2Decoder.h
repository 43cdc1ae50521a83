#pragma once

#include <cstdint>

#include "Runtime/textures/images/BlockSource.h"

// Software decoders of the ETC2 formats (RGB, RGB with punch-through alpha,
// RGBA with an EAC alpha block) into R, G, B, A pixels, bit for bit as the
// OpenGL ES 3.0 graphics API decodes them. Pure; any thread.
//
// The image decoders walk ceil(width / 4) x ceil(height / 4) blocks, row of
// blocks by row of blocks; block (bx, by) covers the pixels at (4 bx, 4 by).
// Destination rows are destinationWidth x 4 bytes apart; pixels at or beyond
// destinationWidth or destinationHeight are not written.

// One 64-bit colour block (the 8 bytes read big-endian) into 16 R, G, B
// triples and, with punchThrough, 16 alpha values (0 or 255); pixels row by
// row. Individual, differential, T, H and planar modes.
void DecodeETC2Block(uint64_t blockWord, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough);
// One 64-bit EAC alpha block into 16 alpha values, row by row.
void DecodeEACAlphaBlock(uint64_t blockWord, uint8_t* alphaOut);

// Code 45: 8-byte blocks, alpha 255.
void DecodeETC2RGBImage(uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                        int32_t destinationWidth, int32_t destinationHeight);
// Code 46: 8-byte blocks with punch-through alpha; transparent pixels are 0, 0, 0, 0.
void DecodeETC2RGBA1Image(uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                          int32_t destinationWidth, int32_t destinationHeight);
// Code 47: 16-byte blocks, an EAC alpha block then a colour block.
void DecodeETC2RGBA8Image(uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                          int32_t destinationWidth, int32_t destinationHeight);
// The decoder of an ETC2 code (45 to 47); nothing for other codes.
void DecodeETC2Image(int32_t format, uint8_t* destination, const BlockSource& source, int32_t width, int32_t height,
                     int32_t destinationWidth, int32_t destinationHeight);
