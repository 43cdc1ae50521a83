/*
 * Demuxes, decodes and converts one file through the functions FFmpegLibrary provides. Open reads
 * the streams and fills the size, time base and duration; OpenDecoder makes the codec context,
 * frame and packet; DecodeNextFrame then leaves a picture in m_Frame, which FrameTime and
 * ConvertFrame read until the next decode. The calls must come in that order, and before
 * OpenDecoder decoding just answers kEnd. Close releases it all, and both Open and the destructor
 * go through it.
 */
#include "Platform/Video/VideoFileDecoder.h"

#include <cerrno>

#include "Platform/Video/FFmpegLibrary.h"

namespace media {

namespace {

MediaError ErrorOf(const FFmpegLibrary& ffmpeg, int code, const std::string& reason)
{
    return {ffmpeg.ErrorText(code), reason};
}

}  // namespace

VideoFileDecoder::~VideoFileDecoder() { Close(); }

bool VideoFileDecoder::Open(const std::string& path, MediaError& error)
{
    Close();
    const FFmpegLibrary& ffmpeg = FFmpegLibrary::Shared();
    if (!ffmpeg.IsLoaded()) {
        error = {ffmpeg.GetError(), "The video file \"" + path + "\" cannot be read without FFmpeg."};
        return false;
    }
    // Close does nothing while this is null, so it is set before anything is opened that Close
    // would have to free.
    m_FFmpeg = &ffmpeg;
    m_Path = path;
    int result = ffmpeg.openInput(&m_Format, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        // No Close is needed here: FFmpeg frees the context itself when opening fails.
        m_Format = nullptr;
        error = ErrorOf(ffmpeg, result, "The file \"" + path + "\" could not be opened as a video file.");
        return false;
    }
    result = ffmpeg.findStreamInfo(m_Format, nullptr);
    if (result < 0) {
        error = ErrorOf(ffmpeg, result, "The streams of \"" + path + "\" could not be read.");
        Close();
        return false;
    }
    // A file cut short before its stream table opens with no stream of a
    // known kind (the MP4 demuxer then guesses a raw data stream).
    bool anyKnownStream = false;
    for (unsigned i = 0; i < m_Format->nb_streams; ++i)
        anyKnownStream = anyKnownStream || m_Format->streams[i]->codecpar->codec_id != AV_CODEC_ID_NONE;
    if (!anyKnownStream) {
        error = ErrorOf(ffmpeg, AVERROR_INVALIDDATA, "The file \"" + path + "\" holds no streams.");
        Close();
        return false;
    }
    m_HasAudio = ffmpeg.findBestStream(m_Format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    const int video = ffmpeg.findBestStream(m_Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A file without video still opens: m_VideoStream stays -1 and m_CanDecode false, and
    // OpenDecoder then refuses it.
    if (video >= 0) {
        const AVStream* stream = m_Format->streams[video];
        m_VideoStream = video;
        m_TimeBaseNum = stream->time_base.num;
        m_TimeBaseDen = stream->time_base.den;
        m_Width = stream->codecpar->width;
        m_Height = stream->codecpar->height;
        m_CanDecode = ffmpeg.findDecoder(stream->codecpar->codec_id) != nullptr && m_Width > 0 && m_Height > 0;
        // Stream durations count time base units. 300 units of 1001/30000 s become Time{300300,
        // 30000}, which is 10.01 s without rounding.
        if (stream->duration != AV_NOPTS_VALUE && m_TimeBaseNum > 0 && m_TimeBaseDen > 0)
            m_Duration = Time{stream->duration * m_TimeBaseNum, m_TimeBaseDen};
    }
    // The file's own duration counts AV_TIME_BASE units, a million to the second, whatever the
    // stream's time base is.
    if (!m_Duration.IsValid() && m_Format->duration != AV_NOPTS_VALUE)
        m_Duration = Time{m_Format->duration, AV_TIME_BASE};
    return true;
}

bool VideoFileDecoder::OpenDecoder(MediaError& error)
{
    const FFmpegLibrary& ffmpeg = FFmpegLibrary::Shared();
    if (m_Format == nullptr || !m_CanDecode) {
        error = {ffmpeg.ErrorText(AVERROR_DECODER_NOT_FOUND), "\"" + m_Path + "\" holds no video it can decode."};
        return false;
    }
    const AVCodecParameters* parameters = m_Format->streams[m_VideoStream]->codecpar;
    const AVCodec* codec = ffmpeg.findDecoder(parameters->codec_id);
    m_Codec = ffmpeg.allocContext(codec);
    m_Frame = ffmpeg.frameAlloc();
    m_Packet = ffmpeg.packetAlloc();
    // Whatever was allocated before a failure stays in the members, where Close frees it.
    if (m_Codec == nullptr || m_Frame == nullptr || m_Packet == nullptr) {
        error = ErrorOf(ffmpeg, AVERROR(ENOMEM), "The decoder of \"" + m_Path + "\" could not be made.");
        return false;
    }
    // The parameters go in before the codec opens, since many formats keep the headers a decoder
    // needs there and not in the packets.
    int result = ffmpeg.parametersToContext(m_Codec, parameters);
    if (result >= 0)
        result = ffmpeg.open(m_Codec, codec, nullptr);
    if (result < 0) {
        error = ErrorOf(ffmpeg, result, "The decoder of \"" + m_Path + "\" could not be opened.");
        return false;
    }
    m_Drained = false;
    return true;
}

VideoFileDecoder::Step VideoFileDecoder::Fail(int code, const char* step, MediaError& error)
{
    error = ErrorOf(FFmpegLibrary::Shared(), code, std::string(step) + " \"" + m_Path + "\" failed.");
    return Step::kFailed;
}

VideoFileDecoder::Step VideoFileDecoder::DecodeNextFrame(MediaError& error)
{
    if (m_Codec == nullptr || m_Packet == nullptr)
        return Step::kEnd;
    const FFmpegFunctions& ffmpeg = *m_FFmpeg;
    for (;;) {
        // Frames are asked for before packets are fed, because one packet may yield no frame or
        // several. EAGAIN is no failure: it says the decoder needs more input.
        int result = ffmpeg.receiveFrame(m_Codec, m_Frame);
        if (result == 0)
            return Step::kFrame;
        if (result == AVERROR_EOF)
            return Step::kEnd;
        if (result != AVERROR(EAGAIN))
            return Fail(result, "Decoding", error);
        result = ffmpeg.readFrame(m_Format, m_Packet);
        if (result == AVERROR_EOF) {
            if (m_Drained)
                return Step::kEnd;
            m_Drained = true;
            // The null packet starts draining, so frames the decoder held back for reordering
            // still come out before it reports its end. m_Drained makes sure it is sent once.
            ffmpeg.sendPacket(m_Codec, nullptr);
            continue;
        }
        if (result < 0)
            return Fail(result, "Reading", error);
        // Packets of other streams are read and dropped; result then still holds the successful
        // read.
        if (m_Packet->stream_index == m_VideoStream)
            result = ffmpeg.sendPacket(m_Codec, m_Packet);
        // Released before the result is looked at, so the failure return below leaves no packet
        // data held and the next read can reuse the packet.
        ffmpeg.packetUnref(m_Packet);
        if (result < 0 && result != AVERROR(EAGAIN))
            return Fail(result, "Decoding", error);
    }
}

Time VideoFileDecoder::FrameTime() const
{
    if (m_Frame == nullptr)
        return Time::Invalid();
    // FFmpeg's best effort stamp also covers frames whose own stamp is missing or unreliable; pts
    // is the fallback. Stamp 90 with time base 1/30 gives Time{90, 30}, 3 s.
    int64_t stamp = m_Frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = m_Frame->pts;
    if (stamp == AV_NOPTS_VALUE)
        return Time::Invalid();
    return Time{stamp * m_TimeBaseNum, m_TimeBaseDen};
}

bool VideoFileDecoder::ConvertFrame(uint8_t* bgra, size_t rowBytes)
{
    // The scaler is set up with the stream's size for source and target alike, so a frame of
    // another size, as after a change in mid-stream, is refused.
    if (m_Frame == nullptr || m_Frame->width != m_Width || m_Frame->height != m_Height)
        return false;
    const FFmpegFunctions& ffmpeg = *m_FFmpeg;
    // The context is reused while the pixel format stays the same and replaced when it changes.
    // The old one may be freed by the call, so m_Scale must take the result.
    m_Scale = ffmpeg.getCachedContext(m_Scale, m_Width, m_Height, static_cast<AVPixelFormat>(m_Frame->format), m_Width,
                                      m_Height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_Scale == nullptr)
        return false;
    // BGRA is a packed format: all four channels lie in the first plane and the others stay empty.
    uint8_t* planes[4] = {bgra, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(rowBytes), 0, 0, 0};
    // The scaler returns the number of rows written, so fewer than the full height counts as
    // failure.
    return ffmpeg.scale(m_Scale, m_Frame->data, m_Frame->linesize, 0, m_Height, planes, strides) == m_Height;
}

void VideoFileDecoder::Close()
{
    if (m_FFmpeg == nullptr)
        return;
    const FFmpegFunctions& ffmpeg = *m_FFmpeg;
    if (m_Scale != nullptr)
        ffmpeg.freeScaleContext(m_Scale);
    m_Scale = nullptr;
    // These calls accept a null member and set it to null after freeing, so Close works on a
    // half-opened decoder and can be repeated.
    ffmpeg.packetFree(&m_Packet);
    ffmpeg.frameFree(&m_Frame);
    ffmpeg.freeContext(&m_Codec);
    if (m_Format != nullptr)
        ffmpeg.closeInput(&m_Format);
    m_VideoStream = -1;
    m_Width = m_Height = 0;
    m_Duration = Time::Invalid();
    m_HasAudio = m_CanDecode = m_Drained = false;
}

}  // namespace media
