#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Video/MediaError.h"
#include "Platform/Video/MediaTime.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct FFmpegFunctions;

namespace media {

// One video file read with FFmpeg: its streams, then the frames of its best
// video stream in decoding order, each converted to BGRA on request. Errors
// carry FFmpeg's own text as their description. One thread at a time.
class VideoFileDecoder {
public:
    VideoFileDecoder() = default;
    ~VideoFileDecoder();
    VideoFileDecoder(const VideoFileDecoder&) = delete;
    VideoFileDecoder& operator=(const VideoFileDecoder&) = delete;

    // Opens the file and reads what its streams hold. False, with the error,
    // when FFmpeg cannot (FFmpeg not loadable, no such file, not a video file,
    // a file cut short before its stream table).
    bool Open(const std::string& path, MediaError& error);
    bool HasVideoStream() const { return m_VideoStream >= 0; }
    bool HasAudioStream() const { return m_HasAudio; }
    // A decoder exists for the video stream.
    bool CanDecodeVideo() const { return m_CanDecode; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // The video stream's duration, else the file's; invalid when neither is known.
    Time Duration() const { return m_Duration; }

    // Opens the video stream's decoder. False, with the error, when it cannot.
    bool OpenDecoder(MediaError& error);

    enum class Step { kFrame, kEnd, kFailed };
    // Decodes the next frame: kFrame leaves it decoded (FrameTime,
    // ConvertFrame); kEnd after the last one; kFailed with the error.
    Step DecodeNextFrame(MediaError& error);
    // The decoded frame's presentation time.
    Time FrameTime() const;
    // Writes the decoded frame as Width() x Height() BGRA pixels, rows of
    // `rowBytes` bytes from the top. False when it could not be converted.
    bool ConvertFrame(uint8_t* bgra, size_t rowBytes);

    void Close();

private:
    Step Fail(int code, const char* step, MediaError& error);

    const FFmpegFunctions* m_FFmpeg = nullptr;
    std::string m_Path;
    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scale = nullptr;
    int m_VideoStream = -1;
    int m_TimeBaseNum = 1;
    int m_TimeBaseDen = 1;
    int m_Width = 0;
    int m_Height = 0;
    Time m_Duration = Time::Invalid();
    bool m_HasAudio = false;
    bool m_CanDecode = false;
    bool m_Drained = false;
};

}  // namespace media
