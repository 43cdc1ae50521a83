/*
 * Carries out device calls in one of two ways: as command records written to the current stream,
 * or as direct calls on the API device. m_Serializing picks the way, and recording, thread
 * ownership and the presence of a worker change it. Records go to stream 0, the ring, or to stream
 * 1 while a display list is recorded. Calls that need a result put pointers to the caller's
 * variables into stream 0 and block until the worker signals. Creation makes the client first,
 * then the render thread that reads its ring, and destruction takes them down in the opposite
 * order.
 */
#include "Runtime/devices/threaded/GfxDeviceClient.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/CpuRelax.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/threaded/ClientRecordAccess.h"
#include "Runtime/devices/threaded/GfxCommandBlocks.h"
#include "Runtime/devices/threaded/GfxRenderThread.h"
#include "Runtime/devices/threaded/ThreadedDisplayList.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/TextureEnvironment.h"

namespace {

constexpr uint32_t kDefaultRingSize = 0x800000;
constexpr int32_t kCapabilityReplyCapacity = 16384;
constexpr int kMaxDisplayListDepth = 4;

}  // namespace

// ---- Creation ----

GfxDevice* CreateApiGfxDevice(int rendererType, bool /*flag*/)
{
    if (rendererType == static_cast<int>(GfxRenderer::OpenGLES30))
        return CreateGfxDeviceGLES30();
    if (rendererType == static_cast<int>(GfxRenderer::OpenGLES20))
        return CreateGfxDeviceGLES20();
    return nullptr;
}

