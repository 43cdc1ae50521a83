/*
 * Pulls the frames of one video track out of a file, one per call, as timed BGRA buffers. A reader
 * is given its output and, if wanted, a time range, and is then started; the output's
 * CopyNextSampleBuffer calls back into ReadNextFrame. The status gates each step: setup works only
 * while it is unknown, frames come only while it is reading, and no path leads back to reading
 * once it has ended.
 */
#include "Platform/Video/AssetReader.h"

#include <cerrno>

#include "Platform/Video/FFmpegLibrary.h"

namespace media {

namespace {

// Pictures a reader keeps for reuse: the one being shown, the one being
// written and one to spare.
constexpr size_t kKeptBuffers = 3;

// Whether `time` is at or after the range's end (exactly: 125 bits at most).
bool PastRange(const Time& time, const TimeRange& range)
{
    if (!range.duration.IsValid() || !time.IsValid() || !range.start.IsValid())
        return false;
    // All three times are brought to one denominator, the product of the timescales, so no
    // rounding shifts the end. For time 3/2, start 1/2 and duration 1/1 this gives 6, 2 and 4: 6 -
    // 2 >= 4, so a frame exactly at the end is past it.
    const __int128 at = static_cast<__int128>(time.value) * range.start.timescale * range.duration.timescale;
    const __int128 start = static_cast<__int128>(range.start.value) * time.timescale * range.duration.timescale;
    const __int128 length = static_cast<__int128>(range.duration.value) * time.timescale * range.start.timescale;
    return at - start >= length;
}

}  // namespace

SampleBufferRef AssetReaderTrackOutput::CopyNextSampleBuffer()
{
    if (m_Reader == nullptr)
        return nullptr;
    return m_Reader->ReadNextFrame();
}

std::shared_ptr<AssetReader> AssetReader::Create(const AssetRef& asset, MediaError* error)
{
    if (asset == nullptr || asset->FilePath().empty()) {
        if (error != nullptr)
            *error = {FFmpegLibrary::Shared().ErrorText(AVERROR_PROTOCOL_NOT_FOUND),
                      "An asset reader reads files only."};
        return nullptr;
    }
    // Only the path's presence has been checked; a file that cannot be opened shows up in
    // StartReading.
    return std::make_shared<AssetReader>(asset);
}

AssetReader::~AssetReader()
{
    // The output may outlive the reader. Clearing its plain back pointer makes later reads return
    // null instead of reaching a destroyed object.
    if (m_Output != nullptr)
        m_Output->m_Reader = nullptr;
}

void AssetReader::SetTimeRange(const TimeRange& range)
{
    if (m_Status == ReaderStatus::kUnknown)
        m_TimeRange = range;
}

bool AssetReader::CanAddOutput(const AssetReaderTrackOutput& output) const
{
    if (m_Status != ReaderStatus::kUnknown || m_Output != nullptr || output.m_Reader != nullptr)
        return false;
    if (output.Track().kind != TrackKind::kVideo || output.PixelFormat() != kPixelFormat32BGRA)
        return false;
    // Only the asset's first video track qualifies; the output of a second one is refused.
    const AssetTrack* track = m_Asset->FirstTrack(TrackKind::kVideo);
    return track != nullptr && track->trackID == output.Track().trackID;
}

void AssetReader::AddOutput(const std::shared_ptr<AssetReaderTrackOutput>& output)
{
    if (output == nullptr || !CanAddOutput(*output))
        return;
    m_Output = output;
    m_Output->m_Reader = this;
}

bool AssetReader::StartReading()
{
    if (m_Status != ReaderStatus::kUnknown || m_Output == nullptr)
        return false;
    MediaError error;
    if (!m_Decoder.Open(m_Asset->FilePath(), error) || !m_Decoder.OpenDecoder(error)) {
        Fail(error);
        return false;
    }
    m_Status = ReaderStatus::kReading;
    return true;
}

void AssetReader::CancelReading()
{
    // A failure stays the final status, with its error; a completed reader does turn to cancelled.
    if (m_Status == ReaderStatus::kFailed)
        return;
    m_Status = ReaderStatus::kCancelled;
    m_Decoder.Close();
}

// Returns null so that ReadNextFrame can fail and return in one statement.
SampleBufferRef AssetReader::Fail(const MediaError& error)
{
    m_Status = ReaderStatus::kFailed;
    m_Error = error;
    m_Decoder.Close();
    return nullptr;
}

PixelBufferRef AssetReader::FreeBuffer(int width, int height)
{
    for (PixelBufferRef& buffer : m_Buffers) {
        // A count of 1 means only m_Buffers holds the picture, so no sample buffer is still using
        // it and it may be overwritten.
        if (buffer.use_count() == 1 && buffer->Width() == width && buffer->Height() == height)
            return buffer;
    }
    PixelBufferRef buffer = PixelBuffer::Create(width, height);
    // Once the list is full, a further picture belongs to the caller alone and is freed with its
    // last holder.
    if (buffer != nullptr && m_Buffers.size() < kKeptBuffers)
        m_Buffers.push_back(buffer);
    return buffer;
}

SampleBufferRef AssetReader::ReadNextFrame()
{
    if (m_Status != ReaderStatus::kReading)
        return nullptr;
    // Only a frame before the range goes round again; every other outcome returns.
    for (;;) {
        MediaError error;
        const VideoFileDecoder::Step step = m_Decoder.DecodeNextFrame(error);
        if (step == VideoFileDecoder::Step::kFailed)
            return Fail(error);
        if (step == VideoFileDecoder::Step::kEnd) {
            m_Status = ReaderStatus::kCompleted;
            m_Decoder.Close();
            return nullptr;
        }
        const Time time = m_Decoder.FrameTime();
        if (time < m_TimeRange.start)
            continue;
        if (PastRange(time, m_TimeRange)) {
            m_Status = ReaderStatus::kCompleted;
            m_Decoder.Close();
            return nullptr;
        }
        PixelBufferRef picture = FreeBuffer(m_Decoder.Width(), m_Decoder.Height());
        if (picture == nullptr || !m_Decoder.ConvertFrame(picture->MutableBytes(), picture->BytesPerRow()))
            return Fail({FFmpegLibrary::Shared().ErrorText(AVERROR(EINVAL)),
                         "A decoded frame could not be converted to BGRA."});
        return std::make_shared<SampleBuffer>(SampleBuffer{std::move(picture), time});
    }
}

}  // namespace media
