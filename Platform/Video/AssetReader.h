#pragma once

#include <memory>
#include <vector>

#include "Platform/Video/MediaAsset.h"
#include "Platform/Video/SampleBuffer.h"
#include "Platform/Video/VideoFileDecoder.h"

namespace media {

enum class ReaderStatus { kUnknown = 0, kReading = 1, kCompleted = 2, kFailed = 3, kCancelled = 4 };

// The pixel format of BGRA frames, four bytes a pixel ('BGRA').
constexpr uint32_t kPixelFormat32BGRA = 0x42475241;

// A span of a timeline from `start`, `duration` long (an invalid duration: to the end).
struct TimeRange {
    Time start = Time::Zero();
    Time duration = Time::Invalid();
};

class AssetReader;

// The frames of one video track as BGRA sample buffers in presentation
// order, added to a reader. Sound tracks have no output here.
class AssetReaderTrackOutput {
public:
    // Frames in `pixelFormat` (only kPixelFormat32BGRA can be read).
    AssetReaderTrackOutput(const AssetTrack& track, uint32_t pixelFormat)
        : m_Track(track), m_PixelFormat(pixelFormat)
    {
    }

    const AssetTrack& Track() const { return m_Track; }
    uint32_t PixelFormat() const { return m_PixelFormat; }
    bool AlwaysCopiesSampleData() const { return m_AlwaysCopiesSampleData; }
    void SetAlwaysCopiesSampleData(bool copies) { m_AlwaysCopiesSampleData = copies; }

    // The next frame of the reader's time range, null when there is none:
    // the reader is not reading, has read its range (status completed) or
    // failed (status failed, with FFmpeg's error).
    SampleBufferRef CopyNextSampleBuffer();

private:
    friend class AssetReader;
    AssetTrack m_Track;
    uint32_t m_PixelFormat;
    bool m_AlwaysCopiesSampleData = true;
    AssetReader* m_Reader = nullptr;
};

// Reads an asset's video file with FFmpeg through one track output: decoded
// with libavcodec, converted to BGRA with libswscale. Frames before the time
// range are decoded and passed over; the first at or after its end completes
// the reading. A frame's picture is written into a buffer of the reader's
// that nobody holds any more, else into a new one. Main thread.
class AssetReader {
public:
    // Null, with the error, when the asset names no file that can be read.
    static std::shared_ptr<AssetReader> Create(const AssetRef& asset, MediaError* error);
    explicit AssetReader(AssetRef asset) : m_Asset(std::move(asset)) {}
    ~AssetReader();
    AssetReader(const AssetReader&) = delete;
    AssetReader& operator=(const AssetReader&) = delete;

    const AssetRef& GetAsset() const { return m_Asset; }
    ReaderStatus Status() const { return m_Status; }
    const MediaError& Error() const { return m_Error; }
    const TimeRange& GetTimeRange() const { return m_TimeRange; }
    // Before reading starts only.
    void SetTimeRange(const TimeRange& range);

    // Before reading starts, one output of a video track of this asset in BGRA.
    bool CanAddOutput(const AssetReaderTrackOutput& output) const;
    void AddOutput(const std::shared_ptr<AssetReaderTrackOutput>& output);

    // Opens the file and its decoder: false (status failed, with FFmpeg's
    // error) when it cannot, or when reading has already started or no
    // output was added.
    bool StartReading();
    // Stops reading for good (status cancelled) and closes the file.
    void CancelReading();

private:
    friend class AssetReaderTrackOutput;
    SampleBufferRef ReadNextFrame();
    SampleBufferRef Fail(const MediaError& error);
    PixelBufferRef FreeBuffer(int width, int height);

    AssetRef m_Asset;
    ReaderStatus m_Status = ReaderStatus::kUnknown;
    MediaError m_Error;
    TimeRange m_TimeRange;
    std::shared_ptr<AssetReaderTrackOutput> m_Output;
    VideoFileDecoder m_Decoder;
    std::vector<PixelBufferRef> m_Buffers;
};

using AssetReaderRef = std::shared_ptr<AssetReader>;

}  // namespace media