GfxDevice* CreateGfxDeviceClient(int rendererType, uint32_t flags, uint32_t ringSize, void* callerMemory)
{
    if (flags & kClientApiDeviceOnly)
        return CreateApiGfxDevice(rendererType, (flags & kClientApiFlag) != 0);
    const bool threaded = (flags & kClientThreaded) != 0;
    ConsolePrint("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    SetGfxThreadingMode(threaded ? 1 : 2);
    const bool noRenderThread = (flags & kClientNoRenderThread) != 0;
    // The client comes before the render thread because the thread is given the address of the
    // client's main stream.
    auto* client =
        new GfxDeviceClient(threaded, noRenderThread, ringSize != 0 ? ringSize : kDefaultRingSize, callerMemory);
    // There is no API device to copy settings from here, so fixed ones are used. When threaded,
    // ReadCapabilities() then blocks until whoever reads the ring has answered.
    if (noRenderThread) {
        client->SetNoRenderThreadSettings();
        if (threaded)
            client->ReadCapabilities();
        return client;
    }
    auto renderThread = std::make_unique<GfxRenderThread>(kMaxDisplayListDepth, &client->GetMainStream());
    const bool startWorker = threaded && !(flags & kClientDontStartWorker);
    GfxDevice* api = renderThread->Start(rendererType, startWorker, (flags & kClientApiFlag) != 0);
    // The client has no render thread yet at this point, so its destructor writes no quit record
    // and waits for nobody.
    if (api == nullptr) {
        delete client;
        SetGfxThreadingMode(0);
        return nullptr;
    }
    client->CopyDeviceSettings(*api);
    client->SetRenderThread(std::move(renderThread));
    // This must follow the worker's start, because the reply is awaited in a loop that ends only
    // when the reader answers.
    if (startWorker)
        client->ReadCapabilities();
    return client;
}

GfxDeviceClient::GfxDeviceClient(bool threaded, bool noRenderThread, uint32_t ringSize, void* callerMemory)
    : GfxDevice(noRenderThread ? static_cast<GfxRenderer>(0) : GfxRenderer::OpenGLES30),
      m_Threaded(threaded),
      m_Serializing(threaded),
      m_Streams(new DisplayListContext[2])
{
    // Stream 0 gets memory only when threaded. An unthreaded client starts with m_Serializing
    // false and leaves that state only to record, which goes to stream 1.
    if (threaded) {
        if (callerMemory != nullptr)
            m_Streams[0].stream.CreateInMemory(CommandStreamMode::CallerMemory, ringSize, callerMemory);
        else
            m_Streams[0].stream.Create(CommandStreamMode::ThreadedRing, ringSize);
    }
    m_Streams[1].stream.Create(CommandStreamMode::GrowableRecording, 0);
    // Either stream may hold the world matrix's record.
    for (int i = 0; i < 2; ++i)
        m_Streams[i].stream.SetBeforeWrittenBytesReused(&GfxDeviceClient::KeepWorldOutOfStream, this);
    m_CurrentStream = &m_Streams[0];
    m_World.MakeIdentity();
    m_CallerProjection.MakeIdentity();
    m_WorldView.MakeIdentity();
    m_View.MakeIdentity();
    m_DeviceProjection.MakeIdentity();
    m_ViewProjection.MakeIdentity();

    // The back buffer has client records from the start, so it can be named by a handle like other
    // surfaces. The base class is given plain pointers to them, which the destructor clears before
    // the records are freed.
    m_BackBufferColor = std::make_unique<ClientRenderSurface>();
    m_BackBufferColor->samples = 1;
    m_BackBufferColor->isColor = true;
    m_BackBufferColor->isBackBuffer = true;
    m_BackBufferDepth = std::make_unique<ClientRenderSurface>();
    m_BackBufferDepth->samples = 1;
    m_BackBufferDepth->isBackBuffer = true;
    SetBackBufferColorSurface(m_BackBufferColor.get());
    SetBackBufferDepthSurface(m_BackBufferDepth.get());
}

GfxDeviceClient::~GfxDeviceClient()
{
    // The worker has to read a quit record and signal before its thread object and the streams can
    // go.
    if (m_RenderThread && m_RenderThread->HasWorker()) {
        // Back to the main stream, should a recording still be open.
        m_CurrentStream = &m_Streams[0];
        // A release at a depth above 1 only counts down: from 3 it would stop at 2 and the worker
        // would not get the context back. Setting the depth to 1 makes this single release a real
        // one.
        if (m_OwnershipDepth > 0) {
            m_OwnershipDepth = 1;
            ReleaseThreadOwnership();
        }
        if (!m_RenderThread->HasQuit()) {
            WriteId(kGfxCmdQuit);
            Submit();
            WaitForRenderThread();
        }
    }
    // The render thread goes before the streams, since it was given a pointer to stream 0.
    m_RenderThread.reset();
    m_CurrentStream = nullptr;
    m_Streams.reset();
    SetBackBufferColorSurface(nullptr);
    SetBackBufferDepthSurface(nullptr);
}

void GfxDeviceClient::CopyDeviceSettings(const GfxDevice& device)
{
    m_UsesOpenGLTextureCoords = device.UsesOpenGLTextureCoords();
    m_UsesHalfTexelOffset = device.UsesHalfTexelOffset();
    // The qualified call runs the base version and not the client's own override.
    GfxDevice::SetDeviceSetting(device.GetDeviceSetting());
    m_BackBufferDepthFormat = device.GetBackBufferDepthFormat();
}

void GfxDeviceClient::SetRenderThread(std::unique_ptr<GfxRenderThread> renderThread)
{
    // The constructor set m_Serializing from the threaded flag alone. Only here is it known
    // whether a worker exists to read the ring, so it is corrected before the client is used.
    m_RenderThread = std::move(renderThread);
    m_ApiDevice = m_RenderThread->GetApiDevice();
    // Without a worker the calling thread keeps the context.
    if (!m_RenderThread->HasWorker())
        m_Serializing = false;
}

void GfxDeviceClient::WaitForRenderThread()
{
    if (m_RenderThread && m_RenderThread->HasWorker())
        m_RenderThread->WaitForSignal();
}

bool GfxDeviceClient::WritesToRing() const
{
    // A missing render thread counts as yes, because another party then reads the ring. A render
    // thread without a worker counts as no, and so does a caller that holds thread ownership.
    return m_Threaded && m_OwnershipDepth == 0 && (m_RenderThread == nullptr || m_RenderThread->HasWorker());
}

bool GfxDeviceClient::AnswersFromWorker() const
{
    // Unlike WritesToRing(), this needs a real worker, because the caller goes on to wait for its
    // signal.
    return m_Threaded && m_OwnershipDepth == 0 && m_RenderThread && m_RenderThread->HasWorker();
}

void GfxDeviceClient::SubmitMainStreamAndWait()
{
    // Call this only after AnswersFromWorker() returned true, since m_RenderThread is used
    // unchecked. The wait also keeps the callers' local result variables alive until the worker
    // has written them.
    m_Streams[0].stream.WriteSubmitData();
    m_RenderThread->WaitForSignal();
}

void GfxDeviceClient::SetNoRenderThreadSettings()
{
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    GfxDevice::SetDeviceSetting(1);
}

bool GfxDeviceClient::BlockFits(uint32_t bytes)
{
    if (bytes <= m_CurrentStream->stream.GetMaxBlockSize())
        return true;
    ErrorString("GfxDevice: command data larger than the command stream; the command is dropped");
    return false;
}

GfxDevice& GfxDeviceClient::FallbackDevice()
{
    if (m_ApiDevice != nullptr)
        return *m_ApiDevice;
    // The null device is made on first use and kept, so the returned reference stays good for the
    // client's lifetime.
    if (m_Fallback == nullptr)
        m_Fallback = std::make_unique<GfxDeviceNull>(GfxRenderer::OpenGLES30);
    return *m_Fallback;
}

void GfxDeviceClient::WriteInts(GfxCommandID id, std::initializer_list<int32_t> values)
{
    CommandStreamBuffer& stream = m_CurrentStream->stream;
    // The id adds 4 bytes to this, so a record with one value takes 4 + 4 = 8 bytes. When that run
    // cannot be had in one piece, the id and the values are reserved separately, in the same
    // order.
    const auto bytes = static_cast<uint32_t>(values.size() * 4);
    if (auto* run = static_cast<int32_t*>(stream.TryGetWriteRun4(4 + bytes))) {
        run[0] = static_cast<int32_t>(id);
        std::copy(values.begin(), values.end(), run + 1);
        return;
    }
    WriteId(id);
    std::copy(values.begin(), values.end(), static_cast<int32_t*>(stream.GetWriteDataPointer(bytes, 4)));
}

void GfxDeviceClient::WritePointer(GfxCommandID id, const void* pointer)
{
    // The id takes 4 bytes, so the pointer is reserved on its own with an alignment of 8.
    WriteId(id);
    *Block<const void*>(8) = pointer;
}

// ---- Replies and bulk data ----

void GfxDeviceClient::ReadReply(LabeledArray<uint8_t>& out, int32_t capacity)
{
    out.clear();
    CommandStreamBuffer& stream = m_CurrentStream->stream;
    // The other party learns the capacity first, so it knows how much it may put in each area.
    stream.WriteValue<int32_t>(capacity);
    // An area is a 4-byte length cell followed by the data, rounded up to 4: a capacity of 10
    // gives 12 + 4 = 16 bytes.
    const uint32_t areaBytes = CommandStreamBuffer::AlignUp(static_cast<uint32_t>(capacity), 4) + 4;
    int32_t length;
    do {
        auto* area = static_cast<uint8_t*>(stream.GetWriteDataPointer(areaBytes, 4));
        std::atomic_ref<int32_t> cell(*reinterpret_cast<int32_t*>(area));
        // The cell must hold -1 before the submit makes the area visible. Stored later, it could
        // overwrite a length already written, and the loop below would not end.
        cell.store(-1);
        stream.WriteSubmitData();
        // Without a render thread another party fills the area: only the
        // cell is watched.
        while ((length = cell.load()) == -1)
            CpuRelax();
        // The bytes are copied out before the next round reserves another area. A full area means
        // more may follow: with a capacity of 16384, a reply of 20000 bytes comes as 16384 and
        // 3616, and one of exactly 16384 needs a second area of length 0.
        if (length > 0 && length <= capacity)
            out.insert(out.end(), area + 4, area + 4 + length);
    } while (length >= capacity);
}

void GfxDeviceClient::ReadCapabilities()
{
    // A reply area that does not fit in the ring could never be reserved.
    // The record's head and the area must fit in half of it, so that the
    // area can always move to the ring's start when it does not fit at its
    // end; a reply longer than the area then comes in several.
    const uint64_t ring = m_CurrentStream->stream.GetMaxBlockSize();
    // The test against 16 keeps the unsigned subtraction from wrapping below zero. A largest block
    // of 1032 gives (1032 - 8) / 2 - 4 = 508, and from 32784 on the result reaches the full 16384.
    const uint64_t fitting = ring > 16 ? ((ring - 8) / 2 - 4) & ~uint64_t(3) : 0;
    const auto capacity = static_cast<int32_t>(std::min<uint64_t>(kCapabilityReplyCapacity, fitting));
    // The value was rounded down to a multiple of 4, so this means 0. The process's GraphicsCaps
    // stay as they were.
    if (capacity < 4) {
        ErrorString("GfxDevice: the command stream is too small for the capability reply");
        return;
    }
    WriteId(kGfxCmdReadCapabilities);
    ReadReply(m_ReplyBytes, capacity);
    if (!ParseGraphicsCaps(m_ReplyBytes.data(), m_ReplyBytes.size(), GetGraphicsCaps()))
        ErrorString("GfxDevice: the capability reply could not be read");
}

void GfxDeviceClient::WriteBulkData(const void* data, int32_t size)
{
    CommandStreamBuffer& stream = m_CurrentStream->stream;
    // The size must not be negative: the cast would turn it into a huge count.
    const auto bytes = static_cast<uint32_t>(size);
    // Exactly half still goes inline. A recording always takes the bytes inline, because they have
    // to become part of the list.
    if (bytes > stream.GetCurrentSize() / 2 && !m_IsRecording) {
        stream.WriteStreamingData(data, bytes, 4, CommandStreamBuffer::kStreamingChunkSize);
        return;
    }
    // What was written so far is handed over before the large reservation, so the reader can work
    // through it in the meantime.
    stream.WriteSubmitData();
    void* block = stream.GetWriteDataPointer(CommandStreamBuffer::AlignUp(bytes, 4), 4);
    // An upload of zero bytes may come with a null pointer, which memcpy must not be given.
    if (bytes > 0)
        std::memcpy(block, data, bytes);
    stream.WriteSubmitData();
}

// ---- Frames, fences and thread ownership ----

bool GfxDeviceClient::IsFrameStartAllowed()
{
    return m_Threaded || m_ApiDevice == nullptr || m_ApiDevice->IsFrameStartAllowed();
}

void GfxDeviceClient::BeginFrame()
{
    GfxDevice::BeginFrame();
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->BeginFrame();
        return;
    }
    // At most one frame ahead: wait for the present that asked to be signalled.
    if (m_PresentPending && m_RenderThread && m_RenderThread->HasWorker())
        m_RenderThread->WaitForFrame();
    // Clearing the flag makes the next present ask for a signal again, which the following
    // BeginFrame() then waits for.
    m_PresentPending = false;
    WriteId(kGfxCmdBeginFrame);
}

