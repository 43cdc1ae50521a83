/*
 * Decodes sound files and raw samples to float frames through libsndfile, which reads its bytes
 * from a SoundDataReader by way of the SndfileIO callbacks. Open first checks the source for
 * truncation and unreadable Vorbis headers, rewinding after each look, then hands the reader to
 * the decoder and lets the library parse it. Read and Seek share m_Position, the next frame to
 * deliver. The callbacks can return only byte counts, so a reader that is not ready reports it
 * through m_ReaderResult.
 */
#include "Platform/SoundKit/SndfileDecoder.h"

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace SoundKit {

namespace {

// A stream of unknown size is as long as the library's offsets reach.
constexpr sf_count_t kUnknownStreamSize = INT32_MAX;

// The container decides the type, except for Ogg, where the codec must also be Vorbis. Open
// refuses whatever comes out as unknown.
int32_t SndfileTypeOf(const SF_INFO& info)
{
    switch (info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
        return kSoundTypeWAV;
    case SF_FORMAT_AIFF:
        return kSoundTypeAIFF;
    case SF_FORMAT_FLAC:
        return kSoundTypeFLAC;
    case SF_FORMAT_OGG:
        return (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS ? kSoundTypeOggVorbis : kSoundTypeUnknown;
    case SF_FORMAT_RAW:
        return kSoundTypeRaw;
    default:
        return kSoundTypeUnknown;
    }
}

// Bits and sample format as stored; compressed data counts as 16-bit.
void DescribeSamples(int subformat, DecodedFormat* format)
{
    // This only describes the source: Read delivers floats whatever is stored. Doubles are
    // therefore reported as 32-bit float.
    switch (subformat) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        format->bits = 8;
        format->format = kSampleFormatPCM8;
        break;
    case SF_FORMAT_PCM_24:
        format->bits = 24;
        format->format = kSampleFormatPCM24;
        break;
    case SF_FORMAT_PCM_32:
        format->bits = 32;
        format->format = kSampleFormatPCM32;
        break;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        format->bits = 32;
        format->format = kSampleFormatPCMFloat;
        break;
    default:
        format->bits = 16;
        format->format = kSampleFormatPCM16;
        break;
    }
}

// No format given means 16-bit. 0 marks a format that cannot be read raw, which Open turns into an
// invalid parameter.
int RawSubformat(int32_t rawFormat)
{
    switch (rawFormat) {
    case kSampleFormatNone:
    case kSampleFormatPCM16:
        return SF_FORMAT_PCM_16;
    case kSampleFormatPCM8:
        return SF_FORMAT_PCM_S8;
    case kSampleFormatPCM24:
        return SF_FORMAT_PCM_24;
    case kSampleFormatPCM32:
        return SF_FORMAT_PCM_32;
    case kSampleFormatPCMFloat:
        return SF_FORMAT_FLOAT;
    default:
        return 0;
    }
}

// False when a WAV or AIFF file's outer chunk claims more bytes than the
// source holds: the file was cut short (the library would play what is
// left). A size of 0 or 0xFFFFFFFF is what writers of unfinished files
// leave, and says nothing.
bool ContainerComplete(SoundDataReader& reader)
{
    if (!reader.SizeKnown())
        return true;
    uint8_t header[12] = {};
    uint32_t got = 0;
    reader.Read(header, sizeof header, &got);
    // Later checks and the library expect the source at its start, so the rewind comes before any
    // return that follows the read.
    reader.Seek(0);
    if (got < sizeof header)
        return true;
    uint32_t claimed = 0;
    // RIFF stores its size with the low byte first, FORM with the high byte first. Any other
    // header leaves the claim at 0 and passes.
    if (std::memcmp(header, "RIFF", 4) == 0)
        claimed = uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 | uint32_t(header[7]) << 24;
    else if (std::memcmp(header, "FORM", 4) == 0)
        claimed = uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 | uint32_t(header[6]) << 8 | uint32_t(header[7]);
    if (claimed == 0 || claimed == 0xFFFFFFFFu)
        return true;
    // The claimed size leaves out the 8 bytes of the chunk's name and size, so a claim of 36 needs
    // a source of 44 bytes. The 64-bit sum cannot wrap for claims near the 32-bit limit.
    return uint64_t(claimed) + 8 <= reader.Size();
}

// libvorbisfile's callbacks over the reader, for the header check below.
size_t VorbisRead(void* buffer, size_t size, size_t count, void* user)
{
    SoundDataReader& reader = *static_cast<SoundDataReader*>(user);
    const uint64_t bytes = uint64_t(size) * count;
    // The reader takes 32-bit byte counts, and a size of 0 would divide by zero below.
    if (size == 0 || bytes > UINT32_MAX)
        return 0;
    uint32_t got = 0;
    reader.Read(buffer, uint32_t(bytes), &got);
    return got / size;
}

int VorbisSeek(void* user, ogg_int64_t offset, int whence)
{
    return static_cast<SoundDataReader*>(user)->SeekFrom(offset, whence) < 0 ? -1 : 0;
}

long VorbisTell(void* user) { return long(static_cast<SoundDataReader*>(user)->Tell()); }

// Whether an Ogg file's Vorbis headers read. libsndfile's own Ogg reader
// keeps the Vorbis set-up of a file whose headers it refuses; libvorbisfile
// looks at them first and lets everything go again.
bool VorbisHeadersRead(SoundDataReader& reader)
{
    OggVorbis_File file;
    // The null entry is the close callback: ov_clear then leaves the reader open, as it still
    // belongs to the caller and is needed for the real open.
    const ov_callbacks callbacks = {&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
    const bool readable = ov_test_callbacks(&reader, &file, nullptr, 0, callbacks) == 0;
    ov_clear(&file);
    reader.Seek(0);
    return readable;
}

bool SourceStartsWith(SoundDataReader& reader, const char* magic)
{
    char head[4] = {};
    uint32_t got = 0;
    reader.Read(head, sizeof head, &got);
    reader.Seek(0);
    return got == sizeof head && std::memcmp(head, magic, sizeof head) == 0;
}

} // namespace

// The library's virtual I/O over the decoder's reader.
struct SndfileIO {
    static SndfileDecoder& Of(void* user) { return *static_cast<SndfileDecoder*>(user); }

    static sf_count_t Length(void* user)
    {
        const SoundDataReader& reader = *Of(user).m_Reader;
        return reader.SizeKnown() ? sf_count_t(std::min<uint64_t>(reader.Size(), INT64_MAX)) : kUnknownStreamSize;
    }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user)
    {
        // The library takes the position it lands on; a refused seek stays put.
        SoundDataReader& reader = *Of(user).m_Reader;
        reader.SeekFrom(offset, whence);
        return sf_count_t(reader.Tell());
    }
    static sf_count_t Read(void* buffer, sf_count_t count, void* user)
    {
        SndfileDecoder& decoder = Of(user);
        uint32_t bytesRead = 0;
        // The result stays within the reader's 32-bit count; a larger request simply gets a short
        // read.
        const uint32_t wanted = uint32_t(std::clamp<sf_count_t>(count, 0, INT32_MAX));
        const int32_t result = decoder.m_Reader->Read(buffer, wanted, &bytesRead);
        // The library sees just a short read here. The flag lets Open and Read tell a source still
        // waiting for data from one that is damaged or at its end.
        if (result == DecodeResult::kNotReady)
            decoder.m_ReaderResult = DecodeResult::kNotReady;
        return bytesRead;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* user) { return sf_count_t(Of(user).m_Reader->Tell()); }
};

SndfileDecoder::SndfileDecoder(std::unique_ptr<SoundDataReader> reader) : m_Reader(std::move(reader)) {}

SndfileDecoder::~SndfileDecoder()
{
    // The file is closed while m_Reader still exists, since members are destroyed after this body
    // and the library's callbacks go through the reader.
    if (m_File != nullptr)
        sf_close(m_File);
}

int32_t SndfileDecoder::Open(std::unique_ptr<SoundDataReader> reader, int32_t type, int32_t rawFrequency,
                             int32_t rawChannels, int32_t rawFormat, std::unique_ptr<SoundDecoder>* decoder)
{
    SF_INFO info = {};
    if (type == kSoundTypeRaw) {
        const int subformat = RawSubformat(rawFormat);
        // Raw data has no header to supply these values, so the caller must give a positive rate
        // and channel count.
        if (rawFrequency <= 0 || rawChannels <= 0 || subformat == 0)
            return DecodeResult::kInvalidParameter;
        info.samplerate = rawFrequency;
        info.channels = rawChannels;
        info.format = SF_FORMAT_RAW | subformat;
        if (!sf_format_check(&info))
            return DecodeResult::kInvalidParameter;
    }
    if (type != kSoundTypeRaw && !ContainerComplete(*reader))
        return DecodeResult::kEndOfFile;
    if (type != kSoundTypeRaw && !reader->IsStreaming() && SourceStartsWith(*reader, "OggS") && !VorbisHeadersRead(*reader))
        return DecodeResult::kUnsupportedFormat;
    // From here the decoder owns the reader, so each failing return below also destroys it.
    std::unique_ptr<SndfileDecoder> self(new SndfileDecoder(std::move(reader)));
    SF_VIRTUAL_IO io = {&SndfileIO::Length, &SndfileIO::Seek, &SndfileIO::Read, &SndfileIO::Write, &SndfileIO::Tell};
    // The library keeps this pointer for its callbacks. Moving the unique_ptr later does not move
    // the decoder itself, so the pointer stays valid.
    self->m_File = sf_open_virtual(&io, SFM_READ, &info, self.get());
    if (self->m_File == nullptr)
        return self->m_ReaderResult == DecodeResult::kNotReady ? DecodeResult::kNotReady : DecodeResult::kUnsupportedFormat;
    const int32_t detected = SndfileTypeOf(info);
    // Raw must match in both directions: a source opened as raw has to come out raw, and one
    // opened as anything else must not.
    if (detected == kSoundTypeUnknown || (detected == kSoundTypeRaw) != (type == kSoundTypeRaw) ||
        info.channels <= 0 || info.samplerate <= 0)
        return DecodeResult::kUnsupportedFormat;
    DecodedFormat& format = self->m_Format;
    format.type = detected;
    format.channels = info.channels;
    format.frequency = info.samplerate;
    DescribeSamples(info.format & SF_FORMAT_SUBMASK, &format);
    const bool lengthKnown = self->m_Reader->SizeKnown() && info.frames >= 0 && info.frames < sf_count_t(kUnknownLength);
    // A whole file whose length the library cannot find (an Ogg file without
    // its last page) was cut short.
    if (self->m_Reader->SizeKnown() && info.frames == SF_COUNT_MAX)
        return DecodeResult::kEndOfFile;
    // Frame counts are 32-bit here and kUnknownLength is reserved, so a count that reaches it is
    // reported as unknown.
    format.lengthFrames = lengthKnown ? uint32_t(info.frames) : kUnknownLength;
    *decoder = std::move(self);
    return DecodeResult::kOk;
}

int32_t SndfileDecoder::Read(float* frames, uint32_t frameCount, uint32_t* framesRead)
{
    // Cleared first, so that a wait noted during Open or an earlier call is not reported again.
    m_ReaderResult = DecodeResult::kOk;
    const uint32_t wanted = FramesWithinLength(m_Format, m_Position, frameCount);
    const sf_count_t got = wanted == 0 ? 0 : sf_readf_float(m_File, frames, sf_count_t(wanted));
    *framesRead = uint32_t(std::max<sf_count_t>(got, 0));
    // The position advances even when an error code follows, so the frames delivered with
    // kNotReady or kEndOfFile count as read.
    m_Position += *framesRead;
    if (m_ReaderResult == DecodeResult::kNotReady)
        return DecodeResult::kNotReady;
    // The data stopped before the length the file gives.
    if (*framesRead < wanted && m_Format.lengthFrames != kUnknownLength)
        return DecodeResult::kEndOfFile;
    return DecodeResult::kOk;
}

int32_t SndfileDecoder::Seek(uint32_t frame)
{
    if (BeyondLength(m_Format, frame))
        return DecodeResult::kCannotSeek;
    if (sf_seek(m_File, sf_count_t(frame), SEEK_SET) < 0)
        return DecodeResult::kCannotSeek;
    // Set only after the library has moved, so a refused seek leaves the position matching the
    // file as last read.
    m_Position = frame;
    return DecodeResult::kOk;
}

} // namespace SoundKit
