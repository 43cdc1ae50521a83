#pragma once

#include <memory>

#include "Platform/Video/MediaTime.h"
#include "Platform/Video/PixelBuffer.h"

namespace media {

// One delivered video frame: its picture and the time it is to be shown at.
struct SampleBuffer {
    PixelBufferRef imageBuffer;
    Time presentationTime = Time::Invalid();
};

using SampleBufferRef = std::shared_ptr<SampleBuffer>;

}  // namespace media