void GfxDeviceClient::EndFrame()
{
    if (!IsInsideFrame())
        return;
    GfxDevice::EndFrame();
    if (m_Serializing)
        WriteId(kGfxCmdEndFrame);
    else if (m_ApiDevice)
        m_ApiDevice->EndFrame();
}

void GfxDeviceClient::PresentFrame()
{
    PresentFrameForPlayer(nullptr);
}

void GfxDeviceClient::PresentFrameForPlayer(const void* presentRecord)
{
    // The direct path has no use for presentRecord and does a plain present.
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->PresentFrame();
        return;
    }
    // Only the first present since BeginFrame() asks for a signal. With two presents in one frame
    // the second sends 0, so there is one signal for the one wait in BeginFrame().
    const bool signal = !m_PresentPending;
    m_PresentPending = true;
    ++m_PresentSequence;
    // The second byte of the block tells the reader whether 40 more bytes follow. It must match
    // the copy below, or the reader would take those bytes for the next command.
    WriteId(kGfxCmdPresentFrame);
    *Block<GfxCmdPresent>(4) =
        GfxCmdPresent{uint8_t(signal ? 1 : 0), uint8_t(presentRecord ? 1 : 0), {0, 0}, m_PresentSequence};
    if (presentRecord)
        std::memcpy(m_CurrentStream->stream.GetWriteDataPointer(40, 4), presentRecord, 40);
    Submit();
}

