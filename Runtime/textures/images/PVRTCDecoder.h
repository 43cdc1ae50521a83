#pragma once

#include <cstddef>
#include <cstdint>

// The software block decoder: turns a compressed texture level into 32-bit
// R, G, B, A pixels for devices without the format and for pixel reads. It
// decodes PVRTC at 2 and 4 bits a pixel itself and hands the ETC2 formats to
// the ETC2 decoders; every other format is refused. Pure; any thread.
//
// The level is sourceBytes bytes (its ImageByteSize); blocks beyond them read
// as zero. Destination rows are destinationWidth x 4 bytes apart; pixels at
// or beyond destinationWidth or destinationHeight are not written.

// True for PVRTC (codes 30 to 33; width and height powers of two, otherwise
// false) and ETC2 (45 to 47); false, with nothing written, for every other
// format or a negative size.
bool DecompressPVRTCImage(int32_t format, int32_t width, int32_t height, const uint8_t* source, size_t sourceBytes,
                          int32_t destinationWidth, int32_t destinationHeight, uint8_t* destination);
// DecompressPVRTCImage for a texture's mip level (the level number is not used).
bool DecompressBlockImage(int32_t format, int32_t width, int32_t height, int32_t mipLevel, const uint8_t* source,
                          size_t sourceBytes, int32_t destinationWidth, int32_t destinationHeight,
                          uint8_t* destination);

// The index of block (bx, by) in a grid of xBlocks x yBlocks (powers of two)
// stored in twiddled order is PVRTCTwiddleY (by) + PVRTCTwiddleX (bx): the
// low bits of by and bx interleaved (by in the even bits), the longer axis's
// remaining bits above them.
uint64_t PVRTCTwiddleY(uint32_t by, uint32_t xBlocks, uint32_t yBlocks);
uint64_t PVRTCTwiddleX(uint32_t bx, uint32_t xBlocks, uint32_t yBlocks);
