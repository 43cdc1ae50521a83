#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"

namespace {

constexpr int kPooled = 200;

// Buffer sizes of streamed geometry: 200 pooled buffers of 1 KiB to about
// 200 KiB, asked for again by requests a little smaller.
int PooledSize(int i)
{
    return 1024 + i * 1024;
}
std::vector<int> RequestSizes()
{
    std::vector<int> sizes;
    for (int i = 0; i < kPooled; ++i)
        sizes.push_back(PooledSize((i * 37) % kPooled) - 100);
    return sizes;
}

// Buffer objects are only named and deleted here: reuse makes no GL call.
void GL_APIENTRY GenBuffers(GLsizei n, GLuint* names)
{
    static GLuint last = 0;
    for (GLsizei i = 0; i < n; ++i)
        names[i] = ++last;
}
void GL_APIENTRY DeleteBuffers(GLsizei, const GLuint*) {}

void BM_PoolAcquireRelease200(benchmark::State& state)
{
    GLFunctions table;
    table.glGenBuffers = &GenBuffers;
    table.glDeleteBuffers = &DeleteBuffers;
    const GLFunctions* previous = SetGLFunctions(&table);
    {
        DataBufferPoolGLES30 pool;
        pool.OnFrameEnd();
        pool.OnFrameEnd();
        std::vector<DataBufferGLES30*> buffers;
        for (int i = 0; i < kPooled; ++i)
            buffers.push_back(pool.Acquire(PooledSize(i), DataBufferKind::VertexDynamic));
        for (DataBufferGLES30* buffer : buffers)
            pool.Release(buffer);
        const std::vector<int> sizes = RequestSizes();
        size_t next = 0;
        for (auto _ : state) {
            DataBufferGLES30* buffer = pool.Acquire(sizes[next], DataBufferKind::VertexDynamic);
            benchmark::DoNotOptimize(buffer);
            pool.Release(buffer);
            next = next + 1 == sizes.size() ? 0 : next + 1;
        }
    }
    SetGLFunctions(previous);
}
BENCHMARK(BM_PoolAcquireRelease200);

// The plain structure: a multimap of 200 sizes, the smallest large enough
// found, erased and put back.
void BM_BaselineMultimapLowerBoundErase200(benchmark::State& state)
{
    std::multimap<int32_t, void*> pool;
    for (int i = 0; i < kPooled; ++i)
        pool.emplace(PooledSize(i), &pool);
    const std::vector<int> sizes = RequestSizes();
    size_t next = 0;
    for (auto _ : state) {
        const auto found = pool.lower_bound(sizes[next]);
        const std::pair<int32_t, void*> entry = *found;
        pool.erase(found);
        benchmark::DoNotOptimize(entry.second);
        pool.emplace(entry.first, entry.second);
        next = next + 1 == sizes.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_BaselineMultimapLowerBoundErase200);

}  // namespace

BENCHMARK_MAIN();
