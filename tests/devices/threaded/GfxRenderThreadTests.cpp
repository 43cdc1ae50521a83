// The render thread behind the threaded client: records executed on the API
// device by the worker, the calls that wait for their answers, pacing,
// context hand-over, and a scene drawn on Mesa through the client and
// directly giving the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/TextureID.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/threaded/ClientDeviceRecords.h"
#include "Runtime/devices/threaded/GfxCommandBlocks.h"
#include "Runtime/devices/threaded/GfxDeviceClient.h"
#include "Runtime/devices/threaded/GfxRenderThread.h"
#include "Runtime/devices/threaded/ThreadedDisplayList.h"
#include "Runtime/geometry/mesh/BoneInfluence.h"
#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/Program.h"
#include "devices/gles/GlslProgramCases.h"
#include "devices/PositionVertexData.h"
#include "devices/StubVBO.h"
#include "devices/gles/MesaScreen.h"

namespace render_thread_tests {
namespace {

// The bulk test sizes its data against this: half the ring is 524,288 bytes, and its upload of
// kRing / 2 + 4096 is 528,384 bytes, just over that half. Change the ring size and the uploads
// follow, since both tests that need a large upload compute it from here.
constexpr uint32_t kRing = 1u << 20;
// Small enough that a test can fill it several times over quickly: 65,536 bytes hold fewer than a
// thousand matrix records of 68 bytes.
constexpr uint32_t kSmallRing = 1u << 16;

// What the API device saw, with the thread it saw it on. Shared by the test
// and the worker: read only after a wait on the worker.
struct DeviceLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    // Set when the log is first used, so the first call of Log() has to come from the test's own
    // thread. Were a worker first, the two suffixes that Add() appends would be swapped in every
    // expectation.
    std::thread::id mainThread = std::this_thread::get_id();

    // The suffix comes from the thread that runs this call, which is the thread the device method
    // was called on. The lock keeps lines whole when test and worker log at once; their order in
    // the vector is the order in which they got the lock.
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line + (std::this_thread::get_id() == mainThread ? " @main" : " @worker"));
    }
    // Empties the log as it returns it, so each check sees just what was added since the previous
    // Take(). Call it after FinishRendering() or another wait: before that the worker may still
    // have records to execute, and their lines would turn up in the next check instead.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(lines, {});
    }
};

// One log for the whole process, created on first use. Lines outlive the test that caused them,
// for instance the "destroyed" line of a client that goes out of scope at the end of a test, which
// is why tests that compare the whole log empty it first.
DeviceLog& Log()
{
    static DeviceLog log;
    return log;
}

// An API buffer that logs what reaches it.
class LogVBO : public StubVBO {
public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        // A null pointer is legal here: it describes the layout and count without giving contents.
        // The log keeps the two cases apart, so a lost or invented data pointer shows.
        Log().Add(std::string("UpdateVertexData ") + (data.data ? "data " : "null ") + std::to_string(data.vertexCount));
    }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        // The last index shows that the end of the array arrived and not just its count: {0, 1, 2}
        // gives "UpdateIndexData 3 2". An empty update logs 0, since indices[count - 1] would read
        // outside the array.
        Log().Add("UpdateIndexData " + std::to_string(data.count) + " " +
                  std::to_string(data.count ? data.indices[data.count - 1] : 0));
    }
    void DrawVBO(ChannelAssigns&, uint32_t, uint32_t indexCount, GfxPrimitiveType, uint32_t, uint32_t) override
    {
        Log().Add("DrawVBO " + std::to_string(indexCount));
    }
    void SetVertexStreamMode(uint32_t stream, int mode) override
    {
        Log().Add("SetVertexStreamMode " + std::to_string(stream) + " " + std::to_string(mode));
    }
};

// A streaming buffer that logs the chunks it lends and draws.
class LogDynamicVBO : public DynamicVBO {
public:
    // Lends 64 bytes per vertex whatever channels were asked for, so the caller's layout has to
    // fit in that. The pointers stay good until the next GetChunk(), whose resize may move the
    // storage. A caller without indices passes a null outIndices.
    bool GetChunk(uint32_t, uint32_t vertices, uint32_t indices, int, void** outVertices, void** outIndices) override
    {
        m_Vertices.resize(vertices * 64);
        m_Indices.resize(indices);
        *outVertices = m_Vertices.data();
        if (outIndices)
            *outIndices = m_Indices.data();
        return true;
    }
    // Needs a GetChunk() of at least one vertex before it, because it reads byte 0 of the vertex
    // storage. That byte tells whether what the client wrote into its own chunk reached the API
    // device's chunk.
    void ReleaseChunk(uint32_t vertices, uint32_t indices) override
    {
        Log().Add("ReleaseChunk " + std::to_string(vertices) + " " + std::to_string(indices) + " " +
                  std::to_string(m_Vertices[0]));
    }
    void DrawChunk(const ChannelAssigns&) override { Log().Add("DrawChunk"); }

private:
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

// An API device that logs the calls these tests look at.
class LogDevice : public GfxDeviceNull {
public:
    LogDevice() : GfxDeviceNull(GfxRenderer::OpenGLES30) {}
    // Logged so that a test can see on which thread the device ends, and that it ends after the
    // context came back to that thread.
    ~LogDevice() override { Log().Add("destroyed"); }

    void PresentFrame() override { Log().Add("PresentFrame"); }
    void PresentFrameForPlayer(const void* record) override
    {
        // Byte 39 is the last of the 40-byte records the tests pass, so a record that was cut
        // short or read from the wrong offset gives another number.
        Log().Add("PresentFrameForPlayer " + std::to_string(static_cast<const uint8_t*>(record)[39]));
    }
    void AcquireThreadOwnership() override { Log().Add("Acquire"); }
    void ReleaseThreadOwnership() override { Log().Add("Release"); }
    void Clear(uint32_t, const float*, float, int) override { Log().Add("Clear"); }
    void FinishRendering() override
    {
        // The pause comes before the line is logged on purpose. If the client's FinishRendering()
        // returned without waiting for the worker, the test would call Take() within these 20 ms
        // and find the line absent.
        Thread::SleepSeconds(0.02);
        Log().Add("FinishRendering");
    }
    bool CaptureScreenshot(int, int, int width, int height, uint8_t* destination) override
    {
        // Fills exactly width * height * 4 bytes, so the caller's buffer has to be that large: 64
        // bytes for 4 by 4 pixels. The cast comes first so that the product is computed as size_t
        // and not as int.
        std::memset(destination, 0x5a, static_cast<size_t>(width) * height * 4);
        Log().Add("CaptureScreenshot");
        return true;
    }
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int, int32_t) override
    {
        // Looks at colors[0] whatever the count, so a caller has to pass at least one colour
        // surface. The comparison is with this device's own back-buffer surfaces: a client-side
        // handle that was passed on untranslated would be logged as "other".
        Log().Add("SetRenderTargets " + std::to_string(count) +
                  (colors[0] == GetBackBufferColorSurface() ? " back-colour" : " other-colour") +
                  (depth == GetBackBufferDepthSurface() ? " back-depth" : " other-depth"));
    }
    void UploadTexture2D(TextureID, int32_t, const uint8_t* data, int size, int, int, int32_t, int, uint32_t, int,
                         int32_t, int32_t) override
    {
        // The first and last bytes are copied now because the memory behind the pointer may be
        // reused as soon as this call returns. The pointer itself is kept just for its address. An
        // upload of size 0 records zeros and does not touch the data.
        uploads.push_back(Upload{data, size, size > 0 ? data[0] : uint8_t(0), size > 0 ? data[size - 1] : uint8_t(0)});
        Log().Add("UploadTexture2D " + std::to_string(size));
    }
    void UploadSparseTextureTile(TextureID, int, int, int, const uint8_t* data, int size, int) override
    {
        Log().Add(std::string("UploadSparseTextureTile ") + (data ? "data " : "null ") + std::to_string(size));
    }
    void SetColor(const float* color) override { Log().Add("SetColor " + std::to_string(color[0])); }
    void EnableFog(const GfxFogParams& fog) override
    {
        Log().Add("EnableFog " + std::to_string(fog.color[1]) + " " + std::to_string(fog.density));
    }
    void SetBlendState(const DeviceBlendState*, float alphaRef) override
    {
        Log().Add("SetBlendState " + std::to_string(alphaRef));
    }
    // The null device's combiners handle holds its stage count.
    void SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* envs,
                                       const float (*colors)[4]) override
    {
        std::string line = "SetTextureCombiners";
        char text[64];
        // The number of stages is read through the handle, so this works just when the API
        // device's own handle arrives; a handle of the client's would be misread here. Each stage
        // becomes one bracket of texture and four colour values, as in "[5 0.25 0.5 0.75 1]".
        for (int i = 0; i < *static_cast<const int*>(handle.object); ++i) {
            std::snprintf(text, sizeof(text), " [%d %g %g %g %g]", static_cast<int>(envs[i].textureID), colors[i][0],
                          colors[i][1], colors[i][2], colors[i][3]);
            line += text;
        }
        Log().Add(line);
    }

    // Compute constant buffers: the API handle of a buffer is its size plus
    // 1000, so the log shows which handle reached which call.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* out) override
    {
        std::string line = "CreateComputeConstantBuffers";
        for (int i = 0; i < count; ++i) {
            // The handle is a number and not an address, and nothing here dereferences it. Sizes
            // 16 and 64 become 1016 and 1064, which the later update and destroy calls have to
            // show again.
            out[i].object = reinterpret_cast<void*>(static_cast<uintptr_t>(sizes[i] + 1000));
            line += " " + std::to_string(sizes[i]);
        }
        Log().Add(line);
    }
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers) override
    {
        std::string line = "DestroyComputeConstantBuffers";
        for (int i = 0; i < count; ++i)
            line += " " + std::to_string(reinterpret_cast<uintptr_t>(buffers[i].object));
        Log().Add(line);
    }
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirty, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints) override
    {
        // Each buffer is logged as handle, size, offset and bind point, so "[1064 64 16 2]" is the
        // buffer of 64 bytes whose data starts at offset 16 and which goes to bind point 2.
        std::string line = "UpdateComputeConstantBuffers dirty " + std::to_string(dirty);
        for (int i = 0; i < count; ++i)
            line += " [" + std::to_string(reinterpret_cast<uintptr_t>(buffers[i].object)) + " " +
                    std::to_string(sizes[i]) + " " + std::to_string(offsets[i]) + " " +
                    std::to_string(bindPoints[i]) + "]";
        line += " data";
        // All bytes are written out, so a piece lost or repeated at a boundary between streamed
        // chunks would change the line, and the end of the data can be checked along with its
        // start.
        for (size_t i = 0; i < dataSize; ++i)
            line += " " + std::to_string(data[i]);
        Log().Add(line);
    }
    void UpdateComputeResources(int textureCount, const TextureID* textures, const int* textureBindPoints,
                                int samplerCount, const uint32_t* samplers, int inCount, const ComputeBufferID* ins,
                                const int* inBindPoints, int outCount, const ComputeBufferID* outs,
                                const TextureID* outTextures, const uint32_t* outBindPoints) override
    {
        // With all counts zero no array is touched, so null arrays are accepted and the line is
        // the bare call name.
        std::string line = "UpdateComputeResources";
        for (int i = 0; i < textureCount; ++i)
            line += " tex " + std::to_string(textures[i]) + "@" + std::to_string(textureBindPoints[i]);
        for (int i = 0; i < samplerCount; ++i)
            line += " sampler " + std::to_string(samplers[i]);
        for (int i = 0; i < inCount; ++i)
            line += " in " + std::to_string(ins[i]) + "@" + std::to_string(inBindPoints[i]);
        for (int i = 0; i < outCount; ++i)
            line += " out " + std::to_string(outs[i]) + "/" + std::to_string(outTextures[i]) + "@" +
                    std::to_string(outBindPoints[i]);
        Log().Add(line);
    }

    VBO* CreateVBO() override
    {
        Log().Add("CreateVBO");
        // Made with new here and freed by DeleteVBO() below. Whoever drives this device has to
        // give each buffer back through that call.
        return new LogVBO();
    }
    void DeleteVBO(VBO* vbo) override
    {
        Log().Add("DeleteVBO");
        delete vbo;
    }
    DynamicVBO& GetDynamicVBO() override { return m_Dynamic; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override
    {
        // Elements (0,0) and (1,0) are enough to tell an identity, "1 0", from a matrix filled
        // with rising numbers, and to show whether the values went in by column or by row.
        Log().Add("SetWorldMatrix " + std::to_string(matrix.Get(0, 0)) + " " + std::to_string(matrix.Get(1, 0)));
    }

    struct Upload {
        const uint8_t* data;
        int size;
        uint8_t first, last;
    };
    // Not guarded by the log's mutex: the thread that executes the upload appends to it, so a test
    // may read it just after FinishRendering(), with nothing else queued.
    std::vector<Upload> uploads;

private:
    LogDynamicVBO m_Dynamic;
};

