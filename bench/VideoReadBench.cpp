/*
 * Times two ways of turning the same generated movie into BGRA frames: the asset reader, and a
 * hand-written FFmpeg loop as the baseline. Both take the path from MovieFile, which writes the
 * movie on first use and keeps it for the whole process. Each benchmark adds up its frames over
 * all iterations and fails the run unless every iteration gave the full number, so a decoder that
 * stops early can't pass as a fast one.
 */
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

#include "Platform/Video/AssetReader.h"
#include "TemporaryFolder.h"
#include "platform/video/VideoFixture.h"

// Reading a 640 x 480 MPEG-4 file's frames to BGRA through the asset reader
// against FFmpeg's own loop (demux, decode, sws_scale into one buffer) over
// the same file: the reader's share should be its bookkeeping, no more. Each
// iteration opens the file and reads its 30 frames.
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 30;

const std::string& MovieFile()
{
    // Declared before path, so it exists when the file is written into it and, as statics are
    // destroyed in reverse order, outlives the path.
    static TemporaryFolder folder;
    static const std::string path = [] {
        const std::string file = folder.Path() + "/bench.mp4";
        VideoFixtureSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.frameCount = kFrames;
        spec.framesPerSecond = 30;
        spec.textured = true;
        if (!WriteVideoFixture(file, spec))
            std::abort();
        return file;
    }();
    return path;
}

void BM_AssetReaderFramesToBGRA(benchmark::State& state)
{
    media::AssetRef asset = media::Asset::CreateWithURL("file://" + MovieFile());
    // Loading happens once, outside the timed loop, and must succeed before Tracks()[0] is used
    // below.
    if (!asset->LoadNow()) {
        state.SkipWithError("the movie does not load");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        media::AssetReaderRef reader = media::AssetReader::Create(asset, nullptr);
        // The output is asked for BGRA, so pixel conversion is part of the reader's time, just as
        // sws_scale is part of the baseline's. It is added to the reader before reading starts.
        auto output = std::make_shared<media::AssetReaderTrackOutput>(asset->Tracks()[0], media::kPixelFormat32BGRA);
        reader->AddOutput(output);
        reader->StartReading();
        // A null sample ends the loop.
        while (media::SampleBufferRef sample = output->CopyNextSampleBuffer()) {
            benchmark::DoNotOptimize(sample->imageBuffer->Bytes());
            ++frames;
        }
    }
    // The count runs across iterations: 10 iterations must give 300 frames.
    if (frames != kFrames * static_cast<int>(state.iterations()))
        state.SkipWithError("a frame is missing");
}
BENCHMARK(BM_AssetReaderFramesToBGRA)->Unit(benchmark::kMillisecond);

void BM_FFmpegDecodeAndScale(benchmark::State& state)
{
    // One packed image of 640 x 480 x 4 = 1,228,800 bytes, allocated outside the loop and
    // overwritten by each frame.
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    int frames = 0;
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        avformat_open_input(&format, MovieFile().c_str(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodecParameters* parameters = format->streams[video]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, parameters);
        avcodec_open2(context, codec, nullptr);
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        // Starts as null because the source pixel format is taken from a decoded frame.
        // sws_getCachedContext creates the context on the first frame and returns the same one
        // while the parameters stay the same.
        SwsContext* scale = nullptr;
        uint8_t* planes[4] = {bgra.data(), nullptr, nullptr, nullptr};
        // BGRA is a single packed plane, so only the first stride is set: 640 x 4 = 2,560 bytes
        // per row.
        int strides[4] = {kWidth * 4, 0, 0, 0};
        // Takes out frames until the decoder returns non-zero, meaning that it needs more input or
        // has reached its end.
        auto drain = [&] {
            while (avcodec_receive_frame(context, frame) == 0) {
                scale = sws_getCachedContext(scale, kWidth, kHeight, AVPixelFormat(frame->format), kWidth, kHeight,
                                             AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                sws_scale(scale, frame->data, frame->linesize, 0, kHeight, planes, strides);
                benchmark::DoNotOptimize(bgra.data());
                ++frames;
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == video)
                avcodec_send_packet(context, packet);
            // Done for packets of other streams too, since av_read_frame hands over a new
            // reference each time. The decoder keeps its own reference to what it was sent.
            av_packet_unref(packet);
            drain();
        }
        // A null packet tells the decoder that the input is over, so it gives out the frames it
        // still holds back. Without this and the second drain, the frame count could fall short.
        avcodec_send_packet(context, nullptr);
        drain();
        sws_freeContext(scale);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
    if (frames != kFrames * static_cast<int>(state.iterations()))
        state.SkipWithError("a frame is missing");
}
BENCHMARK(BM_FFmpegDecodeAndScale)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
