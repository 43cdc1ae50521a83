/*
 * Times sending a 1024 x 1024 RGBA32 image to a texture through UploadTexture2DGLES30, beside a
 * bare glTexImage2D of the same bytes. Both runs share one context and pixel buffer, made on first
 * use, and skip with an error when the context did not start. The uploader asks BindingHost to
 * bind its texture, which goes through the native texture map. Each iteration ends in glFinish, so
 * the time covers the completed GL work and not just its queuing.
 */
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <vector>

#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/TextureUploadGLES30.h"

namespace {

constexpr int kEdge = 1024;
constexpr TextureID kTexture = 4242;

// One OpenGL ES 3.0 context and a 1024x1024 RGBA32 image.
struct Context {
    Context() : pixels(static_cast<size_t>(kEdge) * kEdge * 4, 0x5A) { ready = GLESContextInit(3); }
    std::vector<uint8_t> pixels;
    bool ready = false;
};

Context& GetContext()
{
    static Context context;
    return context;
}

// Binds the way the device's texture cache does: straight to unit 0.
class BindingHost : public TextureUploadHostGLES {
public:
    void BindTextureForUpload(TextureID tex, int32_t /*dimension*/) override
    {
        // The map must already hold an entry for tex when the uploader calls this, because the
        // result of Find is read directly.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(GetNativeTextureMap().Find(tex)->value));
    }
};

void BM_UploadTexture2DRGBA32_1024(benchmark::State& state)
{
    Context& context = GetContext();
    if (!context.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    BindingHost host;
    for (auto _ : state) {
        UploadTexture2DGLES30(host, kTexture, 2, context.pixels.data(), static_cast<int64_t>(context.pixels.size()),
                              kEdge, kEdge, 4, 1, 0, 0);
        glFinish();
    }
}
BENCHMARK(BM_UploadTexture2DRGBA32_1024)->Unit(benchmark::kMicrosecond);

void BM_RawTexImage2DRGBA32_1024(benchmark::State& state)
{
    Context& context = GetContext();
    if (!context.ready) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are 1024 * 4 = 4096 bytes and tightly packed, which an unpack alignment of 1 states
    // exactly.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kEdge, kEdge, 0, GL_RGBA, GL_UNSIGNED_BYTE, context.pixels.data());
        glFinish();
    }
    glDeleteTextures(1, &name);
}
BENCHMARK(BM_RawTexImage2DRGBA32_1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