// A threaded (or direct) client over an API device of the test's own.
std::unique_ptr<GfxDeviceClient> MakeClient(GfxDevice* api, bool threaded, uint32_t ring = kRing)
{
    // The client comes first because the render thread is built on its main stream. Start() takes
    // the API device and is expected to hand the same one back. Its settings are copied before the
    // render thread is attached. The device belongs to the result from then on: resetting the
    // client ends with "destroyed" in the log, so a test must not delete it.
    auto client = std::make_unique<GfxDeviceClient>(threaded, false, ring, nullptr);
    auto renderThread = std::make_unique<GfxRenderThread>(4, &client->GetMainStream());
    EXPECT_EQ(renderThread->Start(api, threaded), api);
    client->CopyDeviceSettings(*api);
    client->SetRenderThread(std::move(renderThread));
    // Done last, since a threaded client gets its capabilities as a reply through the ring and so
    // needs the render thread attached and running.
    if (threaded)
        client->ReadCapabilities();
    return client;
}

// Adds the same suffix that DeviceLog::Add() gives to calls made off the main thread. The strings
// are copied, so the pointers need to live just for the length of this call.
std::vector<std::string> Worker(std::initializer_list<const char*> calls)
{
    std::vector<std::string> lines;
    for (const char* call : calls)
        lines.push_back(std::string(call) + " @worker");
    return lines;
}

// Records written by hand into a growing buffer, then read through a view.
class HandStream {
public:
    HandStream() { m_Writer.Create(CommandStreamMode::GrowableRecording, 0); }
    CommandStreamBuffer& Writer() { return m_Writer; }
    // Takes the writer's buffer and size as they are at this moment. Write all records first and
    // call this once: a later write may move the growing buffer, and another call would start
    // reading from the beginning again.
    CommandStreamBuffer& Reader()
    {
        m_Reader.CreateReadOnly(m_Writer.GetBuffer(), m_Writer.GetCurrentSize());
        return m_Reader;
    }

private:
    CommandStreamBuffer m_Writer;
    CommandStreamBuffer m_Reader;
};

// Both ends of the context's life: the main thread releases it before the worker acquires it, and
// on destruction the worker releases it before the main thread acquires it again. The device is
// destroyed after that, on the main thread, while its context is current there.
TEST(GfxRenderThreadTest, TheWorkerOwnsTheContextAndTheDestructorJoinsAndDestroys)
{
    Log().Take();
    auto* api = new LogDevice();
    auto client = MakeClient(api, true);
    const float red[4] = {1, 0, 0, 1};
    client->Clear(kClearColor, red, 1.0f, 0);
    // Clear is only queued until this returns. Without the wait the log could be read before the
    // worker had even acquired the context.
    client->FinishRendering();
    EXPECT_EQ(Log().Take(), (std::vector<std::string>{"Release @main", "Acquire @worker", "Clear @worker",
                                                      "FinishRendering @worker"}));
    client.reset();
    EXPECT_EQ(Log().Take(), (std::vector<std::string>{"Release @worker", "Acquire @main", "destroyed @main"}));
}

// Ownership is counted. The first of the two acquires moves the context to the main thread and the
// second changes nothing; likewise the first release changes nothing and the second gives the
// context back. A Clear made in between runs directly on the main thread, the one after it on the
// worker.
TEST(GfxRenderThreadTest, NestedOwnershipHandsTheContextOverOnceEachWay)
{
    auto client = MakeClient(new LogDevice(), true);
    // Waits until the worker has logged its own start-up "Acquire", so that the Take() below
    // removes it. Otherwise that line could appear among the expected ones.
    client->FinishRendering();
    Log().Take();
    const float red[4] = {1, 0, 0, 1};
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership();
    client->Clear(kClearColor, red, 1.0f, 0);
    client->ReleaseThreadOwnership();
    client->ReleaseThreadOwnership();
    client->Clear(kClearColor, red, 1.0f, 0);
    client->FinishRendering();
    EXPECT_EQ(Log().Take(), (std::vector<std::string>{"Release @worker", "Acquire @main", "Clear @main",
                                                      "Release @main", "Acquire @worker", "Clear @worker",
                                                      "FinishRendering @worker"}));
}

// BeginFrame() waits for the signal of an earlier present, and only the first present after a
// BeginFrame() asks for one. Here are three BeginFrame() calls and three presents, two of them in
// a row without a BeginFrame() between. If waits and signals did not pair up, the test would hang
// rather than fail a comparison.
TEST(GfxRenderThreadTest, PresentsArePacedOneFrameAheadAndCarryTheirRecord)
{
    auto client = MakeClient(new LogDevice(), true);
    client->FinishRendering();
    Log().Take();
    client->BeginFrame();
    client->PresentFrame();
    client->PresentFrame();
    // The first present asked for the signal, the second did not: this
    // waits once and returns.
    client->BeginFrame();
    uint8_t record[40] = {};
    record[39] = 7;
    client->PresentFrameForPlayer(record);
    client->BeginFrame();
    client->FinishRendering();
    EXPECT_EQ(Log().Take(), Worker({"PresentFrame", "PresentFrame", "PresentFrameForPlayer 7", "FinishRendering"}));
}

// An API device whose context is lost until its HandleInvalidState, which
// restores it or not.
class LostDevice : public GfxDeviceNull {
public:
    LostDevice(GfxRenderer renderer, bool restores) : GfxDeviceNull(renderer), m_Restores(restores) {}
    // Atomic because the question may be asked on one thread while HandleInvalidState() answers on
    // another.
    bool IsValidState() override { return m_Valid.load(); }
    bool HandleInvalidState() override
    {
        Log().Add("HandleInvalidState");
        m_Valid.store(m_Restores);
        return m_Restores;
    }
    // Logged to show that the open frame is closed on the worker before the context moves, and
    // opened again there once the context is back and valid.
    void BeginFrame() override { Log().Add("BeginFrame"); }
    void EndFrame() override { Log().Add("EndFrame"); }
    void AcquireThreadOwnership() override { Log().Add("Acquire"); }
    void ReleaseThreadOwnership() override { Log().Add("Release"); }

private:
    bool m_Restores;
    std::atomic<bool> m_Valid{false};
};

struct InvalidStateListener : GfxDeviceListener {
    void OnDeviceInvalidState() override { Log().Add("listener"); }
};

// The sequence for a lost context: close the frame on the worker, bring the context to the main
// thread, let the API device restore itself there, hand the context back, open the frame again.
// Just the ES 2.0 cases begin with the listener. When the device cannot restore its state, the
// third case, no BeginFrame follows and the result is false.
TEST(GfxRenderThreadTest, AnInvalidStateTellsTheListenersOfTheES2RendererAndReopensTheFrame)
{
    struct Case {
        GfxRenderer renderer;
        bool restores;
        std::vector<std::string> calls;
        bool result;
    };
    const std::vector<Case> cases = {
        {GfxRenderer::OpenGLES20, true,
         {"listener @main", "EndFrame @worker", "Release @worker", "Acquire @main", "HandleInvalidState @main",
          "Release @main", "Acquire @worker", "BeginFrame @worker"},
         true},
        {GfxRenderer::OpenGLES30, true,
         {"EndFrame @worker", "Release @worker", "Acquire @main", "HandleInvalidState @main", "Release @main",
          "Acquire @worker", "BeginFrame @worker"},
         true},
        {GfxRenderer::OpenGLES20, false,
         {"listener @main", "EndFrame @worker", "Release @worker", "Acquire @main", "HandleInvalidState @main",
          "Release @main", "Acquire @worker"},
         false},
    };
    for (const Case& c : cases) {
        auto client = MakeClient(new LostDevice(c.renderer, c.restores), true);
        InvalidStateListener listener;
        client->AddListener(listener);
        client->AddListener(listener);  // told once all the same
        // Opens the frame that the recovery has to close. The wait and Take() then remove these
        // lines, so the comparison starts with the recovery itself. LostDevice does not log
        // FinishRendering, which is why the expected lists do not end with it.
        client->BeginFrame();
        client->FinishRendering();
        Log().Take();
        EXPECT_EQ(client->HandleInvalidState(), c.result);
        client->FinishRendering();
        EXPECT_EQ(Log().Take(), c.calls) << static_cast<int>(c.renderer) << " " << c.restores;
        // Once valid, nothing more happens.
        if (c.restores) {
            // The device now reports a valid state, so the client returns true without sending a
            // frame end or moving the context.
            EXPECT_TRUE(client->HandleInvalidState());
            client->FinishRendering();
            EXPECT_EQ(Log().Take(), std::vector<std::string>{});
        }
        // The listener is a local declared after the client and so is destroyed before it. Without
        // this the client would be left holding a pointer to a dead object while it shuts down.
        client->RemoveListener(listener);
    }
}

