#pragma once

#include <string>

#include "Platform/SoundKit/Output.h"

typedef struct sf_private_tag SNDFILE;

namespace SoundKit {

// Writes what the mixer renders into a WAV file of 32-bit float samples,
// through libsndfile. The file holds nothing but the format and the samples,
// so the same rendering writes the same bytes.
class WavWriterOutput : public Output {
public:
    explicit WavWriterOutput(std::string path) : m_Path(std::move(path)) {}
    ~WavWriterOutput() override { Close(); }

    bool IsRealTime() const override { return false; }
    // 60 when the file cannot be made.
    int32_t Open(int sampleRate, int channels, uint32_t blockLength, int blockCount) override;
    int32_t Write(const float* frames, uint32_t frameCount) override;
    void Close() override;

private:
    std::string m_Path;
    SNDFILE* m_File = nullptr;
};

}  // namespace SoundKit
