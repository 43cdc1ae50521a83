/*
 * Decodes MPEG audio to interleaved 32-bit float frames through libmpg123, over a reader the
 * decoder owns. Opening sets up the library handle and then settles the format, and an object that
 * fails either step is dropped before the caller gets it. A seekable source is pulled by the
 * library through hooks, while a streaming source is pushed to it chunk by chunk whenever it asks
 * for more. The feeding flag picks between the two paths in opening, reading and seeking, and the
 * frame position is kept in step by reads and seeks.
 */
#include "Platform/SoundKit/Mpg123Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace SoundKit {

namespace {

// A stream that brings this many bytes without a frame is not MPEG audio.
constexpr uint64_t kStreamSearchLimit = 1u << 20;
// Samples in one layer 2 or 3 frame.
constexpr off_t kFrameSamples = 1152;

// Whether the first frames carry an encoder's info tag, whose frame count
// is then the stream's announced length.
bool HasInfoTag(SoundDataReader& reader)
{
    uint8_t head[8192];
    uint32_t got = 0;
    reader.Read(head, sizeof head, &got);
    // The probe consumed the start of the data, so the reader is rewound for the library to see
    // the first frame.
    reader.Seek(0);
    // The bound keeps each four-byte compare inside the bytes read; with fewer than four the loop
    // is skipped and the answer is false.
    for (uint32_t i = 0; i + 4 <= got; ++i)
        if (std::memcmp(head + i, "Xing", 4) == 0 || std::memcmp(head + i, "Info", 4) == 0)
            return true;
    return false;
}

} // namespace

// The library's reader hooks over the decoder's reader.
struct Mpg123IO {
    static mpg123_ssize_t Read(void* user, void* buffer, size_t count)
    {
        SoundDataReader& reader = *static_cast<Mpg123Decoder*>(user)->m_Reader;
        uint32_t bytesRead = 0;
        // The cap keeps the narrowing to 32 bits from losing high bits. The reader's status is
        // dropped, so the library learns of an end or a failure from a count of zero.
        reader.Read(buffer, uint32_t(std::min<size_t>(count, INT32_MAX)), &bytesRead);
        return mpg123_ssize_t(bytesRead);
    }
    static off_t Seek(void* user, off_t offset, int whence)
    {
        return off_t(static_cast<Mpg123Decoder*>(user)->m_Reader->SeekFrom(offset, whence));
    }
};

Mpg123Decoder::Mpg123Decoder(std::unique_ptr<SoundDataReader> reader) : m_Reader(std::move(reader)) {}

// The body runs before the members are destroyed, so the reader is still alive while the library
// closes the handle that uses it.
Mpg123Decoder::~Mpg123Decoder()
{
    if (m_Handle != nullptr) {
        mpg123_close(m_Handle);
        mpg123_delete(m_Handle);
    }
}

int32_t Mpg123Decoder::Open(std::unique_ptr<SoundDataReader> reader, int32_t type, std::unique_ptr<SoundDecoder>* decoder)
{
    // The library keeps this object's address as its hook argument, so the decoder lives on the
    // heap and only its owning pointer moves.
    std::unique_ptr<Mpg123Decoder> self(new Mpg123Decoder(std::move(reader)));
    self->m_Feeding = self->m_Reader->IsStreaming();
    self->m_HasInfoTag = !self->m_Feeding && HasInfoTag(*self->m_Reader);
    if (const int32_t result = self->OpenLibrary(); result != DecodeResult::kOk)
        return result;
    if (const int32_t result = self->ReadFormat(); result != DecodeResult::kOk)
        return result;
    self->m_Format.type = type == kSoundTypeHardwareDecoder ? kSoundTypeHardwareDecoder : kSoundTypeMPEG;
    *decoder = std::move(self);
    return DecodeResult::kOk;
}