// The capability reply has to pass through the ring, whatever its size. A renderer name of 600
// characters alone is longer than the whole 256-byte ring, so it can only arrive in pieces, and it
// has to be put together again without loss.
TEST(GfxRenderThreadTest, SmallRingsReadTheCapabilitiesInAsManyAreasAsTheyTake)
{
    ConsoleCapture console;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global to the process. They are copied here and put back at the end, or
    // later tests would run with a name of 600 letters.
    const GraphicsCaps saved = caps;
    // Longer than the area of the smaller rings.
    caps.rendererName = std::string(600, 'r');
    for (uint32_t ring : {16384u, 4096u, 1024u, 256u}) {
        auto client = MakeClient(new LogDevice(), true, ring);
        EXPECT_EQ(ConsoleCapture::Count("capability reply could not be read"), 0u) << ring;
        EXPECT_EQ(GetGraphicsCaps().rendererName, std::string(600, 'r'));
        const float red[4] = {1, 0, 0, 1};
        // A normal command after the capability exchange shows that the stream was left at a
        // position from which both sides can go on, even in the smallest ring.
        client->Clear(kClearColor, red, 1.0f, 0);
        client->FinishRendering();
        client.reset();
        Log().Take();
    }
    caps = saved;
}

// Calls with a result block until the worker has produced it. The pixel buffer starts as zeros and
// is checked straight after the call, with no FinishRendering() in between, so finding 0x5a at
// both ends means the device had filled it before the call returned.
TEST(GfxRenderThreadTest, AnsweredCallsReturnAfterTheWorkerFinishedThem)
{
    auto client = MakeClient(new LogDevice(), true);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    EXPECT_TRUE(client->CaptureScreenshot(0, 0, 4, 4, pixels.data()));
    EXPECT_EQ(pixels[0], 0x5a);
    EXPECT_EQ(pixels.back(), 0x5a);
    client->FinishRendering();
    EXPECT_EQ(Log().Take().back(), "FinishRendering @worker");

    GfxRenderThread& worker = *client->GetRenderThread();
    const uint32_t fence = client->InsertCPUFence();
    client->WaitOnCPUFence(fence);
    // Equal and not just greater, because no later fence has been inserted that could raise the
    // count. Numbers go up by one for each fence, so the next one is fence + 1.
    EXPECT_EQ(worker.GetExecutedFenceCount(), fence);
    // Already executed: returns at once.
    client->WaitOnCPUFence(fence);
    EXPECT_EQ(client->GetNextCPUFence(), fence + 1);
}

// The client gives out its handles before the API device has made the buffers, so later calls have
// to be translated to the device's own. The log proves it by value: 1016 and 1064 can come only
// from LogDevice. Both modes have to give the same lines and differ just in the thread.
TEST(GfxRenderThreadTest, ComputeConstantBuffersAndResourcesReachTheApiDeviceWithItsHandles)
{
    for (bool threaded : {true, false}) {
        auto client = MakeClient(new LogDevice(), threaded);
        client->FinishRendering();
        Log().Take();
        const uint32_t sizes[2] = {16, 64};
        ConstantBufferHandle buffers[2];
        client->CreateComputeConstantBuffers(2, sizes, buffers);
        std::vector<uint8_t> data(5000);  // more than one streamed chunk
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i);
        const uint32_t offsets[2] = {0, 16};
        const int bindPoints[2] = {1, 2};
        // The dirty mask 0x2 has to arrive as it is, along with sizes 16 and 64, offsets 0 and 16
        // and bind points 1 and 2, which gives "[1016 16 0 1] [1064 64 16 2]" in the log.
        client->UpdateComputeConstantBuffers(2, buffers, 0x2, data.size(), data.data(), sizes, offsets, bindPoints);
        const TextureID textures[1] = {21};
        const int textureBinds[1] = {3};
        const uint32_t samplers[1] = {8};
        const ComputeBufferID ins[2] = {31, 32};
        const int inBinds[2] = {4, 5};
        const ComputeBufferID outs[1] = {41};
        const TextureID outTextures[1] = {51};
        const uint32_t outBinds[1] = {6};
        client->UpdateComputeResources(1, textures, textureBinds, 1, samplers, 2, ins, inBinds, 1, outs, outTextures,
                                       outBinds);
        // Nothing bound at all is still a call: it has to reach the device as its own record, and
        // the record after it has to be read correctly.
        client->UpdateComputeResources(0, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr,
                                       nullptr);
        client->DestroyComputeConstantBuffers(2, buffers);
        client->FinishRendering();
        std::vector<std::string> lines = Log().Take();
        // Create, update, two resource calls, destroy and finish. Asserted and not just expected,
        // since the lines are indexed below.
        ASSERT_EQ(lines.size(), 6u) << threaded;
        const std::string at = threaded ? " @worker" : " @main";
        EXPECT_EQ(lines[0], "CreateComputeConstantBuffers 16 64" + at);
        const std::string update = "UpdateComputeConstantBuffers dirty 2 [1016 16 0 1] [1064 64 16 2] data 0 1 2";
        EXPECT_EQ(lines[1].substr(0, update.size()), update);
        EXPECT_NE(lines[1].find(" 133 134 135" + at), std::string::npos);  // the last of 5,000 bytes, mod 256
        EXPECT_EQ(lines[2], "UpdateComputeResources tex 21@3 sampler 8 in 31@4 in 32@5 out 41/51@6" + at);
        EXPECT_EQ(lines[3], "UpdateComputeResources" + at);
        EXPECT_EQ(lines[4], "DestroyComputeConstantBuffers 1016 1064" + at);
    }
}

// A matrix record is 4 bytes of id and 64 of data, so 2,000 of them are 136,000 bytes, about twice
// the ring. The writer has to wait for room, and the worker has to give back what it has read even
// though none of these records asks for it. Otherwise both sides would wait forever.
TEST(GfxRenderThreadTest, RecordsThatReleaseNothingStillDrainARingTheyOverfill)
{
    // 2,000 matrices of 68 bytes pass through a 64 KiB ring.
    auto client = MakeClient(new LogDevice(), true, 65536);
    Matrix4x4f world;
    world.MakeIdentity();
    for (int i = 0; i < 2000; ++i) {
        world.Get(0, 0) = static_cast<float>(i);
        client->SetWorldMatrix(world);
    }
    client->FinishRendering();
    const std::vector<std::string> lines = Log().Take();
    // At least, not exactly: the log also holds the start-up hand-over of the context. The last
    // line is FinishRendering, so the one before it has to be the last matrix, number 1999.
    ASSERT_GE(lines.size(), 2001u);
    EXPECT_EQ(lines[lines.size() - 2], "SetWorldMatrix 1999.000000 0.000000 @worker");
}

// Data that takes more than half the ring cannot be placed there in one piece and is handed to the
// device from a separate array. Small data is passed as a pointer straight into the ring. The test
// tells the two apart by address and checks that both arrive whole.
TEST(GfxRenderThreadTest, BulkDataOverHalfTheRingComesThroughTheScratchArray)
{
    auto* api = new LogDevice();
    auto client = MakeClient(api, true);
    std::vector<uint8_t> big(kRing / 2 + 4096);
    // A pattern with different ends: byte 0 is 0 and the last one, index 528,383, is 249 after the
    // cut to eight bits. Swapped or shortened data would therefore show in first and last.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> small(100, 3);
    client->UploadTexture2D(CreateTextureID(), 2, big.data(), static_cast<int>(big.size()), 16, 16, 4, 1, 0, 0, 0, 0);
    client->UploadTexture2D(CreateTextureID(), 2, small.data(), 100, 4, 4, 4, 1, 0, 0, 0, 0);
    client->FinishRendering();
    ASSERT_EQ(api->uploads.size(), 2u);
    const uint8_t* ring = client->GetMainStream().GetBuffer();
    auto inRing = [&](const uint8_t* data) { return data >= ring && data < ring + kRing; };
    EXPECT_EQ(api->uploads[0].size, static_cast<int>(big.size()));
    EXPECT_FALSE(inRing(api->uploads[0].data));
    EXPECT_EQ(api->uploads[0].first, big.front());
    EXPECT_EQ(api->uploads[0].last, big.back());
    EXPECT_TRUE(inRing(api->uploads[1].data));
    EXPECT_EQ(api->uploads[1].last, 3);
}

