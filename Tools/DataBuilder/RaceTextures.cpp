#include "Tools/DataBuilder/RaceTextures.h"

#include <algorithm>
#include <cmath>

namespace RaceTextures {

namespace {

constexpr float kPi = 3.14159265f;

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// A number in [0, 1) for the point, the same for the same arguments.
float Random(int x, int y, uint32_t seed)
{
    const uint32_t bits = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) >> 8;
    return static_cast<float>(bits) * (1.0f / 16777216.0f);
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Value noise in [0, 1) over the unit square of (u, v), `cellsU` by
// `cellsV` lattice cells, smooth between the lattice points and repeating
// across the square's edges.
float ValueNoise(float u, float v, int cellsU, int cellsV, uint32_t seed)
{
    const float x = u * static_cast<float>(cellsU);
    const float y = v * static_cast<float>(cellsV);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float sx = Smooth(x - static_cast<float>(x0));
    const float sy = Smooth(y - static_cast<float>(y0));
    const auto at = [&](int i, int j) {
        return Random(((x0 + i) % cellsU + cellsU) % cellsU, ((y0 + j) % cellsV + cellsV) % cellsV, seed);
    };
    return Mix(Mix(at(0, 0), at(1, 0), sx), Mix(at(0, 1), at(1, 1), sx), sy);
}

// Octaves of value noise from `cells` cells upwards, each twice as fine
// and half as strong as the one before, in [0, 1).
float Fractal(float u, float v, int cells, int octaves, uint32_t seed)
{
    float sum = 0.0f;
    float weight = 0.0f;
    float amplitude = 1.0f;
    for (int octave = 0; octave < octaves; ++octave, cells *= 2, amplitude *= 0.5f) {
        sum += amplitude * ValueNoise(u, v, cells, cells, seed + static_cast<uint32_t>(octave));
        weight += amplitude;
    }
    return sum / weight;
}

Image Blank(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    return image;
}

uint8_t Byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

void Put(Image& image, int x, int y, float r, float g, float b)
{
    uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    pixel[0] = Byte(r);
    pixel[1] = Byte(g);
    pixel[2] = Byte(b);
}

// Calls `shade(x, y, u, v)` for every pixel, (u, v) its centre.
template <class Shade>
void ForEachPixel(const Image& image, Shade shade)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            shade(x, y, (static_cast<float>(x) + 0.5f) / static_cast<float>(image.width),
                  (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height));
}

// The digits 0 to 9, seven rows of five pixels each (bit 4 the left one),
// the top row first.
constexpr uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};
constexpr int kDigitColumns = 5;
constexpr int kDigitRows = 7;

bool DigitPixel(int digit, int x, int y) { return ((kDigits[digit][y] >> (kDigitColumns - 1 - x)) & 1) != 0; }

// The number's digits (the last two of it), drawn centred on (0.5, 0.5) of
// the texture, each bitmap pixel `unit` wide, one pixel apart: whether the
// point (u, v) falls on one.
bool OnNumber(int number, float u, float v)
{
    const int digits[2] = {number / 10 % 10, number % 10};
    const int count = number >= 10 ? 2 : 1;
    const int* first = count == 2 ? digits : digits + 1;
    const float unit = count == 2 ? 0.05f : 0.062f;
    const float width = unit * static_cast<float>(count * kDigitColumns + count - 1);
    const float gx = (u - (0.5f - width / 2)) / unit;
    const float gy = ((0.5f + unit * kDigitRows / 2) - v) / unit;
    if (gx < 0 || gy < 0 || gy >= kDigitRows)
        return false;
    const int column = static_cast<int>(gx);
    const int which = column / (kDigitColumns + 1);
    const int x = column % (kDigitColumns + 1);
    return which < count && x < kDigitColumns && DigitPixel(first[which], x, static_cast<int>(gy));
}

}  // namespace

