#pragma once

#include "Runtime/textures/images/PixelImage.h"

// The image a device reads pixels back into: a view of pixel rows owned by
// the caller.
class ImageReference : public PixelImageRef {
public:
    using PixelImageRef::PixelImageRef;
    ImageReference() = default;
    explicit ImageReference(const PixelImageRef& view) : PixelImageRef(view) {}
};