// Here the reader has no stream and no thread of its own: records are written by hand and executed
// one by one on the test's thread. This checks the layout each record is read with, apart from the
// code that normally writes it.
TEST(GfxRenderThreadTest, RecordsReadOnTheReaderSide)
{
    auto* api = new LogDevice();
    GfxRenderThread reader(4, nullptr);
    reader.Start(api, false);
    HandStream hand;
    CommandStreamBuffer& out = hand.Writer();
    // Targets: one colour record with no API surface yet, no depth record.
    ClientRenderSurface empty;
    // Each record is its id followed by the data at the given alignment, 8 for this block and 4
    // for a colour. Writer and reader have to skip the same padding; a difference would make the
    // reader take padding for the next id.
    out.WriteValue<uint32_t>(kGfxCmdSetRenderTargets);
    *out.GetWriteDataPointer<GfxCmdTargetsBlock>(8) = GfxCmdTargetsBlock{{&empty}, nullptr, 1, 0, -1, 0};
    // A sparse tile without data, then a record that must still be found.
    out.WriteValue<uint32_t>(kGfxCmdUploadSparseTextureTile);
    *out.GetWriteDataPointer<GfxCmdSparseTileBlock>(8) = GfxCmdSparseTileBlock{{5, 0}, 0, 0, 0, 0, 0, 0};
    out.WriteValue<uint32_t>(kGfxCmdSetColor);
    const float color[4] = {0.5f, 0, 0, 1};
    // The colour of SetColor is 16 bytes placed straight after the id. It has to be read correctly
    // after the tile above, whose data size of 0 means that no bytes follow its block.
    std::memcpy(out.GetWriteDataPointer(16, 4), color, 16);
    // Two presents: the first asks for the frame signal and carries a record.
    out.WriteValue<uint32_t>(kGfxCmdPresentFrame);
    out.WriteValue(GfxCmdPresent{1, 1, {0, 0}, 1});
    uint8_t record[40] = {};
    record[39] = 9;
    // The 40 bytes of the player record follow the present block directly and only for a present
    // that says it has one. The second present has none, and the reader then calls the plain
    // PresentFrame.
    std::memcpy(out.GetWriteDataPointer(40, 4), record, 40);
    out.WriteValue<uint32_t>(kGfxCmdPresentFrame);
    out.WriteValue(GfxCmdPresent{0, 0, {0, 0}, 2});
    CommandStreamBuffer& in = hand.Reader();
    Log().Take();
    // One call executes one record, and five have been written: targets, tile, colour and two
    // presents.
    for (int i = 0; i < 5; ++i)
        reader.ExecuteCommand(in);
    EXPECT_EQ(Log().Take(), (std::vector<std::string>{"SetRenderTargets 1 back-colour back-depth @main",
                                                      "UploadSparseTextureTile null 0 @main", "SetColor 0.500000 @main",
                                                      "PresentFrameForPlayer 9 @main", "PresentFrame @main"}));
    // The reader has to end exactly where the writer ended. This catches a record whose size is
    // misread even if the calls themselves came out right.
    EXPECT_EQ(in.GetReaderHeader().position, out.GetCurrentSize());
    EXPECT_TRUE(reader.WaitForFrame());
}

// An id the reader does not know gives no way to find the next record, since sizes depend on the
// id. So it reports the id together with the last one it could read, marks itself as failed and as
// quit, and stops. The known SetColor in front is what makes the message name 10024 as the last
// command.
TEST(GfxRenderThreadTest, AnUnknownIdStopsTheReaderOnce)
{
    for (uint32_t id : {10002u, 10164u, 10119u + 1000u}) {
        ConsoleCapture console;
        GfxRenderThread reader(4, nullptr);
        reader.Start(new LogDevice(), false);
        HandStream hand;
        hand.Writer().WriteValue<uint32_t>(kGfxCmdSetColor);
        const float color[4] = {};
        std::memcpy(hand.Writer().GetWriteDataPointer(16, 4), color, 16);
        hand.Writer().WriteValue<uint32_t>(id);
        CommandStreamBuffer& in = hand.Reader();
        reader.ExecuteCommand(in);
        reader.ExecuteCommand(in);
        EXPECT_TRUE(reader.HasQuit());
        EXPECT_TRUE(reader.HasFailed());
        EXPECT_EQ(ConsoleCapture::Count("Gfx command not handled: " + std::to_string(id) + " (Last command: 10024)"),
                  1u)
            << ConsoleCapture::Text();
        // Waits return at once with an error instead of blocking.
        EXPECT_FALSE(reader.WaitForSignal());
        EXPECT_FALSE(reader.WaitForCPUFence(1));
    }
}

// The same failure seen from the client. The worker has stopped reading, so every wait in the
// client has to notice that and return: finishing, fences and screenshots alike. The screenshot
// reports false as no one can answer it.
TEST(GfxRenderThreadTest, AfterAnUnreadableRecordTheClientNoLongerWaits)
{
    ConsoleCapture console;
    auto client = MakeClient(new LogDevice(), true, kSmallRing);
    client->GetMainStream().WriteValue<uint32_t>(10002);
    // The bare id has to be submitted, or the worker would not see it before a later command sends
    // it along.
    client->GetMainStream().WriteSubmitData();
    client->FinishRendering();
    client->WaitOnCPUFence(client->InsertCPUFence());
    std::vector<uint8_t> pixels(16, 0);
    EXPECT_FALSE(client->CaptureScreenshot(0, 0, 2, 2, pixels.data()));
    EXPECT_TRUE(client->GetRenderThread()->HasFailed());
    // Going on writing far more than the ring holds drops it, with one
    // error, instead of waiting for a reader that is gone.
    Matrix4x4f world;
    world.MakeIdentity();
    // 4,096 matrices of 68 bytes are 278,528 bytes, more than four times the ring. With nobody
    // reading, a writer that waited for room would never return. The count of 1 below also shows
    // that the message is not repeated for each dropped command.
    for (int i = 0; i < 4 * static_cast<int>(kSmallRing / 64); ++i)
        client->SetWorldMatrix(world);
    client->FinishRendering();
    client.reset();
    EXPECT_EQ(ConsoleCapture::Count("Gfx command not handled: 10002"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("commands written from now on are dropped"), 1u) << ConsoleCapture::Text();
}

// ---- Display lists ----

void SetColor(GfxDevice& device, float red)
{
    // The tests tell their commands apart by the red value alone, which is the component
    // LogDevice::SetColor() logs.
    const float color[4] = {red, 0, 0, 1};
    device.SetColor(color);
}

// Records what `body` does on the client into a list (played once).
GfxDisplayList* Record(GfxDeviceClient& client, const std::function<void()>& body)
{
    // Calls made in body go to the recording stream. Ending the recording plays the list once, so
    // the device sees these commands now as well: wait and empty the log before checking a later
    // Call(). The caller owns the list and has to Release() it. The helper expects success, so
    // lists meant to be refused are recorded without it.
    EXPECT_TRUE(client.BeginRecording());
    body();
    GfxDisplayList* list = nullptr;
    EXPECT_TRUE(client.EndRecording(&list));
    return list;
}

// A list that calls another has to go on after that call where it left off, and the caller's
// stream has to go on after the list. Calls 0.2, 0.1, 0.3 and then 0.4 in that order prove both
// returns. The second half goes past the permitted depth of 4.
TEST(ThreadedDisplayListTest, NestedListsReturnToTheCallersStreamAndAreGuardedInDepth)
{
    ConsoleCapture console;
    for (bool threaded : {true, false}) {
        auto client = MakeClient(new LogDevice(), threaded);
        SetCurrentGfxDevice(client.get());
        GfxDisplayList* inner = Record(*client, [&] { SetColor(*client, 0.1f); });
        GfxDisplayList* outer = Record(*client, [&] {
            SetColor(*client, 0.2f);
            inner->Call();
            SetColor(*client, 0.3f);
        });
        client->FinishRendering();
        Log().Take();
        outer->Call();
        SetColor(*client, 0.4f);
        client->FinishRendering();
        const char* where = threaded ? " @worker" : " @main";
        std::vector<std::string> expected;
        for (const char* red : {"0.200000", "0.100000", "0.300000", "0.400000"})
            expected.push_back(std::string("SetColor ") + red + where);
        expected.push_back(std::string("FinishRendering") + where);
        EXPECT_EQ(Log().Take(), expected) << threaded;

        // Lists five deep: the innermost call is refused, the rest plays.
        GfxDisplayList* lists[5] = {inner};
        // Each list does nothing but call the one before it, so lists[4] leads through 3, 2 and 1
        // to inner. The body runs inside Record(), while i still has this turn's value, so
        // capturing it by reference is correct.
        for (int i = 1; i < 5; ++i)
            lists[i] = Record(*client, [&] { lists[i - 1]->Call(); });
        client->FinishRendering();
        Log().Take();
        // Recording has already played these lists once and may have reported the depth then. The
        // text is emptied so that the count of 1 covers just the call below.
        ConsoleCapture::Text().clear();
        lists[4]->Call();
        SetColor(*client, 0.5f);
        client->FinishRendering();
        // The call of inner is at the fifth level and is left out, so its 0.1 never reaches the
        // device. The first line is then the 0.5 written after the list, which also shows that the
        // stream is still in step.
        EXPECT_EQ(Log().Take().front(), std::string("SetColor 0.500000") + where);
        EXPECT_EQ(ConsoleCapture::Count("display lists nest deeper than 4"), 1u) << ConsoleCapture::Text();
        for (GfxDisplayList* list : lists)
            list->Release();
        outer->Release();
        SetCurrentGfxDevice(nullptr);
    }
}

// With no property involved there is nothing to refresh before a play: the list writes no patch
// values, and two plays leave its bytes as they were recorded. The copy taken up front is what the
// bytes are compared with at the end.
TEST(ThreadedDisplayListTest, AListWithoutPatchesPlaysItsBytesUnchanged)
{
    auto client = MakeClient(new LogDevice(), true);
    SetCurrentGfxDevice(client.get());
    auto* list = static_cast<ThreadedDisplayList*>(Record(*client, [&] { SetColor(*client, 0.25f); }));
    const std::vector<uint8_t> recorded(list->GetData(), list->GetData() + list->GetSize());
    CommandStreamBuffer values;
    values.Create(CommandStreamMode::GrowableRecording, 0);
    list->WritePatchValues(values);
    EXPECT_EQ(values.GetCurrentSize(), 0u);
    client->FinishRendering();
    Log().Take();
    list->Call();
    list->Call();
    client->FinishRendering();
    EXPECT_EQ(Log().Take(), Worker({"SetColor 0.250000", "SetColor 0.250000", "FinishRendering"}));
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), list->GetData()));
    list->Release();
    SetCurrentGfxDevice(nullptr);
}

