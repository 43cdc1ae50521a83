/*
 * Paints pictures in memory, encodes them into an MP4 file with FFmpeg's libraries, and can copy
 * the first part of a file. WriteVideoFixture sets up its FFmpeg objects in one Encoding, then for
 * each frame lets FillFrame paint and convert into the shared frame and EncodeAndWrite pass it
 * through the encoder to the file. A last call with a null frame empties the encoder before the
 * trailer is written. FFmpeg's result codes go through Check, which prints a failure and gives
 * false; an early return then leaves the cleanup to Encoding's destructor.
 */
#include "platform/video/VideoFixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

const std::vector<FixtureColour>& FixtureColours()
{
    static const std::vector<FixtureColour> colours = {
        {220, 30, 30}, {30, 200, 40}, {40, 50, 220}, {230, 230, 40}, {30, 210, 210},
        {210, 40, 200}, {240, 240, 240}, {20, 20, 20}, {240, 140, 30}, {120, 120, 120},
    };
    return colours;
}

namespace {

// Everything one encoding holds, freed in the right order whatever failed.
struct Encoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    // Set once avio_open has succeeded, so the destructor closes the file just when there is one
    // to close.
    bool fileOpen = false;

    // FFmpeg's free functions accept null, so an Encoding filled halfway can be destroyed. The
    // file is closed before the format context is freed, because the context holds the pointer to
    // it and does not close it itself.
    ~Encoding()
    {
        sws_freeContext(scale);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format != nullptr) {
            if (fileOpen)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

// FFmpeg reports failure as a negative code; zero and positive results, such as the 1
// avformat_write_header may return, count as success.
bool Check(int result, const char* step)
{
    if (result >= 0)
        return true;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof(text));
    std::fprintf(stderr, "Writing the video fixture: %s: %s\n", step, text);
    return false;
}

// Sends one frame (null: the end) and writes the packets it gives.
bool EncodeAndWrite(Encoding& e, AVStream* stream, AVFrame* frame)
{
    // The loop below empties the encoder after every send, so a send does not find it full.
    if (!Check(avcodec_send_frame(e.codec, frame), "avcodec_send_frame"))
        return false;
    for (;;) {
        const int result = avcodec_receive_packet(e.codec, e.packet);
        // EAGAIN means the encoder wants another frame, EOF that it is empty after the null frame.
        // Both are the normal end of the loop.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (!Check(result, "avcodec_receive_packet"))
            return false;
        // One frame interval each, so that the file lasts frameCount frames.
        if (e.packet->duration == 0)
            e.packet->duration = 1;
        // The encoder counts in frames, but avformat_write_header may have given the stream a
        // finer time base. With 1/10 and 1/10240, timestamp 3 becomes 3072. The duration is scaled
        // too, so it has to be set before this.
        av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        // This takes over the packet's data and leaves the packet blank, ready for the next
        // receive.
        if (!Check(av_interleaved_write_frame(e.format, e.packet), "av_interleaved_write_frame"))
            return false;
    }
}

bool FillFrame(Encoding& e, const VideoFixtureSpec& spec, int index)
{
    // The colours repeat: with ten of them, frame 12 gets colour 2. The list must not be empty, as
    // its size is the divisor.
    const FixtureColour colour = spec.colours[static_cast<size_t>(index) % spec.colours.size()];
    std::vector<uint8_t> rgb(static_cast<size_t>(spec.width) * spec.height * 3);
    // The seed depends on the index alone, so the same spec paints the same pixels on every run.
    uint32_t seed = 2026u + static_cast<uint32_t>(index);
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            uint8_t* p = rgb.data() + (static_cast<size_t>(y) * spec.width + x) * 3;
            int offset = 0;
            if (spec.textured) {
                seed = seed * 1664525u + 1013904223u;
                // A diagonal ramp from -32 to 31 plus noise of 0 to 7 from the seed's top three
                // bits. At x 5, y 3 in frame 2 the ramp is 19 - 32 = -13.
                offset = (x + 2 * y + 4 * index) % 64 - 32 + static_cast<int>(seed >> 29);
            }
            // Without the clamp a bright channel would wrap: 240 + 38 is 278, which a byte would
            // hold as 22.
            p[0] = static_cast<uint8_t>(std::clamp(colour.red + offset, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(colour.green + offset, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(colour.blue + offset, 0, 255));
        }
    }
    // The encoder may still hold a reference to the buffer of the frame sent before; this gives
    // the frame a buffer of its own then, so painting does not alter that picture.
    if (!Check(av_frame_make_writable(e.frame), "av_frame_make_writable"))
        return false;
    const uint8_t* source[1] = {rgb.data()};
    const int sourceStride[1] = {spec.width * 3};
    sws_scale(e.scale, source, sourceStride, 0, spec.height, e.frame->data, e.frame->linesize);
    // Counted in the codec's time base of one frame interval, so frame 5 at 10 frames per second
    // is shown at half a second.
    e.frame->pts = index;
    return true;
}

}  // namespace

