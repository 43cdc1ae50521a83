/*
 * Loads a tracker module whole into memory and plays it through libxmp, handing the 16-bit result
 * out as floats. Open gathers the bytes, loads the module, starts the player and works out format
 * and length, and hands the decoder over only when all of that has succeeded. Read renders from
 * the library's current place, limited by m_Position, so Seek has to move both. m_Loaded and
 * m_Playing record how far Open came, and the destructor undoes just those steps.
 */
#include "Platform/SoundKit/XmpDecoder.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>

namespace SoundKit {

namespace {

constexpr int kModuleChannels = 2;

// The whole source in memory: 54 when a stream is not all there yet.
int32_t ReadWholeModule(SoundDataReader& reader, std::vector<uint8_t>* bytes)
{
    constexpr uint32_t kChunk = 65536;
    for (;;) {
        // Tested before each chunk, so the buffer can pass the limit by less than one chunk before
        // the next round refuses it.
        if (bytes->size() >= XmpDecoder::kMaxModuleBytes)
            return DecodeResult::kUnsupportedFormat;
        const size_t at = bytes->size();
        bytes->resize(at + kChunk);
        uint32_t got = 0;
        const int32_t result = reader.Read(bytes->data() + at, kChunk, &got);
        // Cut back to what arrived before the result is looked at, so bytes that come with the
        // end-of-file code are kept.
        bytes->resize(at + got);
        if (result == DecodeResult::kEndOfFile)
            return DecodeResult::kOk;
        if (result != DecodeResult::kOk)
            return result;
    }
}

int32_t TypeOfModule(const char* type)
{
    const std::string name = type;
    if (name.find("Impulse Tracker") != std::string::npos)
        return kSoundTypeIT;
    if (name.find("Scream Tracker 3") != std::string::npos)
        return kSoundTypeS3M;
    if (name.find("Fast Tracker II") != std::string::npos || name.find("FastTracker") != std::string::npos)
        return kSoundTypeXM;
    // Whatever matches no other name counts as MOD, which also sends it through ModComplete in
    // Open.
    return kSoundTypeMOD;
}

uint32_t BigEndian16(const uint8_t* bytes) { return uint32_t(bytes[0]) << 8 | bytes[1]; }

// False when a 31-instrument MOD holds fewer bytes than its header, pattern
// table and sample lengths add up to: the file was cut short (the library
// would play silence for what is missing).
bool ModComplete(const std::vector<uint8_t>& bytes, const xmp_module& module)
{
    constexpr size_t kHeaderBytes = 1084;
    if (module.ins != 31 || bytes.size() < kHeaderBytes)
        return true;
    // Without four printable characters at offset 1080 the layout assumed below may not hold, so
    // the file passes unchecked.
    for (size_t i = 1080; i < kHeaderBytes; ++i)
        if (bytes[i] < 0x20 || bytes[i] > 0x7E)
            return true;
    const uint8_t* order = bytes.data() + 952;
    // Patterns are numbered from 0, so the highest number in the order table plus one is how many
    // the file must hold.
    const uint64_t patterns = uint64_t(*std::max_element(order, order + 128)) + 1;
    // Each pattern has 64 rows of 4 bytes per channel: 10 patterns of 4 channels need 10240 bytes
    // after the header.
    uint64_t needed = kHeaderBytes + patterns * 64 * uint64_t(std::max(module.chn, 0)) * 4;
    // Sample lengths are stored in 16-bit words, hence the doubling.
    for (size_t i = 0; i < 31; ++i)
        needed += 2 * uint64_t(BigEndian16(bytes.data() + 20 + 30 * i + 22));
    return bytes.size() >= needed;
}

} // namespace

XmpDecoder::~XmpDecoder()
{
    if (m_Context == nullptr)
        return;
    // Undone in the reverse order of Open: the player ends before its module is released, and the
    // context goes last.
    if (m_Playing)
        xmp_end_player(static_cast<xmp_context>(m_Context));
    if (m_Loaded)
        xmp_release_module(static_cast<xmp_context>(m_Context));
    xmp_free_context(static_cast<xmp_context>(m_Context));
}

int32_t XmpDecoder::Open(std::unique_ptr<SoundDataReader> reader, std::unique_ptr<SoundDecoder>* decoder)
{
    std::vector<uint8_t> bytes;
    if (const int32_t result = ReadWholeModule(*reader, &bytes); result != DecodeResult::kOk)
        return result;
    std::unique_ptr<XmpDecoder> self(new XmpDecoder);
    xmp_context context = xmp_create_context();
    // Stored at once, so that every early return below frees the context through the destructor.
    self->m_Context = context;
    if (context == nullptr || bytes.empty() || xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) != 0)
        return DecodeResult::kUnsupportedFormat;
    self->m_Loaded = true;
    if (xmp_start_player(context, kRenderFrequency, 0) != 0)
        return DecodeResult::kUnsupportedFormat;
    self->m_Playing = true;
    xmp_module_info info = {};
    xmp_get_module_info(context, &info);
    DecodedFormat& format = self->m_Format;
    if (info.mod == nullptr)
        return DecodeResult::kUnsupportedFormat;
    format.type = TypeOfModule(info.mod->type);
    if (format.type == kSoundTypeMOD && !ModComplete(bytes, *info.mod))
        return DecodeResult::kEndOfFile;
    format.channels = kModuleChannels;
    format.frequency = kRenderFrequency;
    format.bits = 16;
    format.format = kSampleFormatPCM16;
    const int durationMs = info.seq_data != nullptr ? std::max(info.seq_data[0].duration, 0) : 0;
    // Multiplied in 64 bits: 100000 ms times 48000 no longer fits in 32. The result is 4800000
    // frames.
    format.lengthFrames = uint32_t(uint64_t(durationMs) * kRenderFrequency / 1000);
    if (format.lengthFrames == 0)
        return DecodeResult::kUnsupportedFormat;
    *decoder = std::move(self);
    return DecodeResult::kOk;
}

