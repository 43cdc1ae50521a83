#pragma once

#include <cstdint>

#include "Runtime/textures/images/PixelImage.h"

// Where the image decoders put their pixels. A decoder that has read a
// file's header asks once for the level-0 image of the decoded width, height
// and format and writes its rows straight into the answer, which must be
// exactly that size in the row layout the decoder writes (see the decoders);
// an empty or different answer refuses the image and the decoder answers
// false.
class ImageDecodeDestination {
public:
    virtual ~ImageDecodeDestination() = default;
    virtual PixelImageRef PrepareImage(int32_t width, int32_t height, int32_t format) = 0;
};

// A destination backed by a PixelImage, reinitialised to the decoded size
// and format.
class PixelImageDecodeDestination : public ImageDecodeDestination {
public:
    explicit PixelImageDecodeDestination(PixelImage& image) : m_Image(image) {}
    PixelImageRef PrepareImage(int32_t width, int32_t height, int32_t format) override
    {
        m_Image.Reinitialize(width, height, format);
        return m_Image;
    }

private:
    PixelImage& m_Image;
};
