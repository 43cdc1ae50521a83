/*
 * Checks a BGRA picture pixel by pixel against one expected colour, stopping at the first pixel
 * that is off and reporting its place and values.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ManualHostClock.h"
#include "Platform/Video/PixelBuffer.h"
#include "platform/video/VideoFixture.h"

// Whether every pixel of the picture is the colour, each channel within
// `tolerance` (the codec's rounding of solid colours), alpha opaque.
inline ::testing::AssertionResult PictureIsColour(const media::PixelBuffer& picture, const FixtureColour& colour,
                                                  int tolerance = 10)
{
    for (int y = 0; y < picture.Height(); ++y) {
        // Rows are found by their stride, so padding after the last pixel of a row is not
        // compared.
        const uint8_t* row = picture.Bytes() + static_cast<size_t>(y) * picture.BytesPerRow();
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            // Blue comes first in memory, so red is p[2]. The bytes are subtracted as ints and may
            // go negative; with the default tolerance a difference of 10 passes and 11 fails.
            if (std::abs(p[2] - colour.red) > tolerance || std::abs(p[1] - colour.green) > tolerance ||
                std::abs(p[0] - colour.blue) > tolerance || p[3] != 255)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is BGRA " << int(p[0]) << " " << int(p[1]) << " "
                       << int(p[2]) << " " << int(p[3]) << ", expected RGB " << int(colour.red) << " "
                       << int(colour.green) << " " << int(colour.blue);
        }
    }
    // A picture without pixels also ends here.
    return ::testing::AssertionSuccess();
}