int32_t XmpDecoder::Read(float* frames, uint32_t frameCount, uint32_t* framesRead)
{
    // At the end of the length nothing is wanted, and the caller gets kOk with 0 frames.
    const uint32_t wanted = FramesWithinLength(m_Format, m_Position, frameCount);
    *framesRead = 0;
    if (wanted == 0)
        return DecodeResult::kOk;
    m_Rendered.resize(size_t(wanted) * kModuleChannels);
    // Once through: the library answers an error after the module's end
    // and leaves the rest silent.
    xmp_play_buffer(static_cast<xmp_context>(m_Context), m_Rendered.data(), int(m_Rendered.size() * sizeof(int16_t)), 1);
    for (size_t i = 0; i < m_Rendered.size(); ++i)
        frames[i] = float(m_Rendered[i]) * (1.0f / 32768.0f);
    *framesRead = wanted;
    m_Position += wanted;
    return DecodeResult::kOk;
}

int32_t XmpDecoder::Seek(uint32_t frame)
{
    if (BeyondLength(m_Format, frame))
        return DecodeResult::kCannotSeek;
    xmp_context context = static_cast<xmp_context>(m_Context);
    // A fresh start: the library's seek lands on pattern rows.
    xmp_restart_module(context);
    // A null buffer makes the library drop what it still holds of the last rendered piece, which
    // would otherwise be heard first after the seek.
    xmp_play_buffer(context, nullptr, 0, 0);
    // The library seeks in milliseconds: frame 72000 becomes 1500.
    if (frame != 0 && xmp_seek_time(context, int(uint64_t(frame) * 1000 / kRenderFrequency)) < 0)
        return DecodeResult::kCannotSeek;
    m_Position = frame;
    return DecodeResult::kOk;
}

} // namespace SoundKit
