#include "Platform/SoundKit/SoundDecoder.h"

namespace SoundKit {

SoundDecoder::~SoundDecoder() = default;

int32_t OpenDecoder(const DataSource&, int32_t, int32_t, int32_t, std::unique_ptr<SoundDecoder>* decoder, int32_t)
{
    decoder->reset();
    return 25;
}

} // namespace SoundKit
