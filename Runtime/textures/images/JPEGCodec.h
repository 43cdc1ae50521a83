#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/textures/images/ImageDecodeDestination.h"
#include "Runtime/textures/images/PNGCodec.h"

struct jpeg_decompress_struct;

// JPEG decoding into an image and encoding from one, through libjpeg (the 6b
// interface). Each call makes and frees its own library objects; library
// errors come back as false, never as a process exit. Any thread.

// Decodes JPEG bytes (grey or colour; CMYK is refused) to RGB24, grey as
// equal channels; with compress to RGBA32 with alpha 255 for a DXT1 target. The destination is
// asked for (width, height, RGB24), or (width, height, DXT1) when
// compressing, and must answer an image of exactly that size in RGB24
// (RGBA32 when compressing). The first scanline lands in the image's top row.
// Data that ends early decodes as far as it goes (after the library's
// "Premature end of JPEG file" warning). False for data the library refuses,
// other component counts and a refused destination.
bool DecodeJPEGImage(const uint8_t* bytes, size_t size, ImageDecodeDestination& destination, bool compress = false);

// Appends the image as a baseline JPEG of the given quality (0 to 100), top
// row first. False for an empty image or a library error (the output then
// keeps what it held before).
bool EncodeImageJPG(const PixelImageRef& image, ImageBytes& output, int quality);

// Makes the decompressor read from memory. Reading past the end gives the
// library's end-of-data warning and an end-of-image marker, so data cut short
// ends the image instead of failing it. The bytes must outlive the decoding.
void SetJPEGMemorySource(jpeg_decompress_struct* decompressor, const uint8_t* bytes, size_t size);
