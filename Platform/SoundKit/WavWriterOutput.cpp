#include "Platform/SoundKit/WavWriterOutput.h"

#include <sndfile.h>

namespace SoundKit {

int32_t WavWriterOutput::Open(int sampleRate, int channels, uint32_t, int) {
    Close();
    if (m_Path.empty())
        return kErrOutputInit;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    m_File = sf_open(m_Path.c_str(), SFM_WRITE, &info);
    if (m_File == nullptr)
        return kErrOutputInit;
    // The peak chunk carries the time of writing: without it two renderings
    // of the same session are the same bytes.
    sf_command(m_File, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    return kOk;
}

int32_t WavWriterOutput::Write(const float* frames, uint32_t frameCount) {
    if (m_File == nullptr)
        return kErrUninitialized;
    const sf_count_t written = sf_writef_float(m_File, frames, frameCount);
    return written == static_cast<sf_count_t>(frameCount) ? kOk : kErrFileBad;
}

void WavWriterOutput::Close() {
    if (m_File != nullptr) {
        sf_close(m_File);
        m_File = nullptr;
    }
}

}  // namespace SoundKit