int32_t Mpg123Decoder::OpenLibrary()
{
    int error = MPG123_OK;
    m_Handle = mpg123_new(nullptr, &error);
    if (m_Handle == nullptr)
        return DecodeResult::kUnsupportedFormat;
    mpg123_param(m_Handle, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN, 0.0);
    // Every rate, mono or stereo, as 32-bit float.
    mpg123_format_none(m_Handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (m_Feeding)
        return mpg123_open_feed(m_Handle) == MPG123_OK ? DecodeResult::kOk : DecodeResult::kUnsupportedFormat;
    if (mpg123_replace_reader_handle(m_Handle, &Mpg123IO::Read, &Mpg123IO::Seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(m_Handle, this) != MPG123_OK)
        return DecodeResult::kUnsupportedFormat;
    return DecodeResult::kOk;
}

// Bytes are fed before the status is judged, so a last short chunk still reaches the library. A
// dry read that brought some bytes counts as progress.
int32_t Mpg123Decoder::FeedChunk()
{
    m_Chunk.resize(kStreamChunkBytes);
    uint32_t bytesRead = 0;
    const int32_t result = m_Reader->Read(m_Chunk.data(), kStreamChunkBytes, &bytesRead);
    if (bytesRead != 0 && mpg123_feed(m_Handle, m_Chunk.data(), bytesRead) != MPG123_OK)
        return DecodeResult::kUnsupportedFormat;
    if (result == DecodeResult::kEndOfFile)
        m_FeedEnded = true;
    if (result == DecodeResult::kNotReady && bytesRead == 0)
        return DecodeResult::kNotReady;
    return result == DecodeResult::kEndOfFile ? DecodeResult::kEndOfFile : DecodeResult::kOk;
}

int32_t Mpg123Decoder::ReadFormat()
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    for (;;) {
        const int status = mpg123_getformat(m_Handle, &rate, &channels, &encoding);
        if (status == MPG123_OK)
            break;
        // From position 0, 64 full chunks of 16384 bytes reach the 1048576-byte limit, and the
        // search gives up.
        if (!m_Feeding || status != MPG123_NEED_MORE || m_FeedEnded || m_Reader->Tell() >= kStreamSearchLimit)
            return DecodeResult::kUnsupportedFormat;
        // End of file is let through here: the library gets one more try with the last bytes, then
        // the ended flag stops the loop.
        if (const int32_t fed = FeedChunk(); fed == DecodeResult::kNotReady || fed == DecodeResult::kUnsupportedFormat)
            return fed;
    }
    if (rate <= 0 || channels <= 0)
        return DecodeResult::kUnsupportedFormat;
    // The format stays as the first frame gives it.
    mpg123_format_none(m_Handle);
    // Read sizes its frames from the stored channel count, so the output must not change later.
    // The count doubles as the library's flag, 1 being mono and 2 stereo.
    mpg123_format(m_Handle, rate, channels, MPG123_ENC_FLOAT_32);
    m_Format.channels = channels;
    m_Format.frequency = int32_t(rate);
    // These describe the sound as 16-bit, although Read delivers floats.
    m_Format.bits = 16;
    m_Format.format = kSampleFormatPCM16;
    m_Format.lengthFrames = kUnknownLength;
    if (m_Feeding)
        return DecodeResult::kOk;
    // The length the info tag announces, then the one the frames give.
    const off_t announced = m_HasInfoTag ? mpg123_length(m_Handle) : -1;
    // The announced length had to be taken first, since the scan replaces it. A failed scan still
    // opens the sound, with its length unknown.
    if (mpg123_scan(m_Handle) != MPG123_OK)
        return DecodeResult::kOk;
    // One frame of shortfall is tolerated: with 100000 samples announced, 98848 found passes and
    // 98847 gives end of file, which makes Open fail.
    const off_t length = mpg123_length(m_Handle);
    if (length >= 0 && length < off_t(kUnknownLength))
        m_Format.lengthFrames = uint32_t(length);
    // Frames missing from the end: the file was cut short.
    if (announced > 0 && length >= 0 && announced > length + kFrameSamples)
        return DecodeResult::kEndOfFile;
    return DecodeResult::kOk;
}

int32_t Mpg123Decoder::Read(float* frames, uint32_t frameCount, uint32_t* framesRead)
{
    *framesRead = 0;
    const size_t frameBytes = sizeof(float) * size_t(m_Format.channels);
    const uint32_t wanted = FramesWithinLength(m_Format, m_Position, frameCount);
    int32_t result = DecodeResult::kOk;
    while (*framesRead < wanted) {
        size_t done = 0;
        // The offset counts samples: after 300 stereo frames, writing resumes at float 600.
        unsigned char* out = reinterpret_cast<unsigned char*>(frames + size_t(*framesRead) * size_t(m_Format.channels));
        // Decoded frames are counted before the status is looked at, because a call can deliver
        // some and still report that it needs more data or is done.
        const int status = mpg123_read(m_Handle, out, size_t(wanted - *framesRead) * frameBytes, &done);
        *framesRead += uint32_t(done / frameBytes);
        if (status == MPG123_OK || status == MPG123_NEW_FORMAT)
            continue;
        if (status == MPG123_NEED_MORE && m_Feeding && !m_FeedEnded) {
            const int32_t fed = FeedChunk();
            if (fed == DecodeResult::kNotReady || fed == DecodeResult::kUnsupportedFormat) {
                result = fed;
                break;
            }
            continue;
        }
        // The end of the data (or frames the library cannot decode).
        if (m_Format.lengthFrames != kUnknownLength)
            result = DecodeResult::kEndOfFile;
        break;
    }
    // This also runs when the result is an error, so frames delivered before a stream ran dry are
    // counted and the next call goes on after them.
    m_Position += *framesRead;
    return result;
}

int32_t Mpg123Decoder::Seek(uint32_t frame)
{
    if (m_Feeding) {
        // A stream starts over from its first byte; other positions are out of reach.
        if (frame != 0 || m_Reader->Seek(0) != DecodeResult::kOk || mpg123_open_feed(m_Handle) != MPG123_OK)
            return DecodeResult::kCannotSeek;
        // Left set, this flag would make Read take the library's first request for data as the
        // end.
        m_FeedEnded = false;
        m_Position = 0;
        return DecodeResult::kOk;
    }
    if (BeyondLength(m_Format, frame))
        return DecodeResult::kCannotSeek;
    if (mpg123_seek(m_Handle, off_t(frame), SEEK_SET) < 0)
        return DecodeResult::kCannotSeek;
    // The position moves only once the library has accepted the seek; a refused one leaves it as
    // it was.
    m_Position = frame;
    return DecodeResult::kOk;
}

} // namespace SoundKit
