/*
 * Maps an output type to the drivers it offers and to a new output object for it. Both functions
 * switch over the same types and treat auto-detect as ALSA, so a type that lists drivers can also
 * be made.
 */
#include "Platform/SoundKit/Output.h"

#include "Platform/SoundKit/AlsaOutput.h"
#include "Platform/SoundKit/NoSoundOutput.h"
#include "Platform/SoundKit/WavWriterOutput.h"

namespace SoundKit {

std::vector<OutputDriver> ListOutputDrivers(int32_t outputType, const std::string& wavPath) {
    switch (outputType) {
        case kOutputNoSound: return {OutputDriver{"No sound", kSpeakerModeStereo}};
        case kOutputWavWriter: return {OutputDriver{wavPath.empty() ? "WAV file" : wavPath, kSpeakerModeStereo}};
        case kOutputAutoDetect:
        case kOutputAlsa: {
            std::vector<OutputDriver> drivers;
            for (std::string& device : AlsaOutput::ListDevices())
                drivers.push_back(OutputDriver{std::move(device), kSpeakerModeStereo});
            return drivers;
        }
        default: return {};
    }
}

std::unique_ptr<Output> MakeOutput(int32_t outputType, const std::string& driverName, const std::string& wavPath) {
    switch (outputType) {
        case kOutputNoSound: return std::make_unique<NoSoundOutput>();
        case kOutputWavWriter: return std::make_unique<WavWriterOutput>(wavPath);
        case kOutputAutoDetect:
        // Only ALSA uses the driver name; the WAV writer is given the path instead, and the silent
        // output needs neither.
        case kOutputAlsa: return std::make_unique<AlsaOutput>(driverName);
        default: return nullptr;
    }
}

}  // namespace SoundKit