// A matrix patch replaces the recorded matrix with a property's value. Anything that is not a full
// matrix counts as no value: an absent property and one of 15 floats both give the identity. With
// 16 floats, the values 3 to 18, elements (0,0) and (1,0) become 3 and 4, so the array is taken
// column by column.
TEST(ThreadedDisplayListTest, AMatrixPatchPlaysTheIdentityUnlessItsPropertyHoldsAMatrix)
{
    const int32_t id = 4711;
    struct Case {
        int floats;  // 0: the property is absent
        const char* expected;
    };
    for (const Case& c : {Case{0, "SetWorldMatrix 1.000000 0.000000 @worker"},
                          Case{15, "SetWorldMatrix 1.000000 0.000000 @worker"},
                          Case{16, "SetWorldMatrix 3.000000 4.000000 @worker"}}) {
        auto client = MakeClient(new LogDevice(), true);
        SetCurrentGfxDevice(client.get());
        std::vector<float> values(static_cast<size_t>(c.floats), 0.0f);
        for (int i = 0; i < c.floats; ++i)
            values[static_cast<size_t>(i)] = static_cast<float>(i + 3);
        if (c.floats > 0)
            Tintscript::GlobalShaderPropertySheet().SetArray(id, c.floats, values.data());
        DisplayListContext recording;
        CommandStreamBuffer& bytes = recording.stream;
        bytes.Create(CommandStreamMode::GrowableRecording, 0);
        bytes.WriteValue<uint32_t>(kGfxCmdSetWorldMatrix);
        // The recorded matrix is all nines, so a play that skipped the patch would log 9 and could
        // not pass for the identity or for the property's value.
        const float garbage[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        std::memcpy(bytes.GetWriteDataPointer(64, 4), garbage, 64);
        // A hand-built list needs this closing record itself; the reader has no other sign that
        // the list ends and the caller's stream goes on.
        bytes.WriteValue<uint32_t>(kGfxCmdEndDisplayList);
        // Offset 4 is where the matrix starts in the list's bytes, right behind the 4-byte id
        // written first.
        recording.patches.AddMatrix(id, nullptr, 4);
        auto* list = new ThreadedDisplayList(bytes.GetBuffer(), bytes.GetCurrentSize(), recording);
        client->FinishRendering();
        Log().Take();
        list->Call();
        client->FinishRendering();
        EXPECT_EQ(Log().Take().front(), c.expected) << c.floats;
        list->Release();
        client.reset();
        // The property sheet is global, so the array set in this turn would otherwise still be
        // found by the next turn or the next test.
        Tintscript::ReleaseGlobalShaderPropertySheet();
        SetCurrentGfxDevice(nullptr);
    }
}

// A texture patch fills in the texture, property and dimension but must leave bit 0x100 of the
// flags as recorded. With dimension 3 the flags 0x102 have to become 3 in the low four bits with
// 0x100 still set, and 0x002 has to become 3 with it clear.
TEST(ThreadedDisplayListTest, ATextureBindingPatchKeepsTheRecordedIdentityBit)
{
    Tintscript::TextureProperty texture;
    texture.texture = 77;
    texture.dimension = 3;
    for (uint16_t recordedFlags : {uint16_t(0x102), uint16_t(0x002)}) {
        DisplayListContext recording;
        recording.stream.Create(CommandStreamMode::GrowableRecording, 0);
        TexEnvData binding{};
        binding.flags = recordedFlags;
        std::memcpy(recording.stream.GetWriteDataPointer(sizeof(binding), 8), &binding, sizeof(binding));
        recording.patches.AddTexture(GfxPatchInfo::TexturePatch{12, -1, &texture, 3, 0, GfxPatchInfo::kTexturePatch});
        auto* direct = new ThreadedDisplayList(recording.stream.GetBuffer(), recording.stream.GetCurrentSize(), recording);
        auto* sent = new ThreadedDisplayList(recording.stream.GetBuffer(), recording.stream.GetCurrentSize(), recording);
        // The two routes a patch can take: applied to the list directly, or written as values into
        // a stream and read back from it on the other side. Both lists are held to the same checks
        // below, so the routes cannot drift apart.
        direct->PatchInPlace();
        CommandStreamBuffer values;
        values.Create(CommandStreamMode::GrowableRecording, 0);
        sent->WritePatchValues(values);
        CommandStreamBuffer view;
        view.CreateReadOnly(values.GetBuffer(), values.GetCurrentSize());
        sent->ReadPatchValues(view);
        for (ThreadedDisplayList* list : {direct, sent}) {
            TexEnvData played;
            std::memcpy(&played, list->GetData(), sizeof(played));
            EXPECT_EQ(played.textureID, 77);
            EXPECT_EQ(played.propertyID, 12);
            EXPECT_EQ(played.flags & 15, 3);
            EXPECT_EQ(played.flags & 0x100, recordedFlags & 0x100);
            list->Release();
        }
    }
}

// The client keeps a mirror of the fog it last set. A played list changes the fog without going
// through the client's own calls, so the mirror has to be set from the list's last fog record: off
// for enable followed by disable, on for enable alone. A list without fog leaves it alone, checked
// once with fog off and once with it on.
TEST(ThreadedDisplayListTest, TheLastFogRecordOfAListBecomesTheClientsFogAfterEachPlay)
{
    auto client = MakeClient(new LogDevice(), true);
    SetCurrentGfxDevice(client.get());
    GfxFogParams linear{};
    linear.mode = 1;
    GfxDisplayList* disables = Record(*client, [&] {
        client->EnableFog(linear);
        client->DisableFog();
    });
    GfxDisplayList* enables = Record(*client, [&] { client->EnableFog(linear); });
    GfxDisplayList* noFog = Record(*client, [&] { SetColor(*client, 1.0f); });
    // Turns the fog on first, so that the 0 after the first list comes from playing that list and
    // not from what recording left behind.
    client->EnableFog(linear);
    disables->Call();
    EXPECT_EQ(client->GetFogMirror().mode, 0);
    noFog->Call();
    EXPECT_EQ(client->GetFogMirror().mode, 0);
    enables->Call();
    EXPECT_EQ(client->GetFogMirror().mode, 1);
    noFog->Call();
    EXPECT_EQ(client->GetFogMirror().mode, 1);
    for (GfxDisplayList* list : {disables, enables, noFog})
        list->Release();
    SetCurrentGfxDevice(nullptr);
}

// State bound to a property is recorded as a reference and looked up again for each play. The
// values are changed between recording and Call(): the play has to show red 0.75 and not 0.25, and
// the alpha reference 0.25 and not 0.5. The direct client has to do the same on the main thread.
TEST(ThreadedDisplayListTest, RecordedPropertyBoundStatesTakeTheGlobalValuesOfEachPlay)
{
    const int32_t tint = ShaderPropertyID::FromName("_RecordedTint");
    const int32_t cutoff = ShaderPropertyID::FromName("_RecordedCutoff");
    for (bool threaded : {true, false}) {
        auto client = MakeClient(new LogDevice(), threaded);
        SetCurrentGfxDevice(client.get());
        Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
        globals.SetVector(tint, Vector4f(0.25f, 0.5f, 0.0f, 1.0f));
        globals.SetFloat(cutoff, 0.5f);
        ColorPropertyRef color;
        color.index = tint;
        // A reference is a value and a property index. An index of -1 makes the value itself
        // count, as in the next line; otherwise the property's current value is used and the 0.0
        // here plays no part.
        FloatPropertyRef alpha{0.0f, cutoff};
        FloatPropertyRef literal{0.125f, -1};
        const DeviceBlendState* blend = client->CreateBlendState(BlendSetup{});
        GfxDisplayList* list = Record(*client, [&] {
            SetColorFromProperties(color, nullptr);
            SetBlendStateFromProperties(blend, alpha, nullptr);
            EnableFogFromProperties(1, literal, literal, alpha, color, nullptr);
        });
        // The recording has just been made with cutoff at 0.5, so the mirror holds that. After the
        // Call() further down it has to hold 0.25, while the start, a literal, stays 0.125.
        EXPECT_EQ(client->GetFogMirror().density, 0.5f);
        globals.SetVector(tint, Vector4f(0.75f, 1.0f, 0.0f, 1.0f));
        globals.SetFloat(cutoff, 0.25f);
        client->FinishRendering();
        Log().Take();
        list->Call();
        client->FinishRendering();
        const std::string at = threaded ? " @worker" : " @main";
        const std::vector<std::string> lines = Log().Take();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                  (std::vector<std::string>{"SetColor 0.750000" + at, "SetBlendState 0.250000" + at,
                                            "EnableFog 1.000000 0.250000" + at}));
        // The client's fog mirror takes the list's fog as played.
        EXPECT_EQ(client->GetFogMirror().density, 0.25f);
        EXPECT_EQ(client->GetFogMirror().start, 0.125f);
        list->Release();
        client.reset();
        Tintscript::ReleaseGlobalShaderPropertySheet();
        SetCurrentGfxDevice(nullptr);
    }
}

