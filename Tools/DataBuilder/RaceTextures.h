#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"

// The pixels of the race's textures, made from code with fixed seeds, so the
// same every run: RGBA bytes, row 0 at v = 0, power-of-two sizes (every
// device mipmaps them). Each texture repeats across its edges unless said
// otherwise.
namespace RaceTextures {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // The RGBA bytes of pixel (x, y).
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

    // A width x height image of transparent black.
    static Image Blank(int width, int height)
    {
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        return image;
    }
    // Sets pixel (x, y) counted from the image's top (its row 0 is its bottom).
    void PutFromTop(int x, int y, ColorRGBA32 c)
    {
        uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        p[0] = c.Red();
        p[1] = c.Green();
        p[2] = c.Blue();
        p[3] = c.Alpha();
    }
};

// The metres one repeat of the asphalt and of the grass covers.
constexpr float kAsphaltMetres = 4.0f;
constexpr float kGrassMetres = 8.0f;

// Asphalt grain: light grey, around 0.8 on average, with stone specks and
// faint blotches; the road's colour tints it.
Image Asphalt();
// Grass: bright around 0.85, mown in two bands across v, with patches and
// blades; the grass colour tints it.
Image Grass();
// One red and one white stripe along u (each half of it), grime towards the
// foot (v = 0), clean at the top.
Image BarrierStripes();
// One red and one white block of a kerb along u, shaded across v so the
// kerb looks rounded.
Image Kerb();
// A car's body in its paint with the number in a white disc ringed in
// black in the middle (one or two digits; numbers past 99 show their last
// two). Not repeating: the paint reaches the edges.
Image CarNumber(int number, const ColorRGBA& paint);

}  // namespace RaceTextures
