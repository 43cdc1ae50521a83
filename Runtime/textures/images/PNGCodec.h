#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/textures/images/ImageDecodeDestination.h"
#include "Runtime/textures/images/PixelImage.h"

// PNG decoding into an image and encoding from one, through libpng. Each
// call makes and frees its own library objects; any thread.

// Encoded image bytes; appending grows the capacity to at least twice its size.
using ImageBytes = LabeledArray<uint8_t>;

// Decodes PNG bytes. Every colour type and depth arrives as 8-bit A, R, G, B
// (ARGB32; palette and tRNS alpha kept, grey widened, 16-bit samples
// stripped, a gAMA chunk applied for screen gamma 2.0); with compress as R,
// G, B, A (RGBA32) for a DXT5 target. The destination is asked for (width,
// height, ARGB32), or (width, height, DXT5) when compressing, and must answer
// an image of exactly that size in ARGB32 (RGBA32 when compressing). The
// file's first row lands in the image's top row. False for bytes that are not
// a whole, valid PNG or a refused destination.
bool DecodePNGImage(const uint8_t* bytes, size_t size, ImageDecodeDestination& destination, bool compress = false);

// Appends the image as an 8-bit PNG, top row first: RGB for RGB24, BGR24 and
// RGB565 images, RGBA for every other format. False for an empty image or a
// library error (the output then keeps what it held before).
bool EncodeImagePNG(const PixelImageRef& image, ImageBytes& output);
// EncodeImagePNG, then the bytes written to path; false when either fails.
bool WriteImagePNGFile(const PixelImageRef& image, const CoreString& path);