// Texture combiners hold a texture and a constant colour for each stage, and both may come from
// properties. After the globals change, a play has to show texture 6 for 5 and the new colours,
// but keep stage 1's literal 0.125, since no property stands behind it.
TEST(ThreadedDisplayListTest, RecordedCombinersTakeTheGlobalTextureAndColoursOfEachPlay)
{
    const int32_t texture = ShaderPropertyID::FromName("_RecordedCombinerTex");
    const int32_t color = ShaderPropertyID::FromName("_RecordedCombinerColor");
    const int32_t alpha = ShaderPropertyID::FromName("_RecordedCombinerAlpha");
    for (bool threaded : {true, false}) {
        auto client = MakeClient(new LogDevice(), threaded);
        SetCurrentGfxDevice(client.get());
        const int savedUnits = GetGraphicsCaps().maxTexUnits;
        // Two stages need two texture units. The capabilities are global, so the old number is put
        // back at the end of the turn.
        GetGraphicsCaps().maxTexUnits = 2;
        Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
        globals.AddTextureProperty(texture, 5, 2);
        globals.SetVector(color, Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
        globals.SetFloat(alpha, 0.5f);
        // Stage 0: a vector property; stage 1: a literal and a float property.
        TexEnvDescription stages[2];
        stages[0].textureProperty = stages[1].textureProperty = texture;
        stages[0].constantColor.property = color;
        stages[1].constantColor.components[0] = {0.125f, -1};
        stages[1].constantColor.components[3] = {0.0f, alpha};
        TextureCombinersHandle combiners = client->CreateTextureCombiners(2, stages, nullptr, false, false);
        ASSERT_TRUE(combiners.IsValid());
        client->FinishRendering();
        Log().Take();
        GfxDisplayList* list = Record(*client, [&] { client->SetTextureCombiners(combiners, nullptr); });
        client->FinishRendering();
        const std::string at = threaded ? " @worker" : " @main";
        // Stage 0 takes its whole colour from the vector property. Stage 1 is put together by
        // component: a literal 0.125 in red, two components left at 0, and the float property,
        // 0.5, in alpha.
        EXPECT_EQ(Log().Take().front(), "SetTextureCombiners [5 0.25 0.5 0.75 1] [5 0.125 0 0 0.5]" + at);
        globals.AddTextureProperty(texture, 6, 2);
        globals.SetVector(color, Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
        globals.SetFloat(alpha, 0.75f);
        list->Call();
        client->FinishRendering();
        EXPECT_EQ(Log().Take().front(), "SetTextureCombiners [6 1 0 0 1] [6 0.125 0 0 0.75]" + at);
        list->Release();

        // A texture found nowhere cannot be refreshed: the list is refused
        // after its one play.
        stages[0].textureProperty = ShaderPropertyID::FromName("_RecordedCombinerNowhere");
        TextureCombinersHandle missing = client->CreateTextureCombiners(1, stages, nullptr, false, false);
        // Done without Record(), which expects the recording to succeed. A refused list gives
        // false and a null pointer, so there is nothing to release.
        ASSERT_TRUE(client->BeginRecording());
        client->SetTextureCombiners(missing, nullptr);
        GfxDisplayList* refused = nullptr;
        EXPECT_FALSE(client->EndRecording(&refused));
        EXPECT_EQ(refused, nullptr);
        client->DeleteTextureCombiners(missing);
        client->DeleteTextureCombiners(combiners);
        client->FinishRendering();
        client.reset();
        GetGraphicsCaps().maxTexUnits = savedUnits;
        Tintscript::ReleaseGlobalShaderPropertySheet();
        SetCurrentGfxDevice(nullptr);
    }
}

// An upload cannot be kept in a list. It is still carried out, once and in its place among the
// other commands, but EndRecording() then refuses the list. The data is over half the ring, so
// this also covers recording with bulk data.
TEST(ThreadedDisplayListTest, AnUploadPlaysOnceInPlaceAndTheListIsRefused)
{
    auto* api = new LogDevice();
    auto client = MakeClient(api, true);
    SetCurrentGfxDevice(client.get());
    std::vector<uint8_t> big(kRing / 2 + 4096, 9);
    big.back() = 4;
    ASSERT_TRUE(client->BeginRecording());
    client->UploadTexture2D(CreateTextureID(), 2, big.data(), static_cast<int>(big.size()), 16, 16, 4, 1, 0, 0, 0, 0);
    SetColor(*client, 0.75f);
    // Starts as a non-null value, so the check for null below shows that EndRecording() wrote to
    // it and did not just leave it alone. The value is never used as a pointer.
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(1);
    EXPECT_FALSE(client->EndRecording(&list));
    EXPECT_EQ(list, nullptr);
    client->FinishRendering();
    ASSERT_EQ(api->uploads.size(), 1u);
    EXPECT_EQ(api->uploads[0].size, static_cast<int>(big.size()));
    EXPECT_EQ(api->uploads[0].first, 9);
    EXPECT_EQ(api->uploads[0].last, 4);
    EXPECT_EQ(Log().Take().back(), "FinishRendering @worker");
    SetCurrentGfxDevice(nullptr);
}

// A direct client normally calls the device at once and writes no records. While recording it has
// to write them, and the device sees nothing until EndRecording() plays the list. The main stream
// stays at position 0 throughout, since recording has a stream of its own. No wait is needed here:
// all of it happens on this thread.
TEST(ThreadedDisplayListTest, ADirectClientWritesRecordsOnlyWhileRecording)
{
    auto client = MakeClient(new LogDevice(), false);
    SetCurrentGfxDevice(client.get());
    Log().Take();
    SetColor(*client, 0.5f);
    EXPECT_EQ(client->GetMainStream().GetWriterHeader().position, 0u);
    EXPECT_EQ(Log().Take(), (std::vector<std::string>{"SetColor 0.500000 @main"}));
    ASSERT_TRUE(client->BeginRecording());
    SetColor(*client, 0.25f);
    EXPECT_GT(client->GetCurrentStream().GetCurrentSize(), 0u);
    EXPECT_TRUE(Log().Take().empty());
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list));
    EXPECT_EQ(Log().Take(), (std::vector<std::string>{"SetColor 0.250000 @main"}));
    EXPECT_EQ(client->GetMainStream().GetWriterHeader().position, 0u);
    list->Release();
    SetCurrentGfxDevice(nullptr);
}

// ---- Vertex buffers ----

VertexBufferData Triangle(const float* positions)
{
    return PositionVertexData(positions, 3);
}

TEST(ThreadedVBOTest, TheRenderThreadMakesUpdatesDrawsAndDeletesTheApiBuffer)
{
    auto client = MakeClient(new LogDevice(), true);
    client->FinishRendering();
    Log().Take();
    VBO* vbo = client->CreateVBO();
    static const float kPositions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    VertexBufferData described = Triangle(kPositions);
    // Describes three vertices without giving their contents. That has to reach the API buffer as
    // a null pointer, and not as an update with some bytes or as no update at all.
    described.data = nullptr;
    vbo->UpdateVertexData(described);
    vbo->UpdateVertexData(Triangle(kPositions));
    static const uint16_t kIndices[3] = {0, 1, 2};
    vbo->UpdateIndexData(IndexBufferData{kIndices, 3});
    ChannelAssigns channels;
    vbo->DrawVBO(channels, 0, 3, GfxPrimitiveType::Triangles, 0, 3);
    // The same mode again sends nothing.
    vbo->SetVertexStreamMode(0, kStreamModeWritable);
    vbo->SetVertexStreamMode(0, kStreamModeWritable);
    client->DeleteVBO(vbo);
    client->FinishRendering();
    EXPECT_EQ(Log().Take(), Worker({"CreateVBO", "UpdateVertexData null 3", "UpdateVertexData data 3",
                                    "UpdateIndexData 3 2", "DrawVBO 3", "SetVertexStreamMode 0 1", "DeleteVBO",
                                    "FinishRendering"}));
}

// Mapping hands out the client's own copy of the vertices, since the API buffer belongs to the
// worker. With the source data dropped there is no such copy, so MapVertexStream() has to return
// false. Unmapping is done only after a map that succeeded.
TEST(ThreadedVBOTest, WithoutSourceDataTheClientKeepsNoCopyToMap)
{
    auto client = MakeClient(new LogDevice(), true);
    static const float kPositions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (bool drop : {false, true}) {
        VBO* vbo = client->CreateVBO();
        vbo->SetDropSourceData(drop);
        vbo->SetVertexStreamMode(0, kStreamModeWritable);
        vbo->UpdateVertexData(Triangle(kPositions));
        VertexStreamData stream;
        EXPECT_EQ(vbo->MapVertexStream(stream, 0), !drop);
        if (!drop) {
            EXPECT_EQ(stream.vertexCount, 3u);
            vbo->UnmapVertexStream(0);
        }
        client->DeleteVBO(vbo);
    }
    client->FinishRendering();
}

TEST(ThreadedVBOTest, ASkinningJobForABufferThatCannotBeMappedIsDroppedWithItsScratch)
{
    auto client = MakeClient(new LogDevice(), true);
    VBO* vbo = client->CreateVBO();  // its API buffer maps nothing
    client->BeginSkinning(1);
    SkinningJobInput input;
    input.boneCount = 2;
    input.AllocateBuffer();
    // True means that the client took the job, not that the vertices were skinned. The job is
    // dropped later, once the buffer turns out not to be mappable, and the scratch memory that
    // came with the input is released then.
    EXPECT_TRUE(client->SkinMesh(input, vbo));
    client->EndSkinning();
    client->DeleteVBO(vbo);
    client->FinishRendering();
    // The scratch block went with the dropped job (the leak checker of the
    // sanitizer build would report it otherwise).
    EXPECT_EQ(Log().Take().back(), "FinishRendering @worker");
}

// What counts as empty depends on how the chunk was asked for. Without indices it needs vertices;
// with room for indices it needs indices, so 3 vertices and 0 indices send nothing in the second
// case but do in the third, where none were asked for. The draw that follows an unsent chunk has
// to be held back too.
TEST(ThreadedVBOTest, AnEmptyChunkSendsNeitherItselfNorItsDraw)
{
    struct Case {
        uint32_t maxIndices, vertices, indices;
        bool sent;
    };
    for (const Case& c : {Case{0, 0, 0, false}, Case{6, 3, 0, false}, Case{0, 3, 0, true}, Case{6, 3, 6, true}}) {
        auto client = MakeClient(new LogDevice(), true);
        client->FinishRendering();
        Log().Take();
        // A reference to the live header, so its position moves as the client writes. Comparing it
        // with the copy taken before shows whether any bytes were written, even ones the device
        // would not log.
        const CommandStreamHeader& writer = client->GetMainStream().GetWriterHeader();
        const uint32_t before = writer.position;
        DynamicVBO& dynamic = client->GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(ChannelBit(kChannelVertex), 4, c.maxIndices, 0, &vertices,
                                     c.maxIndices ? &indices : nullptr));
        // Written into the memory the client lent. LogDynamicVBO logs its own first byte on
        // release, so the 42 in the expected line shows that the contents were carried across to
        // the API buffer.
        static_cast<uint8_t*>(vertices)[0] = 42;
        dynamic.ReleaseChunk(c.vertices, c.indices);
        ChannelAssigns channels;
        dynamic.DrawChunk(channels);
        EXPECT_EQ(writer.position != before, c.sent) << c.maxIndices << " " << c.vertices;
        client->FinishRendering();
        const std::vector<std::string> expected =
            c.sent ? Worker({("ReleaseChunk " + std::to_string(c.vertices) + " " + std::to_string(c.indices) + " 42").c_str(),
                             "DrawChunk", "FinishRendering"})
                   : Worker({"FinishRendering"});
        EXPECT_EQ(Log().Take(), expected);
    }
}

// ---- The same scene through the client and directly, on Mesa ----

constexpr int kSize = 64;

const char* kRedVertex =
    "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n";
const char* kRedFragment = "void main() {\n  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n";
// Dividing by 64.0 assumes a target of kSize pixels, so each pixel samples the texel at its own
// position; change both together. Halving the red makes sampled pixels differ from pixels drawn in
// plain red.
const char* kSampleFragment =
    "uniform sampler2D _MainTex;\n"
    "void main() {\n  gl_FragColor = texture2D(_MainTex, gl_FragCoord.xy / 64.0) * vec4(0.5, 1.0, 1.0, 1.0);\n}\n";

