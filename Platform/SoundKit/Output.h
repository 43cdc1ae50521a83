#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

// A driver an output offers.
struct OutputDriver {
    std::string name;
    int32_t speakerMode = kSpeakerModeStereo;
};

// Where the mixer's blocks go: interleaved 32-bit float frames.
class Output {
public:
    virtual ~Output() = default;
    // A real-time output takes blocks at the device's pace (Write blocks);
    // the others take them as fast as they come.
    virtual bool IsRealTime() const = 0;
    virtual int32_t Open(int sampleRate, int channels, uint32_t blockLength, int blockCount) = 0;
    virtual int32_t Write(const float* frames, uint32_t frameCount) = 0;
    virtual void Close() = 0;
};

// The drivers of an output type (kOutputAutoDetect: the ALSA devices).
std::vector<OutputDriver> ListOutputDrivers(int32_t outputType, const std::string& wavPath);
// The output of a type for a driver; null for an unknown type.
std::unique_ptr<Output> MakeOutput(int32_t outputType, const std::string& driverName, const std::string& wavPath);

}  // namespace SoundKit