bool GfxDeviceClient::IsValidState()
{
    return m_ApiDevice == nullptr || m_ApiDevice->IsValidState();
}

void GfxDeviceClient::FinishRendering()
{
    if (m_Serializing) {
        WriteId(kGfxCmdFinishRendering);
        Submit();
        WaitForRenderThread();
    } else if (m_ApiDevice) {
        m_ApiDevice->FinishRendering();
    }
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    // The record carries no number. A fence is known by its place in the count, so m_CPUFence must
    // go up exactly once per record written.
    WriteId(kGfxCmdInsertCPUFence);
    Submit();
    return ++m_CPUFence;
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    // This is the number the next InsertCPUFence() will return. Waiting on it before that call is
    // refused as an error.
    return m_Threaded ? m_CPUFence + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference keeps the order right when the counter wraps. With m_CPUFence at 5,
    // fence 6 gives 1 and is refused, while 5 gives 0 and is waited for. With m_CPUFence at 2,
    // fence 0xFFFFFFFE gives -4 and counts as older.
    if (static_cast<int32_t>(fence - m_CPUFence) >= 1) {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (m_RenderThread && m_RenderThread->HasWorker())
        m_RenderThread->WaitForCPUFence(fence);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    // Calls nest, and only the outermost one does the handover. Code that makes many native calls
    // can hold ownership around them, and the inner pairs then merely count.
    if (m_OwnershipDepth++ > 0)
        return;
    // The request must still go through the stream, so m_Serializing changes last. The worker has
    // to answer before this thread takes the context, because a context can be current on only one
    // thread at a time.
    WriteId(kGfxCmdAcquireThreadOwnership);
    Submit();
    WaitForRenderThread();
    if (m_ApiDevice)
        m_ApiDevice->AcquireThreadOwnership();
    SetGfxRenderThread();
    // This thread now calls the API device itself, whatever other clients
    // the process runs.
    m_ThreadRealDeviceBefore = SetThreadRealGfxDevice(m_ApiDevice);
    m_Serializing = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipDepth <= 0) {
        ErrorString("GfxDevice: ReleaseThreadOwnership without a matching AcquireThreadOwnership");
        return;
    }
    if (--m_OwnershipDepth > 0)
        return;
    // The steps of the acquire run backwards: this thread gives up the context first, and only
    // then is the worker told to take it. The wait means the worker has answered before the caller
    // goes on.
    if (m_ApiDevice)
        m_ApiDevice->ReleaseThreadOwnership();
    SetThreadRealGfxDevice(std::exchange(m_ThreadRealDeviceBefore, nullptr));
    m_Serializing = true;
    WriteId(kGfxCmdReleaseThreadOwnership);
    Submit();
    WaitForRenderThread();
}

