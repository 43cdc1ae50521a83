#pragma once

#include <memory>
#include <vector>

#include "Platform/SoundKit/SoundDataReader.h"
#include "Platform/SoundKit/SoundDecoder.h"

struct mpg123_handle_struct;

namespace SoundKit {

// MPEG audio layers 2 and 3 through libmpg123 (also the hardware decoder's
// type, 24). A source of known size is read through the library's reader
// hooks, with its exact length scanned; a callback source, whose bytes may
// still be arriving, goes through the library's feed interface in chunks of
// kStreamChunkBytes.
class Mpg123Decoder : public SoundDecoder {
public:
    static constexpr uint32_t kStreamChunkBytes = 16384;

    ~Mpg123Decoder() override;

    // Answers 25 when no MPEG frame is found, 54 when a stream has not yet
    // brought the first one.
    static int32_t Open(std::unique_ptr<SoundDataReader> reader, int32_t type, std::unique_ptr<SoundDecoder>* decoder);

    const DecodedFormat& Format() const override { return m_Format; }
    int32_t Read(float* frames, uint32_t frameCount, uint32_t* framesRead) override;
    int32_t Seek(uint32_t frame) override;

private:
    explicit Mpg123Decoder(std::unique_ptr<SoundDataReader> reader);
    int32_t OpenLibrary();
    int32_t ReadFormat();
    // Feeds the library the next chunk of a stream: 0, 22 at its end, 54 dry.
    int32_t FeedChunk();

    std::unique_ptr<SoundDataReader> m_Reader;
    mpg123_handle_struct* m_Handle = nullptr;
    bool m_Feeding = false;
    bool m_FeedEnded = false;
    bool m_HasInfoTag = false;
    std::vector<uint8_t> m_Chunk;
    DecodedFormat m_Format;
    uint64_t m_Position = 0;

    friend struct Mpg123IO;
};

} // namespace SoundKit
