#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The sound format of audio data a script hands the engine; UNKNOWN lets the
// engine find it from the data.
enum class AudioType : int32_t {
    UNKNOWN = 0,
    IT = 10,
    MOD = 12,
    MPEG = 13,
    OGGVORBIS = 14,
    S3M = 17,
    WAV = 20,
    XM = 21,
    AUDIOQUEUE = 24,
};

}  // namespace OrvaneEngine