bool WriteVideoFixture(const std::string& path, const VideoFixtureSpec& spec)
{
    Encoding e;
    // The format is named, so the extension of the path does not choose it.
    if (!Check(avformat_alloc_output_context2(&e.format, nullptr, "mp4", path.c_str()),
               "avformat_alloc_output_context2"))
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr)
        return Check(AVERROR_ENCODER_NOT_FOUND, "avcodec_find_encoder");
    AVStream* stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(encoder);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (stream == nullptr || e.codec == nullptr || e.frame == nullptr || e.packet == nullptr)
        return Check(AVERROR(ENOMEM), "allocation");
    e.codec->width = spec.width;
    e.codec->height = spec.height;
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    e.codec->time_base = AVRational{1, spec.framesPerSecond};
    e.codec->framerate = AVRational{spec.framesPerSecond, 1};
    // Without B-frames the packets leave the encoder in display order.
    e.codec->max_b_frames = 0;
    e.codec->gop_size = spec.framesPerSecond;
    // A fine quantiser: solid colours come back within a few steps.
    e.codec->flags |= AV_CODEC_FLAG_QSCALE;
    // The quality is given in lambda units, hence the factor on quantiser 2, and it counts because
    // the QSCALE flag is set.
    e.codec->global_quality = FF_QP2LAMBDA * 2;
    // Such a format wants the codec's headers once in the file header. The flag must be set before
    // avcodec_open2, which makes those headers, and the parameters are copied to the stream after
    // it so that they include them.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (!Check(avcodec_open2(e.codec, encoder, nullptr), "avcodec_open2") ||
        !Check(avcodec_parameters_from_context(stream->codecpar, e.codec), "avcodec_parameters_from_context"))
        return false;
    stream->time_base = e.codec->time_base;
    e.frame->format = e.codec->pix_fmt;
    e.frame->width = spec.width;
    e.frame->height = spec.height;
    // The buffer is sized from the format, width and height set just above.
    if (!Check(av_frame_get_buffer(e.frame, 0), "av_frame_get_buffer"))
        return false;
    // Both sides have the same size, so this converts RGB to YUV without scaling.
    e.scale = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (e.scale == nullptr)
        return Check(AVERROR(EINVAL), "sws_getContext");
    if (!Check(avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE), "avio_open"))
        return false;
    e.fileOpen = true;
    if (!Check(avformat_write_header(e.format, nullptr), "avformat_write_header"))
        return false;
    for (int i = 0; i < spec.frameCount; ++i) {
        if (!FillFrame(e, spec, i) || !EncodeAndWrite(e, stream, e.frame))
            return false;
    }
    // The drained packets must be in the file before the trailer, which completes the MP4's index.
    return EncodeAndWrite(e, stream, nullptr) && Check(av_write_trailer(e.format), "av_write_trailer");
}

bool WriteTruncatedCopy(const std::string& source, const std::string& path, size_t bytes)
{
    std::ifstream in(source, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A source that did not open has failed without reaching an end, so this returns before the
    // target is created.
    if (!in.eof() && in.fail())
        return false;
    // Asking for more than there is copies the whole file: 500 bytes of a 100-byte source give
    // 100, with no zeros added.
    data.resize(std::min(bytes, data.size()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}
