#pragma once

#include <string>

namespace media {

// Why a media operation failed: what went wrong (FFmpeg's own text where it
// comes from FFmpeg) and, on a line of its own when reported, what it was doing.
struct MediaError {
    std::string localizedDescription;
    std::string localizedFailureReason;

    bool IsSet() const { return !localizedDescription.empty(); }
};

}  // namespace media
