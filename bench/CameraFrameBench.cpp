// A camera frame made into the webcam texture's texture (the sampling of one
// 640 x 480 BGRA frame through the texture cache, which uploads into the GL
// texture it reuses) beside a plain glTexSubImage2D of the same bytes into a
// texture of the same format, both waited for with glFinish. The converted
// pair does the same where the context takes no BGRA uploads.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "Classes/Orvane/CMVideoSampling.h"
#include "Classes/Orvane/CVTextureCache.h"
#include "Platform/Video/SampleBuffer.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "app/DisplaySurfaceTestSupport.h"
#include "devices/gles/MesaScreen.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Bench {
    Bench()
    {
        screen.emplace(8);
        if (!screen->mesa.started || !screen->complete)
            return;
        StartSceneRuntime();
        device = std::make_unique<GfxDeviceGLES30>();
        SetCurrentGfxDevice(device.get());
        // The texture caches are made for the main display's context.
        displays = std::make_unique<CacheMainDisplay>(kApiOpenGLES3);
        if (!displays->ready)
            return;
        frame.imageBuffer = media::PixelBuffer::Create(kWidth, kHeight);
        uint8_t* bytes = frame.imageBuffer->MutableBytes();
        for (size_t i = 0; i < frame.imageBuffer->DataSize(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        frame.presentationTime = media::Time{1, 30};
        extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        ready = extensions.find("GL_EXT_texture_format_BGRA8888") != std::string::npos;
    }
    // The driver's list without the BGRA uploads (as a context lacking them
    // would answer), or the driver's own.
    void HideBGRA(bool hide)
    {
        std::string list = extensions;
        if (hide)
            list.erase(list.find("GL_EXT_texture_format_BGRA8888"), std::strlen("GL_EXT_texture_format_BGRA8888"));
        SetGLESExtensionString(list.c_str());
    }

    std::optional<MesaScreen> screen;
    std::unique_ptr<GfxDeviceGLES30> device;
    std::unique_ptr<CacheMainDisplay> displays;
    media::SampleBuffer frame;
    std::string extensions;
    bool ready = false;
};

Bench& GetBench()
{
    static Bench bench;
    return bench;
}

void SampleFrames(benchmark::State& state, bool hideBGRA)
{
    Bench& bench = GetBench();
    if (!bench.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context with BGRA uploads");
        return;
    }
    bench.HideBGRA(hideBGRA);
    CMVideoSampling sampling;
    InitCMVideoSampling(&sampling);
    int width = 0, height = 0;
    // A frame that makes no texture measures nothing.
    if (SampleIntoTexture(&sampling, bench.frame, &width, &height) == 0) {
        ReleaseCMVideoSampling(&sampling);
        SetGLESExtensionString(nullptr);
        state.SkipWithError("the texture cache made no texture of the frame");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SampleIntoTexture(&sampling, bench.frame, &width, &height));
        glFinish();
    }
    ReleaseCMVideoSampling(&sampling);
    SetGLESExtensionString(nullptr);
}

void PlainSubImages(benchmark::State& state, GLenum format)
{
    Bench& bench = GetBench();
    if (!bench.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context with BGRA uploads");
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), kWidth, kHeight, 0, format, GL_UNSIGNED_BYTE, nullptr);
    const uint8_t* bytes = bench.frame.imageBuffer->Bytes();
    for (auto _ : state) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, format, GL_UNSIGNED_BYTE, bytes);
        glFinish();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

void BM_CameraFrameToTexture640x480(benchmark::State& state)
{
    SampleFrames(state, false);
}
BENCHMARK(BM_CameraFrameToTexture640x480)->Unit(benchmark::kMicrosecond);

void BM_TexSubImage640x480BGRA(benchmark::State& state)
{
    PlainSubImages(state, GL_BGRA_EXT);
}
BENCHMARK(BM_TexSubImage640x480BGRA)->Unit(benchmark::kMicrosecond);

void BM_CameraFrameToTextureConverted640x480(benchmark::State& state)
{
    SampleFrames(state, true);
}
BENCHMARK(BM_CameraFrameToTextureConverted640x480)->Unit(benchmark::kMicrosecond);

void BM_TexSubImage640x480RGBA(benchmark::State& state)
{
    PlainSubImages(state, GL_RGBA);
}
BENCHMARK(BM_TexSubImage640x480RGBA)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
