#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// A PNG file decoded as 8-bit RGB, top row first.
struct DecodedPNG {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // The pixel at (x, y) with y counted from the bottom row, as engine images count.
    const uint8_t* PixelFromBottom(int x, int y) const
    {
        return rgb.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
    }
};

inline DecodedPNG DecodePNGFile(const std::string& path)
{
    DecodedPNG decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return decoded;
    image.format = PNG_FORMAT_RGB;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) != 0;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    return decoded;
}