void SetPass(GfxDevice& device, Tintscript::SubProgram* program)
{
    // Only slot 1 of the six is used, for both kinds of device. A null program leaves all slots
    // empty, which selects the fixed-function path that the lit shape in DrawScene() uses.
    Tintscript::SubProgram* programs[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
    if (!device.IsThreadable()) {
        device.SetShadersMainThread(programs, nullptr);
        return;
    }
    // A threadable device does not look up values itself: it is given the program, its parameters
    // and a buffer with the values already prepared, so the work of the other branch is done here
    // by hand.
    GpuProgram* gpu[6] = {};
    const GpuProgramParameters* params[6] = {};
    const uint8_t* buffers[6] = {};
    std::vector<uint8_t> values;
    if (program) {
        gpu[1] = program->GetGpuProgram();
        params[1] = &program->GetParameters(0);
        // At least one byte, so that a program without any values still gets a real buffer and not
        // the null pointer an empty vector may return.
        values.resize(std::max(program->GetParameters(0).GetValuesSize(), 1));
        program->GetParameters(0).PrepareValues(nullptr, values.data(), values.data(), nullptr, nullptr);
        buffers[1] = values.data();
    }
    static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(nullptr, gpu, params, buffers);
}

void Quad(GfxDevice& device, float x0, float y0, float x1, float y1)
{
    // Corners go round the outline and not in rows; swapping the last two would give a crossed
    // shape instead of a rectangle.
    device.ImmediateBegin(GfxPrimitiveType::Quads);
    device.ImmediateVertex(x0, y0, 0);
    device.ImmediateVertex(x1, y0, 0);
    device.ImmediateVertex(x1, y1, 0);
    device.ImmediateVertex(x0, y1, 0);
    device.ImmediateEnd();
}

struct SceneResult {
    std::vector<uint8_t> pixels;
    GfxDeviceStats stats;
};

// An off-screen texture drawn into with a lit fixed-function cube, then a
// screen-sized target that samples it through a GLSL pass, blends a quad
// and draws a dynamic batch of two quads.
SceneResult DrawScene(GfxDevice& device, int version = 3)
{
    // Programs and buffers below work on the current device, so it is set first and cleared only
    // after everything made here has been released. The device is used through the base interface
    // alone, which is what lets one scene run on a client and on an API device.
    SetCurrentGfxDevice(&device);
    const std::string prefix = version == 3 ? "!!GLES3" : "!!GLES";
    const std::string red = prefix + glsl_program_cases::Text(version, kRedVertex, kRedFragment);
    const std::string sample = prefix + glsl_program_cases::Text(version, kRedVertex, kSampleFragment);
    auto redProgram = std::make_unique<Tintscript::SubProgram>(CoreString(red.c_str()));
    auto sampleProgram = std::make_unique<Tintscript::SubProgram>(CoreString(sample.c_str()));
    EXPECT_NE(redProgram->GetGpuProgram(), nullptr);

    Matrix4x4f identity;
    identity.MakeIdentity();
    SetClipSpaceTransforms(device);
    // Every fragment passes the depth test, so what is drawn later covers what was drawn earlier,
    // and the expected pixels follow from the order of the calls.
    device.SetDepthState(device.CreateDepthState(DepthSetup{0, kFuncAlways}));

    const TextureID offTexture = CreateTextureID();
    RenderSurfaceHandle off = device.CreateRenderColorSurface(offTexture, kSize, kSize, 1, 0, 2, 0, 0);
    RenderSurfaceHandle offDepth = device.CreateRenderDepthSurface(0, kSize, kSize, 1, 2, 0, 0);
    RenderSurfaceHandle screen = device.CreateRenderColorSurface(CreateTextureID(), kSize, kSize, 1, 0, 2, 0, 0);
    RenderSurfaceHandle screenDepth = device.CreateRenderDepthSurface(0, kSize, kSize, 1, 2, 0, 0);

    device.SetRenderTargets(1, &off, offDepth, 0, -1);
    device.SetViewport(0, 0, kSize, kSize);
    const float green[4] = {0.0f, 0.4f, 0.0f, 1.0f};
    device.Clear(kClearColor, green, 1.0f, 0);
    SetPass(device, redProgram.get());
    // Covers x from -0.5 to 0 and y from -0.5 to 0.5, which is pixels 16 to 31 across and 16 to 47
    // up in a target of 64. The rest stays green at 0.4, or 102 of 255.
    Quad(device, -0.5f, -0.5f, 0.0f, 0.5f);

    device.SetRenderTargets(1, &screen, screenDepth, 0, -1);
    const float blue[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    device.Clear(kClearColor, blue, 1.0f, 0);
    SetPass(device, sampleProgram.get());
    // The texture just drawn into is read here, so the change of render target above has to come
    // first. A client that reordered the two would sample an unfinished texture.
    device.SetTexture(2, 0, 0, offTexture, 2, 0.0f);
    device.SetTextureParams(offTexture, 2, 0, 1, 1, false, 0);
    Quad(device, -1.0f, -1.0f, 0.2f, 1.0f);

    SetPass(device, nullptr);
    DrawLitImmediateShape(device, 0, 0.5f, -0.5f, 0.0f, 0.25f);
    device.SetFFLighting(false, false, 0);

    BlendSetup additive;
    // With both factors at one the source is added to what is there, so the result depends on the
    // pixels below and a draw made twice or in the wrong place can show.
    additive.srcBlend = kBlendOne;
    additive.dstBlend = kBlendOne;
    device.SetBlendState(device.CreateBlendState(additive), 0.0f);
    SetPass(device, redProgram.get());
    static const float kQuad[12] = {-0.3f, -0.2f, 0, 0.3f, -0.2f, 0, 0.3f, 0.2f, 0, -0.3f, 0.2f, 0};
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    VertexBufferData data = PositionVertexData(kQuad, 4);
    ChannelAssigns assigns;
    assigns.Bind(kChannelVertex, 1);
    // Room for 8 vertices and 12 indices is exactly the two quads of 4 and 6 added below. A mesh
    // beyond that would not fit in this batch.
    device.BeginDynamicBatching(assigns, ChannelBit(kChannelVertex), 8, 12, GfxPrimitiveType::Triangles);
    for (int i = 0; i < 2; ++i) {
        Matrix4x4f world = identity;
        // The translation sits in the last column: the first quad moves by (-0.4, -0.5), the
        // second by (0.5, 0.6). Each mesh has its own matrix within one batch, so the positions
        // have to be transformed before they are joined.
        world.Get(0, 3) = i ? 0.5f : -0.4f;
        world.Get(1, 3) = i ? 0.6f : -0.5f;
        device.DynamicBatchMesh(world, data, 0, 4, IndexBufferData{kIndices, 6}, 0, 6);
    }
    device.EndDynamicBatching(TransformType(0));

    // A mesh of two triangles in a vertex buffer: the first drawn alone,
    // the second through a static batch.
    static const float kMesh[18] = {-0.9f, 0.3f, 0, -0.3f, 0.3f, 0, -0.9f, 0.9f, 0,
                                    0.3f,  -0.9f, 0, 0.9f, -0.9f, 0, 0.9f, -0.3f, 0};
    static const uint16_t kMeshIndices[6] = {0, 1, 2, 3, 4, 5};
    VertexBufferData meshData = PositionVertexData(kMesh, 6);
    VBO* mesh = device.CreateVBO();
    mesh->UpdateVertexData(meshData);
    mesh->UpdateIndexData(IndexBufferData{kMeshIndices, 6});
    mesh->DrawVBO(assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 3);
    device.BeginStaticBatching(assigns, GfxPrimitiveType::Triangles);
    // The index position is given in bytes: 3 * sizeof(uint16_t) is 6, which skips the first
    // triangle's indices 0, 1, 2 and starts at 3, 4, 5.
    device.StaticBatchMesh(3, 3, IndexBufferData{kMeshIndices, 6}, 3 * sizeof(uint16_t), 3);
    device.EndStaticBatching(*mesh, identity, TransformType(0), ChannelBit(kChannelVertex));

    // A triangle skinned by transform feedback into its own vertex buffer
    // (one bone per vertex, two bones), then drawn from it; the ES 2.0
    // device makes no skinning object.
    static const float kSkinSource[9] = {-0.2f, -0.2f, 0, 0.2f, -0.2f, 0, 0.0f, 0.2f, 0};
    // With one bone per vertex the influence data is a single index for each vertex, hence the
    // cast below. Vertex 0 follows bone 0, vertices 1 and 2 follow bone 1.
    static const int32_t kSkin[3] = {0, 1, 1};
    VertexBufferData skinData = PositionVertexData(kSkinSource, 3);
    VBO* skinned = device.CreateVBO();
    skinned->UpdateVertexData(skinData);
    skinned->UpdateIndexData(IndexBufferData{kMeshIndices, 3});
    GPUSkinningInfo* skinning = device.CreateGPUSkinningInfo();
    EXPECT_EQ(skinning != nullptr, version == 3);
    if (skinning != nullptr) {
        skinning->SetVertexCount(3);
        skinning->SetChannelMap(ChannelBit(kChannelVertex));
        skinning->SetStride(12);
        skinning->SetBonesPerVertex(1);
        skinning->SetDestVBO(skinned);
        device.UpdateSkinSourceData(skinning, kSkinSource, reinterpret_cast<const BoneInfluence*>(kSkin), true);
        Matrix4x4f bones[2] = {identity, identity};
        // Bone 0 moves by (0.5, 0.5), bone 1 scales by 2 and moves by (-0.4, 0.1). The corners
        // (-0.2, -0.2), (0.2, -0.2) and (0, 0.2) become (0.3, 0.3), (0, -0.3) and (-0.4, 0.5).
        // That covers a place the source triangle does not reach, which the pixel checks use.
        bones[0].Get(0, 3) = 0.5f;
        bones[0].Get(1, 3) = 0.5f;
        bones[1].Get(0, 0) = bones[1].Get(1, 1) = 2.0f;
        bones[1].Get(0, 3) = -0.4f;
        bones[1].Get(1, 3) = 0.1f;
        device.UpdateSkinBonePoses(skinning, 2, bones);
        device.SkinOnGPU(skinning, true);
        skinned->DrawVBO(assigns, 0, 3, GfxPrimitiveType::Triangles, 0, 3);
    }
    device.SetBlendState(device.CreateBlendState(BlendSetup{}), 0.0f);

    SceneResult result;
    result.pixels.assign(kSize * kSize * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, result.pixels.data()));
    device.SynchronizeStats();
    // With a threaded client the draws may still be in the queue before this, so the counters are
    // read only after the wait and the second synchronisation.
    device.FinishRendering();
    device.SynchronizeStats();
    result.stats = device.GetFrameStats();

    // The pointer is null in the ES 2.0 run, so the device has to accept that.
    device.DeleteGPUSkinningInfo(skinning);
    device.DeleteVBO(skinned);
    device.DeleteVBO(mesh);
    for (RenderSurfaceHandle surface : {off, offDepth, screen, screenDepth})
        device.DestroyRenderSurface(surface);
    // Programs go while the device is still current, and the wait after them lets the worker carry
    // out the deletions before the caller ends the device.
    redProgram.reset();
    sampleProgram.reset();
    device.FinishRendering();
    SetCurrentGfxDevice(nullptr);
    return result;
}

void ExpectSameScene(const SceneResult& direct, const SceneResult& other)
{
    // Counts whole pixels, so a mismatch is reported as one number and not as thousands of failed
    // lines. Both images come from DrawScene() and so have the same size, 4,096 pixels of 4 bytes.
    int differing = 0;
    for (size_t i = 0; i < direct.pixels.size(); i += 4)
        differing += std::memcmp(&direct.pixels[i], &other.pixels[i], 4) != 0;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(other.stats.drawCalls, direct.stats.drawCalls);
    EXPECT_EQ(other.stats.triangles, direct.stats.triangles);
    EXPECT_EQ(other.stats.vertices, direct.stats.vertices);
    EXPECT_EQ(other.stats.batches, direct.stats.batches);
    EXPECT_EQ(other.stats.batchedDrawCalls, direct.stats.batchedDrawCalls);
    EXPECT_EQ(other.stats.renderTargetChanges, direct.stats.renderTargetChanges);
}

SceneResult DirectScene()
{
    // The device lives only inside this function, so it is gone before the test creates a client
    // with an API device of its own on the same screen.
    auto direct = std::unique_ptr<GfxDeviceGLES30>(CreateGfxDeviceGLES30());
    EXPECT_NE(direct, nullptr);
    return DrawScene(*direct);
}

// The direct picture is first checked against known pixels, then the client's against it. Without
// the first step, two equally empty pictures would count as equal.
TEST(GfxRenderThreadMesaTest, TheThreadedClientDrawsWhatTheDeviceDraws)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    const SceneResult direct = DirectScene();
    // The scene is not empty: the red quad sampled from the off-screen
    // texture, the blue clear, and the cube over it.
    auto pixel = [&direct](int x, int y) { return &direct.pixels[4 * (y * kSize + x)]; };
    // Red from the off-screen quad, halved by the shader: 255 * 0.5, rounded to 128. The next
    // pixel lies left of that quad and shows the off-screen green, 0.4 * 255 = 102.
    EXPECT_EQ(pixel(20, 32)[0], 128);
    EXPECT_EQ(pixel(8, 32)[1], 102);
    EXPECT_EQ(pixel(60, 60)[2], 128);
    EXPECT_NE(pixel(48, 16)[2], 128);
    EXPECT_EQ(pixel(6, 48)[0], 255);  // the mesh drawn alone
    EXPECT_EQ(pixel(60, 4)[0], 255);  // the batched one
    // Pixel (25, 44) has its centre near (-0.20, 0.39). The skinned triangle covers it, while the
    // source triangle ends at y = 0.2.
    EXPECT_EQ(pixel(25, 44)[0], 255);  // the skinned triangle, where only its bones put it
    EXPECT_GT(direct.stats.batchedDrawCalls, 0);
    EXPECT_GT(direct.stats.drawCalls, 2);

    std::unique_ptr<GfxDevice> client(CreateGfxDeviceClient(11, kClientThreaded, kRing, nullptr));
    ASSERT_NE(client, nullptr);
    ExpectSameScene(direct, DrawScene(*client));
    client.reset();
    // Read after the client is gone, so that messages caused by the commands of its shutdown are
    // counted too.
    EXPECT_EQ(ConsoleCapture::Count("Gfx command not handled"), 0u);
    EXPECT_EQ(ConsoleCapture::Count("Don't call SetShadersMainThread"), 0u);
}

