#pragma once

#include <memory>

#include "Platform/SoundKit/SoundDataReader.h"
#include "Platform/SoundKit/SoundDecoder.h"

struct sf_private_tag;

namespace SoundKit {

// WAV, AIFF, FLAC, Ogg Vorbis and raw PCM through libsndfile, which reads
// the source through its virtual I/O.
class SndfileDecoder : public SoundDecoder {
public:
    ~SndfileDecoder() override;

    // `type` 16 opens raw PCM of the given frequency, channels and format;
    // any other type lets the library read the header, and answers 25 for a
    // file it cannot read or of a kind the kit does not take.
    static int32_t Open(std::unique_ptr<SoundDataReader> reader, int32_t type, int32_t rawFrequency,
                        int32_t rawChannels, int32_t rawFormat, std::unique_ptr<SoundDecoder>* decoder);

    const DecodedFormat& Format() const override { return m_Format; }
    int32_t Read(float* frames, uint32_t frameCount, uint32_t* framesRead) override;
    int32_t Seek(uint32_t frame) override;

private:
    explicit SndfileDecoder(std::unique_ptr<SoundDataReader> reader);

    std::unique_ptr<SoundDataReader> m_Reader;
    sf_private_tag* m_File = nullptr;
    DecodedFormat m_Format;
    uint64_t m_Position = 0;
    // The last result the reader gave inside the library (54: ran dry).
    int32_t m_ReaderResult = 0;

    friend struct SndfileIO;
};

} // namespace SoundKit
