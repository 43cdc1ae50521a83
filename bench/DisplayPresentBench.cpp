/*
 * Times a display's multisample resolve through the engine's present calls beside the same resolve
 * issued as plain OpenGL ES 3.0 calls. One static set-up supplies the GL context to both
 * benchmarks, and whichever runs first builds it; if it isn't ready, they report an error and
 * return before touching GL. The two sides use the same size and sample count, so their times can
 * be compared.
 */
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include "app/DisplaySurfaceTestSupport.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSamples = 4;

// The application's OpenGL ES 3.0 set-up with the main display at 1280 x 720,
// multisampled 4 times.
struct Displays {
    // Leaves ready false when Mesa doesn't start or when the recreated surface has no multisampled
    // framebuffer or another size; surface stays null only in the first case.
    Displays() : mesa(kApiOpenGLES3)
    {
        if (!mesa.started)
            return;
        DisplayConnection& main = MesaDisplays::Main();
        main.RecreateSurface(ScreenSizeParams(kSamples));
        surface = main.SurfaceGLES();
        ready = surface->msaaFB != 0 && surface->systemW == kWidth && surface->systemH == kHeight;
    }
    MesaDisplays mesa;
    OrvaneDisplaySurfaceGLES* surface = nullptr;
    bool ready = false;
};

Displays& GetDisplays()
{
    static Displays displays;
    return displays;
}

// A display's present: resolve by blit, invalidate, finish.
void BM_PresentMsaa4_1280x720(benchmark::State& state)
{
    Displays& displays = GetDisplays();
    if (!displays.ready) {
        state.SkipWithError("no OpenGL ES 3.0 display surface");
        return;
    }
    for (auto _ : state) {
        PreparePresentGLES(displays.surface);
        PresentGLES(displays.surface);
    }
    // The present makes no GL object.
    GLObjectCounter counter;
    // One more present runs after the timed loop, so the counting adds nothing to the measured
    // time.
    PreparePresentGLES(displays.surface);
    PresentGLES(displays.surface);
    state.counters["gl_objects_made"] = counter.Made();
    if (counter.Made() != 0)
        state.SkipWithError("the present made GL objects");
}
BENCHMARK(BM_PresentMsaa4_1280x720)->Unit(benchmark::kMicrosecond);

// The same resolve written directly against ES 3.0: a blit from a
// multisampled framebuffer into a single-sampled one, then glFinish.
void BM_RawBlitAndFinish_1280x720(benchmark::State& state)
{
    if (!GetDisplays().ready) {
        state.SkipWithError("no OpenGL ES 3.0 display surface");
        return;
    }
    GLuint renderbuffers[3] = {};
    GLuint framebuffers[2] = {};
    glGenRenderbuffers(3, renderbuffers);
    glGenFramebuffers(2, framebuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[2]);
    for (auto _ : state) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
        // ES 3.0 resolves a multisampled source only between identical rectangles of matching
        // colour format, so both sides use GL_RGBA8 and the full 1280 x 720; otherwise the blit
        // raises GL_INVALID_OPERATION.
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Waits for the GPU, so that an iteration covers the resolve itself and not just queueing
        // it.
        glFinish();
    }
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(3, renderbuffers);
}
BENCHMARK(BM_RawBlitAndFinish_1280x720)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