// ---- Statistics, plug-ins, displays ----

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    if (m_Serializing)
        WriteId(kGfxCmdResetFrameStats);
    else if (m_ApiDevice)
        m_ApiDevice->ResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats()
{
    GfxDevice::BeginFrameStats();
    if (m_Serializing) {
        // The wait time is counted from here, so that EndFrameStats() subtracts only what belongs
        // to this frame.
        m_CurrentStream->stream.SetWriterWaitTime(0.0);
        WriteId(kGfxCmdBeginFrameStats);
    } else if (m_ApiDevice) {
        m_ApiDevice->BeginFrameStats();
    }
}

void GfxDeviceClient::EndFrameStats()
{
    GfxDevice::EndFrameStats();
    if (m_Serializing) {
        // Time this thread spent blocked on the stream is not its own work: a frame time of 16
        // with a wait of 5 counts as 11. The base call comes first because this corrects the value
        // it leaves.
        GetFrameStats().frameTime -= static_cast<float>(m_CurrentStream->stream.GetWriterWaitTime());
        WriteId(kGfxCmdEndFrameStats);
    } else if (m_ApiDevice) {
        m_ApiDevice->EndFrameStats();
    }
}

void GfxDeviceClient::SaveDrawStats()
{
    GfxDevice::SaveDrawStats();
    if (m_Serializing)
        WriteId(kGfxCmdSaveDrawStats);
    else if (m_ApiDevice)
        m_ApiDevice->SaveDrawStats();
}

void GfxDeviceClient::RestoreDrawStats()
{
    GfxDevice::RestoreDrawStats();
    if (m_Serializing)
        WriteId(kGfxCmdRestoreDrawStats);
    else if (m_ApiDevice)
        m_ApiDevice->RestoreDrawStats();
}

void GfxDeviceClient::IssuePluginEvent(int eventId)
{
    if (m_Serializing)
        WriteInts(kGfxCmdIssuePluginEvent, {eventId});
    else if (m_ApiDevice)
        m_ApiDevice->IssuePluginEvent(eventId);
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    if (m_Serializing)
        WriteInts(kGfxCmdSetStereoTarget, {eye});
    else if (m_ApiDevice)
        m_ApiDevice->SetStereoTarget(eye);
}

int GfxDeviceClient::SetTargetDisplay(uint32_t displayIndex)
{
    if (m_Serializing) {
        WriteInts(kGfxCmdSetTargetDisplay, {static_cast<int32_t>(displayIndex)});
        Submit();
    } else if (m_ApiDevice) {
        m_ApiDevice->SetTargetDisplay(displayIndex);
    }
    // The result is 1 in every case: the call does not wait for the worker and drops what the API
    // device returns.
    return 1;
}

// ---- Calls that wait for their answer ----