Image Asphalt()
{
    Image image = Blank(128, 128);
    ForEachPixel(image, [&](int x, int y, float u, float v) {
        float value = 0.80f + 0.10f * (Fractal(u, v, 4, 3, 11) - 0.5f) + 0.08f * (ValueNoise(u, v, 64, 64, 12) - 0.5f) +
                      0.12f * (Random(x, y, 13) - 0.5f);
        const float speck = Random(x, y, 14);
        if (speck < 0.025f)
            value += 0.12f;
        else if (speck > 0.975f)
            value -= 0.10f;
        Put(image, x, y, value, value, value);
    });
    return image;
}

Image Grass()
{
    Image image = Blank(128, 128);
    ForEachPixel(image, [&](int x, int y, float u, float v) {
        // Two mown bands across v, one light and one dark.
        const float bands = 0.05f * std::cos(2.0f * kPi * v);
        // Blades: streaks along v.
        const float blades = 0.10f * (ValueNoise(u, v, 128, 16, 22) - 0.5f) + 0.08f * (Random(x, y, 23) - 0.5f);
        const float value = 0.85f + bands + blades + 0.06f * (Fractal(u, v, 8, 2, 24) - 0.5f);
        // Drier (yellower) and lusher patches.
        const float dry = Fractal(u, v, 4, 3, 21) - 0.5f;
        Put(image, x, y, value * (1.0f + 0.30f * dry), value * (1.0f + 0.04f * dry), value * (1.0f - 0.35f * dry));
    });
    return image;
}

Image BarrierStripes()
{
    static constexpr float kRed[3] = {0.85f, 0.12f, 0.10f};
    static constexpr float kWhite[3] = {0.92f, 0.92f, 0.92f};
    Image image = Blank(128, 32);
    ForEachPixel(image, [&](int x, int y, float u, float v) {
        const float* colour = u < 0.5f ? kRed : kWhite;
        const float grime = 1.0f - 0.18f * (1.0f - Smooth(std::min(v / 0.4f, 1.0f)));
        const float shade =
            grime * (1.0f + 0.06f * (Fractal(u, v, 8, 3, 31) - 0.5f) + 0.04f * (Random(x, y, 32) - 0.5f));
        Put(image, x, y, colour[0] * shade, colour[1] * shade, colour[2] * shade);
    });
    return image;
}

Image Kerb()
{
    static constexpr float kRed[3] = {0.80f, 0.10f, 0.08f};
    static constexpr float kWhite[3] = {0.94f, 0.94f, 0.94f};
    Image image = Blank(64, 32);
    ForEachPixel(image, [&](int x, int y, float u, float v) {
        const float* colour = u < 0.5f ? kRed : kWhite;
        const float shade = (0.82f + 0.18f * std::sin(kPi * v)) * (1.0f + 0.05f * (Random(x, y, 41) - 0.5f));
        Put(image, x, y, colour[0] * shade, colour[1] * shade, colour[2] * shade);
    });
    return image;
}

Image CarNumber(int number, const ColorRGBA& paint)
{
    number = std::max(number, 0) % 100;
    constexpr int kSize = 64;
    // Four by four samples a pixel smooth the disc's and the digits' edges.
    constexpr int kSamples = 4;
    constexpr float kDisc = 0.42f;
    constexpr float kRing = 0.47f;
    constexpr float kInk = 0.06f;
    Image image = Blank(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float sum[3] = {0, 0, 0};
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / kSamples) / kSize;
                    const float v = (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / kSamples) / kSize;
                    const float r = std::hypot(u - 0.5f, v - 0.5f);
                    float colour[3] = {paint.r, paint.g, paint.b};
                    if (r < kRing) {
                        const bool ink = r >= kDisc || OnNumber(number, u, v);
                        colour[0] = colour[1] = colour[2] = ink ? kInk : 0.95f;
                    }
                    for (int c = 0; c < 3; ++c)
                        sum[c] += colour[c];
                }
            constexpr float kShare = 1.0f / (kSamples * kSamples);
            Put(image, x, y, sum[0] * kShare, sum[1] * kShare, sum[2] * kShare);
        }
    return image;
}

}  // namespace RaceTextures