// The same comparison with no worker: the flags are 0, so the client passes calls on to its API
// device on this thread. A difference here and not in the threaded test points to the direct path.
TEST(GfxRenderThreadMesaTest, TheDirectClientDrawsWhatTheDeviceDraws)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    const SceneResult direct = DirectScene();
    std::unique_ptr<GfxDevice> client(CreateGfxDeviceClient(11, 0, kRing, nullptr));
    ASSERT_NE(client, nullptr);
    ExpectSameScene(direct, DrawScene(*client));
    client.reset();
    EXPECT_EQ(ConsoleCapture::Count("Don't call SetShadersMainThread"), 0u);
}

// A threaded client over a logging device that plays a recorded list.
struct ListScene {
    ListScene() : client(MakeClient(new LogDevice(), true))
    {
        // The current device is set only while this scene works and cleared afterwards, because
        // another client in the same process sets itself as current in between. Play() does the
        // same for each turn.
        SetCurrentGfxDevice(client.get());
        list = Record(*client, [&] {
            SetColor(*client, 0.25f);
            SetColor(*client, 0.75f);
        });
        client->FinishRendering();
        SetCurrentGfxDevice(nullptr);
        Log().Take();
    }
    // Runs before the members are destroyed, so the client is still there when its list is
    // released.
    ~ListScene() { list->Release(); }
    void Play()
    {
        SetCurrentGfxDevice(client.get());
        list->Call();
        client->FinishRendering();
        SetCurrentGfxDevice(nullptr);
        EXPECT_EQ(Log().Take(), Worker({"SetColor 0.250000", "SetColor 0.750000", "FinishRendering"}));
    }

    std::unique_ptr<GfxDeviceClient> client;
    GfxDisplayList* list = nullptr;
};

// Two threaded clients in one process, each with its worker and API device:
// the mesh scene on Mesa and a display-list scene, started in either order,
// frames taken in turn, and the second one ended while the first goes on.
TEST(GfxRenderThreadMesaTest, AMeshSceneAndADisplayListSceneTakeTurnsInOneProcess)
{
    ConsoleCapture console;
    MesaScreen screen(kSize);
    ASSERT_TRUE(screen.mesa.started && screen.complete);
    const SceneResult direct = DirectScene();
    // Both orders are tried because anything the two clients shared by mistake would probably suit
    // whichever was created last, and so fail in just one of them.
    for (bool listFirst : {true, false}) {
        std::unique_ptr<ListScene> lists;
        if (listFirst)
            lists = std::make_unique<ListScene>();
        std::unique_ptr<GfxDevice> meshes(CreateGfxDeviceClient(11, kClientThreaded, kRing, nullptr));
        ASSERT_NE(meshes, nullptr);
        if (!listFirst)
            lists = std::make_unique<ListScene>();
        // Each frame counts its own draws.
        auto frame = [&] {
            meshes->ResetFrameStats();
            ExpectSameScene(direct, DrawScene(*meshes));
        };
        for (int turn = 0; turn < 2; ++turn) {
            frame();
            lists->Play();
        }
        lists.reset();
        // Play() has emptied the log, so only the shutdown of the list client is left, in the same
        // order as with a single client. The mesh client's device does not write to this log.
        EXPECT_EQ(Log().Take(), (std::vector<std::string>{"Release @worker", "Acquire @main", "destroyed @main"}));
        // One more frame after the other client has ended: its shutdown must not have stopped this
        // worker or taken its context.
        frame();
        meshes.reset();
    }
    EXPECT_EQ(ConsoleCapture::Count("Gfx command not handled"), 0u);
}

// The default render-texture formats with the back buffer, then with an
// RGB565 and an RGBA target, then with an RGB565 target that the device
// refuses (no render to texture).
std::vector<int32_t> DefaultFormats(GfxDevice& device)
{
    SetCurrentGfxDevice(&device);
    // The result has five entries: the default and HDR formats with the back buffer, then the
    // default format for each of the three targets in turn. The caller's indices 2 and 4 are the
    // first and the last target.
    std::vector<int32_t> formats = {device.GetDefaultRTFormat(), device.GetDefaultHDRRTFormat()};
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool renderToTexture = caps.hasRenderToTexture;
    struct Target {
        int32_t format;
        bool renderToTexture;
    };
    for (Target target : {Target{4, true}, Target{0, true}, Target{4, false}}) {
        // The worker reads the capabilities: they change only between waits.
        device.FinishRendering();
        // Can only switch the capability off, never on: a device that cannot render to texture
        // stays that way for all three targets.
        caps.hasRenderToTexture = renderToTexture && target.renderToTexture;
        RenderSurfaceHandle color =
            device.CreateRenderColorSurface(CreateTextureID(), 8, 8, 1, 0, 2, target.format, 0);
        device.SetRenderTargets(1, &color, device.GetBackBufferDepthSurface(), 0, -1);
        formats.push_back(device.GetDefaultRTFormat());
        RenderSurfaceHandle back = device.GetBackBufferColorSurface();
        // The back buffer is bound again before the colour surface is destroyed, so no destroyed
        // surface stays bound when the next target is made.
        device.SetRenderTargets(1, &back, device.GetBackBufferDepthSurface(), 0, -1);
        device.DestroyRenderSurface(color);
        device.FinishRendering();
        caps.hasRenderToTexture = renderToTexture;
    }
    SetCurrentGfxDevice(nullptr);
    return formats;
}

TEST(GfxRenderThreadMesaTest, TheThreadedClientDrawsWhatTheES2DeviceDraws)
{
    ConsoleCapture console;
    MesaGLES mesa(2);
    ASSERT_TRUE(mesa.started);
    SetGLESExtensionString(nullptr);
    SceneResult direct;
    std::vector<int32_t> directFormats;
    {
        std::unique_ptr<GfxDeviceGLES20> device(CreateGfxDeviceGLES20());
        ASSERT_NE(device, nullptr);
        direct = DrawScene(*device, 2);
        directFormats = DefaultFormats(*device);
    }
    // If the device did not support this format, the expectation below that the first target
    // reports 4 would say nothing, so the test stops here.
    ASSERT_TRUE(GetGraphicsCaps().supportsRenderTextureFormat[4]);
    EXPECT_EQ(directFormats[2], 4);
    EXPECT_EQ(directFormats[4], directFormats[0]);  // the refused target: the back buffer's
    EXPECT_GT(direct.stats.drawCalls, 2);
    EXPECT_EQ(direct.pixels[4 * (60 * kSize + 60) + 2], 128);  // the clear
    EXPECT_EQ(direct.pixels[4 * (48 * kSize + 6)], 255);       // the mesh
    std::unique_ptr<GfxDevice> client(CreateGfxDeviceClient(8, kClientThreaded, kRing, nullptr));
    ASSERT_NE(client, nullptr);
    ExpectSameScene(direct, DrawScene(*client, 2));
    // Answered on the client's thread, as the device answers.
    EXPECT_EQ(DefaultFormats(*client), directFormats);
    client.reset();
    EXPECT_EQ(ConsoleCapture::Count("Gfx command not handled"), 0u);
}

}  // namespace
}  // namespace render_thread_tests