GpuProgram* GfxDeviceClient::CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out)
{
    // A caller that holds thread ownership also takes the direct path, since the worker has given
    // up the context.
    if (!AnswersFromWorker())
        return m_ApiDevice ? m_ApiDevice->CreateGpuProgram(source, out) : GfxDevice::CreateGpuProgram(source, out);
    // The block holds bare pointers to the source text, the output and this local. They stay good
    // only because the function does not return before the worker has signalled.
    GpuProgram* result = nullptr;
    *MainStreamBlock<GfxCmdCreateGpuProgramBlock>(kGfxCmdCreateGpuProgram) =
        GfxCmdCreateGpuProgramBlock{source.c_str(), &out, &result};
    SubmitMainStreamAndWait();
    return result;
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    if (m_ApiDevice == nullptr) {
        GfxDevice::DestroyGpuProgram(program);
        return;
    }
    AcquireThreadOwnership();
    m_ApiDevice->DestroyGpuProgram(program);
    ReleaseThreadOwnership();
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination)
{
    if (!AnswersFromWorker())
        return m_ApiDevice ? m_ApiDevice->CaptureScreenshot(x, y, width, height, destination)
                           : GfxDevice::CaptureScreenshot(x, y, width, height, destination);
    bool result = false;
    *MainStreamBlock<GfxCmdCaptureBlock>(kGfxCmdCaptureScreenshot) =
        GfxCmdCaptureBlock{x, y, width, height, destination, &result};
    SubmitMainStreamAndWait();
    return result;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    // The extra test on m_Serializing makes this fail while a list is recorded without a worker to
    // ask, where CaptureScreenshot() would still call the API device.
    if (!AnswersFromWorker())
        return m_ApiDevice && !m_Serializing &&
               m_ApiDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
    bool result = false;
    *MainStreamBlock<GfxCmdReadbackBlock>(kGfxCmdReadbackImage) =
        GfxCmdReadbackBlock{&image, left, bottom, width, height, destX, destY, &result};
    SubmitMainStreamAndWait();
    return result;
}

void GfxDeviceClient::ReservedSyncCall(void* arg)
{
    if (!AnswersFromWorker()) {
        if (m_ApiDevice)
            m_ApiDevice->ReservedSyncCall(arg);
        return;
    }
    *MainStreamBlock<void*>(kGfxCmdReservedSyncCall) = arg;
    SubmitMainStreamAndWait();
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID id, void* dest, size_t size)
{
    if (!AnswersFromWorker()) {
        if (m_ApiDevice)
            m_ApiDevice->GetComputeBufferData(id, dest, size);
        return;
    }
    *MainStreamBlock<GfxCmdGetComputeDataBlock>(kGfxCmdGetComputeBufferData) =
        GfxCmdGetComputeDataBlock{GfxCmdSlot(id), dest, size};
    SubmitMainStreamAndWait();
}

SparseTextureInfo GfxDeviceClient::CreateSparseTexture(TextureID tex, int width, int height, int32_t format,
                                                       int mipCount, int32_t colorSpace)
{
    if (!AnswersFromWorker())
        return m_ApiDevice ? m_ApiDevice->CreateSparseTexture(tex, width, height, format, mipCount, colorSpace)
                           : SparseTextureInfo();
    SparseTextureInfo result;
    *MainStreamBlock<GfxCmdSparseTextureBlock>(kGfxCmdCreateSparseTexture) =
        GfxCmdSparseTextureBlock{GfxCmdSlot(tex), width, height, format, mipCount, colorSpace, 0, &result};
    SubmitMainStreamAndWait();
    return result;
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID tex, int tileX, int tileY, int mip, const uint8_t* srcData,
                                              int srcSize, int srcPitch)
{
    if (!m_Serializing) {
        if (m_ApiDevice)
            m_ApiDevice->UploadSparseTextureTile(tex, tileX, tileY, mip, srcData, srcSize, srcPitch);
        return;
    }
    // EndRecording() reads this flag: the list is played once and then given up instead of being
    // returned.
    m_CurrentStream->cannotReplay = true;
    // Null data or a negative size becomes 0 in the record, and then no bulk bytes follow it.
    const int32_t size = srcData != nullptr ? std::max(srcSize, 0) : 0;
    WriteId(kGfxCmdUploadSparseTextureTile);
    *Block<GfxCmdSparseTileBlock>(8) = GfxCmdSparseTileBlock{GfxCmdSlot(tex), tileX, tileY, mip, size, srcPitch, 0};
    if (size != 0)
        WriteBulkData(srcData, size);
    Submit();
}

// ---- Native objects and lost devices: the caller owns the API for the call ----

void* GfxDeviceClient::GetNativeGfxDevice()
{
    // The API device is called on this thread, so the context must be current here. Unless the
    // caller already holds ownership, the pair costs two waits for the worker.
    AcquireThreadOwnership();
    void* result = m_ApiDevice ? m_ApiDevice->GetNativeGfxDevice() : nullptr;
    ReleaseThreadOwnership();
    return result;
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(TextureID tex)
{
    AcquireThreadOwnership();
    intptr_t result = m_ApiDevice ? m_ApiDevice->GetNativeTexturePointer(tex) : 0;
    ReleaseThreadOwnership();
    return result;
}

uint32_t GfxDeviceClient::GetNativeTextureHandle(TextureID tex)
{
    AcquireThreadOwnership();
    uint32_t result = m_ApiDevice ? m_ApiDevice->GetNativeTextureHandle(tex) : 0;
    ReleaseThreadOwnership();
    return result;
}

intptr_t GfxDeviceClient::CreateExternalTextureFromNative(intptr_t nativeTex)
{
    AcquireThreadOwnership();
    intptr_t result = m_ApiDevice ? m_ApiDevice->CreateExternalTextureFromNative(nativeTex) : nativeTex;
    ReleaseThreadOwnership();
    return result;
}

void GfxDeviceClient::RegisterNativeTexture(TextureID tex, intptr_t nativeTex)
{
    AcquireThreadOwnership();
    if (m_ApiDevice)
        m_ApiDevice->RegisterNativeTexture(tex, nativeTex);
    ReleaseThreadOwnership();
}

void GfxDeviceClient::SetExternalTextureNative(TextureID tex, intptr_t nativeTex)
{
    AcquireThreadOwnership();
    if (m_ApiDevice)
        m_ApiDevice->SetExternalTextureNative(tex, nativeTex);
    ReleaseThreadOwnership();
}

void GfxDeviceClient::ReservedOperationC()
{
    // The call goes to the device that is real for this thread. The comparison with this stops the
    // client from calling itself without end when it is that device.
    GfxDevice* real = CurrentRealGfxDevice();
    if (m_ApiDevice && real && real != this)
        real->ReservedOperationC();
}

bool GfxDeviceClient::HandleInvalidState()
{
    // Past this line m_ApiDevice is not null, because IsValidState() answers true without one.
    if (IsValidState())
        return true;
    // The renderer the client stands for is its API device's.
    const int renderer = static_cast<int>(m_ApiDevice->GetRenderer());
    if (renderer == 8 || renderer == 10)
        NotifyListenersOfInvalidState();
    ReloadGraphicsResources(kReleaseRenderTextures);
    const bool wasInsideFrame = IsInsideFrame();
    // The open frame is ended while records still go to the stream. The acquire that follows is
    // read after that record, so the worker has seen the end of the frame before the context
    // moves.
    if (wasInsideFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool restored = m_ApiDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    // A new frame starts only if one was open and the device came back. After a failure the frame
    // stays ended.
    if (wasInsideFrame && restored) {
        BeginFrame();
        return true;
    }
    return restored;
}

// ---- Display-list recording ----

bool GfxDeviceClient::BeginRecording()
{
    // With one recording stream, depth 0 may start a recording and depth 1 is refused. The depth
    // is also the index into m_Streams, so this check keeps that index in range.
    if (m_RecordingDepth >= m_RecordingStreamCount) {
        ErrorString("GfxDevice: display list recording does not nest");
        return false;
    }
    DisplayListContext& previous = *m_CurrentStream;
    ++m_RecordingDepth;
    m_IsRecording = true;
    m_CurrentStream = &m_Streams[m_RecordingDepth];
    // The recording starts out with the shader kinds that are set now, while shadersSet starts
    // false so that it shows whether the recording itself sets any.
    std::copy(std::begin(previous.shaderKinds), std::end(previous.shaderKinds), m_CurrentStream->shaderKinds);
    m_CurrentStream->shadersSet = false;
    // Recording stores commands even on an unthreaded client, which otherwise makes direct calls.
    m_Serializing = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** out)
{
    if (out)
        *out = nullptr;
    if (m_RecordingDepth <= 0) {
        ErrorString("GfxDevice: EndRecording without BeginRecording");
        return false;
    }
    DisplayListContext& recording = *m_CurrentStream;
    recording.stream.WriteValue<uint32_t>(kGfxCmdEndDisplayList);
    // The flag is saved and the list is built before Reset(), which clears the flag, the patches
    // and the called lists.
    const bool cannotReplay = recording.cannotReplay;
    auto* list = new ThreadedDisplayList(recording.stream.GetBuffer(), recording.stream.GetCurrentSize(), recording);
    recording.Reset();
    // The outer state must be back before the list is played. Otherwise its commands would land in
    // the recording stream that was just reset.
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth != 0;
    m_Serializing = m_RecordingDepth != 0 || WritesToRing();
    m_CurrentStream = &m_Streams[m_RecordingDepth];
    // Recording only stored the commands: they take effect now.
    list->CallOn(*this);
    if (cannotReplay) {
        list->Release();
        return false;
    }
    if (out)
        *out = list;
    else
        list->Release();
    return true;
}

void GfxDeviceClient::ApplyDisplayListState(int32_t fogState, const GfxFogParams* fog, const uint8_t* shaderKinds)
{
    // A fogState of -1 matches neither branch and leaves the fog mirror as it is. A null
    // shaderKinds likewise means the list set no shaders.
    if (fogState == -2)
        m_Fog.mode = 0;
    else if (fogState >= 0 && fog)
        m_Fog = *fog;
    if (shaderKinds)
        std::copy(shaderKinds, shaderKinds + 6, m_CurrentStream->shaderKinds);
}

void DisplayListContext::Reset()
{
    stream.Reset();
    std::fill(std::begin(shaderKinds), std::end(shaderKinds), uint8_t(0));
    shadersSet = false;
    cannotReplay = false;
    fogOffset = -1;
    patches.Clear();
    // The references are not released here: they now belong to the list made from this recording.
    calledLists.clear();
}

// ---- Capabilities ----

namespace {

// The record's plain fields follow its strings; both sides are this process.
const uint8_t* PlainBegin(const GraphicsCaps& caps)
{
    return reinterpret_cast<const uint8_t*>(&caps.vendorID);
}
size_t PlainBytes(const GraphicsCaps& caps)
{
    // This covers everything from vendorID to the end of the struct, copied byte by byte. New
    // strings must therefore be declared before vendorID and added to Strings(), and fields after
    // it must be plain data.
    return sizeof(GraphicsCaps) - static_cast<size_t>(PlainBegin(caps) - reinterpret_cast<const uint8_t*>(&caps));
}
std::string* Strings(GraphicsCaps& caps, int index)
{
    // Writer and parser both go by this order, so a change here changes the format for both.
    std::string* strings[5] = {&caps.rendererName, &caps.vendorName, &caps.versionString, &caps.deviceVersion,
                               &caps.driverVersion};
    return strings[index];
}

}  // namespace

void SerializeGraphicsCaps(const GraphicsCaps& caps, LabeledArray<uint8_t>& out)
{
    out.clear();
    auto append = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    // Each string is a 4-byte length and its characters, with no terminator or padding: one of 3
    // characters takes 7 bytes.
    for (int i = 0; i < 5; ++i) {
        const std::string& text = *Strings(const_cast<GraphicsCaps&>(caps), i);
        const auto length = static_cast<uint32_t>(text.size());
        append(&length, 4);
        append(text.data(), length);
    }
    append(PlainBegin(caps), PlainBytes(caps));
}

bool ParseGraphicsCaps(const uint8_t* bytes, size_t size, GraphicsCaps& caps)
{
    size_t at = 0;
    // The strings are collected here first, so a record that is refused leaves caps untouched.
    std::string texts[5];
    for (std::string& text : texts) {
        uint32_t length;
        // Since at never passes size, the subtraction cannot wrap. Comparing a length with what is
        // left also avoids the overflow that at + length could have.
        if (size - at < 4)
            return false;
        std::memcpy(&length, bytes + at, 4);
        at += 4;
        if (size - at < length)
            return false;
        text.assign(reinterpret_cast<const char*>(bytes + at), length);
        at += length;
    }
    // The rest must match exactly, so a record that is cut short or has bytes left over is
    // refused.
    if (size - at != PlainBytes(caps))
        return false;
    // The plain bytes can start at any offset after the strings, so they are copied and not read
    // through a cast pointer.
    std::memcpy(const_cast<uint8_t*>(PlainBegin(caps)), bytes + at, PlainBytes(caps));
    for (int i = 0; i < 5; ++i)
        *Strings(caps, i) = std::move(texts[i]);
    return true;
}
