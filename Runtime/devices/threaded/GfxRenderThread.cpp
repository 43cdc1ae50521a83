/*
 * Plays back recorded graphics commands on the real device, normally on a worker thread. Main
 * calls ExecuteCommand in a loop; it reads a command id from the current stream and offers it to
 * the Execute groups in turn, and the group that knows the id reads the rest of the record and
 * calls the device. The current stream is the client's ring or, while m_Depth is above zero, a
 * display list's data, so both run through the same handlers. Results go back through pointers and
 * handle records named in the command, while semaphores, a fence count or a reply area tell the
 * client when they are ready. A handler must read the same fields in the same order as they were
 * written, because the next id is taken from where the last record ended.
 */
#include "Runtime/devices/threaded/GfxRenderThread.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/core/threads/RecursiveMutex.h"
#include "Runtime/core/threads/Semaphore.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GPUSkinningInfo.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxThreadableDevice.h"
#include "Runtime/devices/GpuProgram.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/SkinningJobs.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/threaded/ClientDeviceRecords.h"
#include "Runtime/devices/threaded/ClientRecordAccess.h"
#include "Runtime/devices/threaded/GfxCommand.h"
#include "Runtime/devices/threaded/GfxCommandBlocks.h"
#include "Runtime/devices/threaded/GfxDeviceClient.h"
#include "Runtime/devices/threaded/ThreadedDisplayList.h"
#include "Runtime/rendering/SkinningJobInput.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/PropertyBlock.h"

namespace {

// Shared by the render threads of the process and used for diagnostics, so relaxed access is
// enough. It is set after a record has run, which means that in Stop it names the record before
// the unreadable one.
std::atomic<uint32_t> g_LastCommand{0};

// Hands out a reference to the stream's bytes, not a copy. It holds until those bytes are given
// back to the writer, so handlers that release or stream bulk data before their last use of a
// block copy the block first.
template <class T>
const T& Read(CommandStreamBuffer& stream, uint32_t alignment = 4)
{
    return *stream.GetReadDataPointer<T>(alignment);
}

// Pointers sit on 8-byte boundaries in a record. Reading one with the default alignment of 4 could
// take padding for half of the address and put the rest of the record out of step.
const void* ReadPointer(CommandStreamBuffer& stream)
{
    return Read<const void*>(stream, 8);
}

// The stream carries no type information: T has to be the type whose address the writer stored,
// since the cast from void* checks nothing.
template <class T>
T* ReadPointerAs(CommandStreamBuffer& stream)
{
    return static_cast<T*>(const_cast<void*>(ReadPointer(stream)));
}

// The count is in floats, not bytes: the 17 floats of a material record take 68 bytes.
const float* ReadFloats(CommandStreamBuffer& stream, uint32_t count)
{
    return static_cast<const float*>(stream.GetReadDataPointer(count * 4, 4));
}

int32_t ReadInt(CommandStreamBuffer& stream)
{
    return Read<int32_t>(stream);
}

// Takes the id as a signed 32-bit value. Compute buffer ids go through here as well as texture
// ids.
TextureID SlotId(const GfxCmdIdSlot& slot)
{
    return static_cast<int32_t>(slot.id);
}

const Matrix4x4f& ReadMatrix(CommandStreamBuffer& stream)
{
    return *static_cast<const Matrix4x4f*>(stream.GetReadDataPointer(sizeof(Matrix4x4f), 4));
}

// The API buffer behind the handle cell a record names.
VBO* ApiVBO(const void* cell)
{
    // The cell is looked up when the record runs, not when it was written, so a client can name a
    // buffer whose create record is still waiting ahead in the stream. The result is null for a
    // null cell and for a cell with no buffer yet, which is why callers test it.
    return cell ? static_cast<const VBOHandleCell*>(cell)->buffer.load(std::memory_order_relaxed) : nullptr;
}

VBO* ReadBuffer(CommandStreamBuffer& stream)
{
    return ApiVBO(ReadPointer(stream));
}

// A client handle without a device surface behind it, such as one meaning the screen, resolves to
// the fallback; the render target records pass the back buffer's surfaces here.
RenderSurfaceHandle ApiSurfaceOr(RenderSurfaceHandle client, RenderSurfaceHandle fallback)
{
    RenderSurfaceHandle api = ClientApiSurface(client);
    return api != nullptr ? api : fallback;
}

}  // namespace

uint32_t GfxRenderThreadLastCommand()
{
    return g_LastCommand.load(std::memory_order_relaxed);
}

// ---- Life cycle ----

GfxRenderThread::GfxRenderThread(int maxDepth, CommandStreamBuffer* mainStream)
    : m_MaxDepth(std::max(maxDepth, 0)),
      m_CurrentStream(mainStream),
      m_MainStream(mainStream),
      m_PlaybackStreams(new CommandStreamBuffer[static_cast<size_t>(std::max(maxDepth, 1))]),
      m_ListsInPlay(new ThreadedDisplayList*[static_cast<size_t>(std::max(maxDepth, 1))]()),
      m_Skinning(std::make_unique<SkinningJobs>()),
      m_FrameSemaphore(std::make_unique<Semaphore>()),
      m_DoneSemaphore(std::make_unique<Semaphore>()),
      m_StatsMutex(std::make_unique<RecursiveMutex>())
{
}

// Tears down in a fixed order: the worker ends, display lists still in play are released, then the
// device goes. Nothing here sets m_Quit, so a quit record or Stop must already have ended the loop
// in Main, or Join keeps waiting.
GfxRenderThread::~GfxRenderThread()
{
    if (m_Thread) {
        m_Thread->Join(false);
        m_Thread.reset();
    }
    // Lists remain in play if the reader stopped in the middle of one. With a depth of 2 this
    // releases slot 1, then slot 0, dropping the reference each was entered with.
    while (m_Depth.load() > 0)
        LeaveDisplayList();
    if (m_ApiDevice != nullptr) {
        // The worker gave the context up when it ended. The device is this
        // render thread's own: another client's may be the real one now.
        m_ApiDevice->AcquireThreadOwnership();
        SetGfxRenderThread();
        // Done while the device still exists, so that the shared pointer to the real device is
        // dealt with before the object behind it is gone.
        ForgetRealGfxDevice(m_ApiDevice);
        // This is a second pointer to the same object as m_ApiDevice, so it is cleared together
        // with it and not deleted separately.
        m_Threadable = nullptr;
        delete std::exchange(m_ApiDevice, nullptr);
    }
}

// Creates the device and passes it on; a creation that yields null comes back to the caller as
// null from the other overload.
GfxDevice* GfxRenderThread::Start(int rendererType, bool startThread, bool apiFlag)
{
    return Start(CreateApiGfxDevice(rendererType, apiFlag), startThread);
}

// Takes ownership of the device, which the destructor deletes. Without startThread no worker
// exists, and records run only when some thread executes them itself, as PlayDisplayList does. A
// null device leaves this object unchanged.
GfxDevice* GfxRenderThread::Start(GfxDevice* device, bool startThread)
{
    if (device == nullptr)
        return nullptr;
    m_ApiDevice = device;
    // Asked once: most records go past the threadable device's operations.
    m_Threadable = dynamic_cast<GfxThreadableDevice*>(device);
    SetRealGfxDevice(device);
    // Asked before the worker exists, while this thread still holds the device's context; with
    // startThread the context is given up just below.
    if (device->GetRenderer() == GfxRenderer::OpenGLES20)
        m_BackBufferRTFormat = device->GetDefaultRTFormat();
    if (startThread) {
        m_Thread = std::make_unique<Thread>();
        m_Thread->SetName("OrvaneGfxDeviceWorker");
        // The context must be free before the worker starts, because acquiring it is the first
        // thing Main does with the device.
        device->ReleaseThreadOwnership();
        // Main reads m_ApiDevice and m_Threadable without a lock, so both have to be set before
        // this line.
        m_Thread->Start(&GfxRenderThread::Main, this, 0, -1);
        m_Thread->ChangePriority(Thread::kNormalPriority);
    }
    return device;
}

// Thread entry point; self is the GfxRenderThread that Start passed in. The worker holds the
// device's context from here until the loop ends, except while a client has borrowed it through
// the ownership records.
void* GfxRenderThread::Main(void* self)
{
    auto* thread = static_cast<GfxRenderThread*>(self);
    GfxDevice* device = thread->m_ApiDevice;
    device->AcquireThreadOwnership();
    SetGfxRenderThread();
    // The device set in Start is shared and may later be another client's. This setting ties the
    // worker to its own device whatever happens to the shared one.
    SetThreadRealGfxDevice(device);
    if (thread->m_Threadable != nullptr)
        thread->m_Threadable->SetRenderThreadActive(true);
    // The stream is looked up again for each record because a display list call or end switches
    // it. m_Quit is tested between records, so the record that sets it still runs to its end,
    // signal included.
    while (!thread->m_Quit.load(std::memory_order_relaxed))
        thread->ExecuteCommand(*thread->m_CurrentStream.load(std::memory_order_relaxed));
    // Nothing reads the ring from here on: a client that goes on writing
    // (after a record that stopped the reader) must not wait for room.
    if (thread->m_MainStream != nullptr)
        thread->m_MainStream->CloseReader();
    // Whoever destroys the device takes the context next.
    device->ReleaseThreadOwnership();
    return nullptr;
}

// Ends playback at an id that no group knows. The length of such a record is unknown, so the start
// of the next one cannot be found and reading on would take data for commands.
void GfxRenderThread::Stop(uint32_t id)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", static_cast<int>(id),
                  static_cast<int>(g_LastCommand.load(std::memory_order_relaxed)));
    ErrorString(message);
    // Set before the semaphores are signalled, so a client woken by Stop finds HasFailed true and
    // does not take the wake-up for a finished record.
    m_Failed.store(true, std::memory_order_release);
    m_Quit.store(true, std::memory_order_release);
    // Wake a client already waiting; later waits see the flag.
    m_DoneSemaphore->Signal();
    // Both semaphores are signalled because a client may be waiting on either one, for a record's
    // result or for a frame.
    m_FrameSemaphore->Signal();
}

// ---- Handshakes ----

void GfxRenderThread::SignalDone()
{
    // One signal lets one WaitForSignal through. A handler therefore signals once per waited
    // record and after its results are stored; an extra signal would let the client's next wait
    // return before its own record has run.
    m_DoneSemaphore->Signal();
}

// Called by the client after it has sent a record whose handler ends in SignalDone. False means
// that the reader has stopped, so results the record should have written may be missing.
bool GfxRenderThread::WaitForSignal()
{
    // Tested before waiting because Stop signals once. The first waiter uses that signal up, and a
    // later one would wait for a thread that reads no more.
    if (HasFailed()) {
        ErrorString("GfxDevice: the render thread stopped on an unreadable command; nothing is waited for");
        return false;
    }
    m_DoneSemaphore->WaitForSignal();
    // Tested again after waking, since the signal may have come from Stop and not from the
    // record's handler.
    return !HasFailed();
}

void GfxRenderThread::SignalFrame()
{
    m_FrameSemaphore->Signal();
}

// Counterpart of a present record whose signal field has bit 0 set; a present without that bit
// gives nothing to wait for. Failure is returned without a message, unlike in WaitForSignal.
bool GfxRenderThread::WaitForFrame()
{
    if (HasFailed())
        return false;
    m_FrameSemaphore->WaitForSignal();
    return !HasFailed();
}

bool GfxRenderThread::WaitForCPUFence(uint32_t fence)
{
    // The signed difference keeps the comparison right when the 32-bit counter wraps. With fence 2
    // and an executed count of 0xFFFFFFFF the difference is 3, so it waits; with fence 3 and a
    // count of 5 it is -2, so the fence has passed.
    while (static_cast<int32_t>(fence - GetExecutedFenceCount()) > 0) {
        if (HasFailed()) {
            ErrorString("GfxDevice: the render thread stopped on an unreadable command; the fence is never reached");
            return false;
        }
        // Fences have no semaphore, so the count is polled about once a millisecond. A failure of
        // the reader is noticed on the next turn.
        Thread::SleepSeconds(0.001);
    }
    return true;
}

// Returns the numbers as they were at the last kGfxCmdSynchronizeStats record, not live ones. That
// record fills m_Stats under the same mutex, so a half-written copy is not seen.
void GfxRenderThread::GetStats(GfxDeviceStats& out)
{
    std::lock_guard<RecursiveMutex> lock(*m_StatsMutex);
    // The frame time belongs to the caller. It is saved and put back so that the value survives
    // whatever the copy does to it.
    const float frameTime = out.frameTime;
    out.CopyDrawStatsFrom(m_Stats);
    out.frameTime = frameTime;
}

// ---- Bulk data and replies ----

const uint8_t* GfxRenderThread::ReadBufferData(CommandStreamBuffer& stream, uint32_t length)
{
    // Bulk data comes in two forms, and the writer must have made the same choice from the same
    // length. In a ring of 1000 bytes, 500 bytes are read in place and 501 are streamed through
    // m_Scratch. Inside a display list the whole of the data already lies in the list's memory, so
    // it is read in place whatever its length.
    if (length > stream.GetCurrentSize() / 2 && m_Depth.load(std::memory_order_relaxed) == 0) {
        // The scratch buffer is shared by the handlers, so the returned pointer is good until the
        // next one fills it.
        m_Scratch.resize(length);
        stream.ReadStreamingData(m_Scratch.data(), length, CommandStreamBuffer::kStreamingAlignment,
                                 CommandStreamBuffer::kStreamingChunkSize);
        return m_Scratch.data();
    }
    // Gives back the part of the record read so far, leaving the writer more room for the data
    // that follows. Callers must have copied the record's header before calling.
    stream.ReadReleaseData();
    // The length is rounded up to whole words: 10 bytes of data take up 12 in the stream.
    return static_cast<const uint8_t*>(stream.GetReadDataPointer(CommandStreamBuffer::AlignUp(length, 4), 4));
}

void GfxRenderThread::WriteReply(CommandStreamBuffer& stream, const void* source, uint32_t length)
{
    // A negative capacity counts as zero. An area is one 32-bit count followed by the data: a
    // capacity of 10 gives 12 bytes of data space plus 4 for the count, 16 in all.
    const auto capacity = static_cast<uint32_t>(std::max(ReadInt(stream), 0));
    const uint32_t areaBytes = CommandStreamBuffer::AlignUp(capacity, 4) + 4;
    // The client reserves another area of the same size after each one that
    // comes back full, so a reply longer than the area (a small ring offers
    // a small one) is sent in as many as it takes, the last one shorter.
    const auto* bytes = static_cast<const uint8_t*>(source);
    // An area that comes back full tells the client to offer another. With a capacity of 100, a
    // reply of 250 bytes goes out as 100, 100 and 50; one of exactly 200 goes out as 100, 100 and
    // 0, because the second full area still calls for a third.
    uint32_t sent = 0;
    uint32_t copied;
    do {
        auto* area = static_cast<uint8_t*>(const_cast<void*>(stream.GetReadDataPointer(areaBytes, 4)));
        copied = std::min(length - sent, capacity);
        if (copied > 0)
            std::memcpy(area + 4, bytes + sent, copied);
        sent += copied;
        // The count is stored after the data, with a full fence between them, so a client that
        // sees the count also sees the bytes it covers.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(area)).store(static_cast<int32_t>(copied));
        stream.ReadReleaseData();
    } while (capacity > 0 && copied == capacity);
}

// ---- Execution ----

void GfxRenderThread::ExecuteCommand(CommandStreamBuffer& stream)
{
    // Should the reader wait inside this record, what lies before it is
    // given back first.
    stream.MarkReadRecordStart();
    // Runs one whole record. A group that does not know the id returns false from its default
    // branch before reading anything, so the next group finds the stream just behind the id.
    const uint32_t id = Read<uint32_t>(stream);
    const bool handled = ExecuteState(id, stream) || ExecuteTextures(id, stream) || ExecuteGeometry(id, stream) ||
                         ExecuteTargets(id, stream) || ExecuteFrame(id, stream) || ExecuteCompute(id, stream) ||
                         ExecuteBuffers(id, stream);
    if (!handled) {
        Stop(id);
        return;
    }
    g_LastCommand.store(id, std::memory_order_relaxed);
}

// Handles fixed state, matrices, lights, fog and material values. Most of these records are small
// and do not release their bytes themselves; a later release, or a wait of the reader, gives them
// back.
bool GfxRenderThread::ExecuteState(uint32_t id, CommandStreamBuffer& stream)
{
    GfxDevice& device = *m_ApiDevice;
    switch (id) {
    case kGfxCmdInvalidateState:
        device.InvalidateState();
        return true;
    case kGfxCmdSetDeviceSetting:
        device.SetDeviceSetting(ReadInt(stream));
        return true;
    case kGfxCmdClear: {
        const auto& block = Read<GfxCmdClearBlock>(stream);
        device.Clear(block.flags, block.color, block.depth, block.stencil);
        // The release comes after the device call because block still refers to bytes in the
        // stream.
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdSetUserBackfaceMode:
        device.SetUserBackfaceMode(ReadInt(stream) != 0);
        return true;
    case kGfxCmdSetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(ReadInt(stream) != 0);
        return true;
    case kGfxCmdCreateBlendState: {
        // The client already holds this record and may have sent later commands that name it; the
        // device's object is filled in here, before those commands run. The setup is read now, so
        // it must stay unchanged until this point.
        auto* record = ReadPointerAs<ClientBlendState>(stream);
        record->apiState = device.CreateBlendState(record->setup);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdCreateDepthState: {
        auto* record = ReadPointerAs<ClientDepthState>(stream);
        record->apiState = device.CreateDepthState(record->setup);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdCreateStencilState: {
        auto* record = ReadPointerAs<ClientStencilState>(stream);
        record->apiState = device.CreateStencilState(record->setup);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdCreateRasterState: {
        auto* record = ReadPointerAs<ClientRasterState>(stream);
        record->apiState = device.CreateRasterState(record->setup);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdSetBlendState: {
        // The pointer is read in a statement of its own. C++ does not fix the order in which
        // arguments are evaluated, so two reads inside one call could take the fields the wrong
        // way round.
        const void* record = ReadPointer(stream);
        device.SetBlendState(ClientApiState<DeviceBlendState>(record), Read<float>(stream));
        return true;
    }
    case kGfxCmdSetDepthState:
        device.SetDepthState(ClientApiState<DeviceDepthState>(ReadPointer(stream)));
        return true;
    case kGfxCmdSetStencilState: {
        // Read separately for the same reason as the blend state: the pointer has to leave the
        // stream before the integer.
        const void* record = ReadPointer(stream);
        device.SetStencilState(ClientApiState<DeviceStencilState>(record), ReadInt(stream));
        return true;
    }
    case kGfxCmdSetRasterState:
        device.SetRasterState(ClientApiState<DeviceRasterState>(ReadPointer(stream)));
        return true;
    case kGfxCmdSetSRGBWrite:
        device.SetSRGBWrite(ReadInt(stream) != 0);
        return true;
    case kGfxCmdSetWorldMatrix:
        device.SetWorldMatrix(ReadMatrix(stream));
        return true;
    case kGfxCmdSetViewMatrix:
        device.SetViewMatrix(ReadMatrix(stream));
        return true;
    case kGfxCmdSetProjectionMatrix:
        device.SetProjectionMatrix(ReadMatrix(stream));
        return true;
    case kGfxCmdSetInverseScale:
        device.SetInverseScale(Read<float>(stream));
        return true;
    case kGfxCmdSetNormalizationBackface: {
        const int32_t* values = &Read<int32_t[2]>(stream)[0];
        device.SetNormalizationBackface(values[0], values[1] != 0);
        return true;
    }
    case kGfxCmdSetFFLighting: {
        // Eight bytes: two flags at offsets 0 and 1, two bytes not used here, and a 32-bit value
        // at offset 4 of which the low 8 bits are passed on.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(8, 4));
        int32_t colorMaterial;
        std::memcpy(&colorMaterial, block + 4, 4);
        device.SetFFLighting(block[0] != 0, block[1] != 0, static_cast<uint8_t>(colorMaterial));
        return true;
    }
    case kGfxCmdSetMaterial: {
        // Four groups of four floats start at 0, 4, 8 and 12, and a single float follows at index
        // 16, which makes 17.
        const float* block = ReadFloats(stream, 17);
        device.SetMaterial(block, block + 4, block + 8, block + 12, block[16]);
        return true;
    }
    case kGfxCmdSetColor:
        device.SetColor(ReadFloats(stream, 4));
        return true;
    case kGfxCmdSetViewport: {
        const int32_t* v = &Read<int32_t[4]>(stream)[0];
        device.SetViewport(v[0], v[1], v[2], v[3]);
        return true;
    }
    case kGfxCmdSetScissorRect: {
        const int32_t* v = &Read<int32_t[4]>(stream)[0];
        device.SetScissorRect(v[0], v[1], v[2], v[3]);
        return true;
    }
    case kGfxCmdDisableScissor:
        device.DisableScissor();
        return true;
    case kGfxCmdDisableLights:
        device.DisableLights(ReadInt(stream));
        return true;
    case kGfxCmdSetLight: {
        const int32_t light = ReadInt(stream);
        GfxVertexLight data;
        // The record always takes 64 bytes while the copy takes the size of the structure, so
        // GfxVertexLight must not grow beyond 64 bytes.
        std::memcpy(&data, stream.GetReadDataPointer(64, 4), sizeof(GfxVertexLight));
        device.SetLight(light, data);
        return true;
    }
    case kGfxCmdSetAmbient:
        device.SetAmbient(ReadFloats(stream, 4));
        return true;
    case kGfxCmdEnableFog:
        device.EnableFog(Read<GfxFogParams>(stream));
        return true;
    case kGfxCmdDisableFog:
        device.DisableFog();
        return true;
    case kGfxCmdSetWireframe:
        device.SetWireframe(ReadInt(stream) != 0);
        return true;
    case kGfxCmdSetMaterialProperties: {
        // Both counts come ahead of both arrays, since the entries' length has to be known to find
        // the values behind them. The pointers refer to the stream, and nothing is released in
        // this handler.
        const int32_t entryCount = ReadInt(stream);
        const int32_t valueCount = ReadInt(stream);
        const auto* entries = static_cast<const PropertyEntry*>(
            stream.GetReadDataPointer(static_cast<uint32_t>(entryCount) * sizeof(PropertyEntry), 4));
        const float* values = ReadFloats(stream, static_cast<uint32_t>(valueCount));
        device.SetMaterialProperties(PropertyBlock(entries, entryCount, values, valueCount));
        return true;
    }
    case kGfxCmdSetConstantBufferInfo: {
        // The id is read first, on its own; the remaining read in the call is then the only one,
        // so its order is certain.
        const int32_t bufferId = ReadInt(stream);
        device.SetConstantBufferInfo(bufferId, ReadInt(stream));
        return true;
    }
    default:
        return false;
    }
}

// Handles textures, combiners and shader programs. Some operations exist only on a threadable
// device; with any other device m_Threadable is null, and those records are read in full and then
// dropped so that the stream stays in step.
bool GfxRenderThread::ExecuteTextures(uint32_t id, CommandStreamBuffer& stream)
{
    GfxDevice& device = *m_ApiDevice;
    GfxThreadableDevice* threadable = m_Threadable;
    switch (id) {
    case kGfxCmdCreateTextureCombiners: {
        auto* record = ReadPointerAs<ClientCombinersRecord>(stream);
        // Eight bytes: the count at offset 0 and two flags at 4 and 5. The environments themselves
        // come from the client's record, not from the stream.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(8, 4));
        int32_t count;
        std::memcpy(&count, block, 4);
        record->apiHandle = device.CreateTextureCombiners(count, record->texEnvs, nullptr, block[4] != 0, block[5] != 0);
        return true;
    }
    case kGfxCmdDeleteTextureCombiners: {
        auto* record = ReadPointerAs<ClientCombinersRecord>(stream);
        // The handle is invalid if creation failed or did not happen, and then there is nothing to
        // delete on the device.
        if (record->apiHandle.IsValid())
            device.DeleteTextureCombiners(record->apiHandle);
        // The record and its array are freed here and not by the client, because earlier commands
        // in the stream may still point at them. By the time this command runs, those have been
        // executed.
        delete[] record->texEnvs;
        delete record;
        return true;
    }
    case kGfxCmdSetTextureCombiners: {
        auto* record = ReadPointerAs<ClientCombinersRecord>(stream);
        // The count comes from the client's record, not from the stream, so it must equal the
        // number of elements the writer sent. Each environment has one colour of four floats: a
        // count of 3 means 12 floats, or 48 bytes.
        const auto count = static_cast<uint32_t>(record->count);
        const auto* envs = static_cast<const TexEnvData*>(stream.GetReadDataPointer(count * sizeof(TexEnvData), 8));
        const auto* colors = reinterpret_cast<const float(*)[4]>(ReadFloats(stream, count * 4));
        // Tested after both arrays have been read, so a skipped call still leaves the stream at
        // the next record.
        if (threadable && record->apiHandle.IsValid())
            threadable->SetTextureCombinersThreadable(record->apiHandle, envs, colors);
        return true;
    }
    case kGfxCmdSetTexture: {
        const auto& block = Read<GfxCmdSetTextureBlock>(stream, 8);
        device.SetTexture(block.shaderType, block.unit, block.samplerUnit, SlotId(block.tex), block.dimension,
                          block.mipBias);
        return true;
    }
    case kGfxCmdSetTextureParams: {
        const auto& block = Read<GfxCmdTextureParamsBlock>(stream, 8);
        device.SetTextureParams(SlotId(block.tex), block.dimension, block.filter, block.wrap, block.aniso,
                                block.hasMipMap != 0, block.colorSpace);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdSetTextureTransform: {
        // 80 bytes: three integers, a flag byte at offset 12, padding up to 16, then the 64 bytes
        // of the matrix.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(80, 4));
        int32_t head[3];
        std::memcpy(head, block, 12);
        device.SetTextureTransform(head[0], head[1], head[2], block[12] != 0,
                                   reinterpret_cast<const float*>(block + 16));
        return true;
    }
    case kGfxCmdSetTextureName: {
        const auto& block = Read<GfxCmdTextureNameBlock>(stream, 8);
        // A negative length is taken as zero, which reads no characters and sets no name.
        const auto length = static_cast<uint32_t>(std::max(block.length, 0));
        // Characters need no alignment, and a name may end at an odd offset. The next id is read
        // with an alignment of 4, which skips the gap.
        const auto* name = static_cast<const char*>(stream.GetReadDataPointer(length, 1));
        // The writer sends the terminating NUL; a name without one is not
        // passed on.
        if (length > 0 && name[length - 1] == '\0')
            device.SetTextureName(SlotId(block.tex), name);
        return true;
    }
    case kGfxCmdDeleteTexture:
        device.DeleteTexture(SlotId(Read<GfxCmdIdSlot>(stream, 8)));
        stream.ReadReleaseData();
        return true;
    case kGfxCmdUploadTexture2D: {
        // Copied, not referenced: ReadBufferData gives the header's bytes back to the writer,
        // which may overwrite them while the fields are still needed. The other upload records
        // copy theirs for the same reason.
        const auto block = Read<GfxCmdUpload2DBlock>(stream, 8);
        const uint8_t* data = ReadBufferData(stream, static_cast<uint32_t>(block.srcSize));
        device.UploadTexture2D(SlotId(block.tex), block.dimension, data, block.srcSize, block.width, block.height,
                               block.format, block.mipCount, block.uploadFlags, block.skipMipLevels, block.usage,
                               block.colorSpace);
        // The data may have been read in place, so its space is given back after the device has
        // taken the pixels.
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdUploadTextureSubData2D: {
        const auto block = Read<GfxCmdUploadSubBlock>(stream, 8);
        const uint8_t* data = ReadBufferData(stream, static_cast<uint32_t>(block.srcSize));
        device.UploadTextureSubData2D(SlotId(block.tex), data, block.srcSize, block.mipLevel, block.x, block.y,
                                      block.width, block.height, block.format, block.colorSpace);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdUploadTextureCube: {
        const auto block = Read<GfxCmdUploadCubeBlock>(stream, 8);
        const uint8_t* data = ReadBufferData(stream, static_cast<uint32_t>(block.srcSize));
        device.UploadTextureCube(SlotId(block.tex), data, block.srcSize, block.faceDataSize, block.size, block.format,
                                 block.mipCount, block.uploadFlags, block.colorSpace);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdUploadTexture3D: {
        const auto block = Read<GfxCmdUpload3DBlock>(stream, 8);
        const uint8_t* data = ReadBufferData(stream, static_cast<uint32_t>(block.srcSize));
        device.UploadTexture3D(SlotId(block.tex), data, block.srcSize, block.width, block.height, block.depth,
                               block.format, block.mipCount, block.uploadFlags);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdCreateSparseTexture: {
        // The client waits for this record. The result pointer leads to its memory, so the result
        // has to be stored before SignalDone lets it go on.
        const auto block = Read<GfxCmdSparseTextureBlock>(stream, 8);
        *block.result = device.CreateSparseTexture(SlotId(block.tex), block.width, block.height, block.format,
                                                   block.mipCount, block.colorSpace);
        stream.ReadReleaseData();
        SignalDone();
        return true;
    }
    case kGfxCmdUploadSparseTextureTile: {
        const auto block = Read<GfxCmdSparseTileBlock>(stream, 8);
        // A size of zero means that the writer sent no data, and the device gets a null pointer.
        // ReadBufferData must not be called then, as nothing follows the header.
        const uint8_t* data =
            block.srcSize != 0 ? ReadBufferData(stream, static_cast<uint32_t>(block.srcSize)) : nullptr;
        device.UploadSparseTextureTile(SlotId(block.tex), block.tileX, block.tileY, block.mip, data, block.srcSize,
                                       block.srcPitch);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdCreateGpuProgram: {
        const auto block = Read<GfxCmdCreateGpuProgramBlock>(stream, 8);
        const CoreString source(block.source);
        *block.result = device.CreateGpuProgram(source, *block.output);
        // Orders the writes to the result and the output before the signal, so the woken client
        // sees both complete.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        SignalDone();
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdSetShaders: {
        const auto& block = Read<GfxCmdSetShadersBlock>(stream, 8);
        GpuProgram* programs[6];
        const GpuProgramParameters* params[6];
        const uint8_t* buffers[6] = {};
        // The six parameter buffers follow the header in the order of their kinds, and a kind of
        // size zero sends no bytes. With sizes 64, 32, 0, 0, 0, 0 there are two reads, and the
        // other four pointers stay null.
        for (int kind = 0; kind < 6; ++kind) {
            programs[kind] = block.programs[kind];
            params[kind] = block.params[kind];
            if (block.sizes[kind] > 0)
                buffers[kind] =
                    static_cast<const uint8_t*>(stream.GetReadDataPointer(static_cast<uint32_t>(block.sizes[kind]), 1));
        }
        if (threadable)
            threadable->SetShadersThreadable(nullptr, programs, params, buffers);
        return true;
    }
    case kGfxCmdCompileProgramForFog: {
        const auto& block = Read<GfxCmdCompileForFogBlock>(stream, 8);
        if (threadable && block.subProgram)
            threadable->CompileProgramForFog(*block.subProgram, block.fogMode);
        // Signalled even when nothing was compiled, because the client waits either way.
        SignalDone();
        return true;
    }
    case kGfxCmdDestroySubProgram:
        device.DestroySubProgram(ReadPointerAs<Tintscript::SubProgram>(stream));
        return true;
    default:
        return false;
    }
}

// Handles skinning, batching and immediate-mode vertices. These arrive as a begin record, a number
// of items and an end record; what has to last between them is kept in m_Skinning or in the
// device, so the order of the records matters.
bool GfxRenderThread::ExecuteGeometry(uint32_t id, CommandStreamBuffer& stream)
{
    GfxDevice& device = *m_ApiDevice;
    switch (id) {
    case kGfxCmdBeginSkinning:
        m_Skinning->Begin(JobSchedulerInstance(), ReadInt(stream));
        return true;
    case kGfxCmdSkinMesh: {
        // Copied out of the stream because its bytes are given back before Add makes use of the
        // input.
        SkinningJobInput input;
        std::memcpy(&input, stream.GetReadDataPointer(sizeof(SkinningJobInput), 8), sizeof(SkinningJobInput));
        VBO* vbo = ReadBuffer(stream);
        stream.ReadReleaseData();
        // A buffer that cannot be mapped gets no job; its scratch block is
        // released at once.
        m_Skinning->Add(input, vbo);
        return true;
    }
    case kGfxCmdEndSkinning:
        m_Skinning->End();
        return true;
    case kGfxCmdBeginStaticBatching: {
        // 44 bytes: the channel assignment takes the first 40 and the topology the last 4. The
        // fields are copied out with memcpy, so this layout must match the writer's byte for byte.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(44, 4));
        ChannelAssigns channels;
        std::memcpy(&channels, block, 40);
        int32_t topology;
        std::memcpy(&topology, block + 40, 4);
        device.BeginStaticBatching(channels, static_cast<GfxPrimitiveType>(topology));
        return true;
    }
    case kGfxCmdStaticBatchMesh: {
        const auto& block = Read<GfxCmdStaticBatchMeshBlock>(stream, 8);
        device.StaticBatchMesh(block.firstVertex, block.vertexCount, block.indices, block.firstIndexByte,
                               block.indexCount);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdEndStaticBatching: {
        // 80 bytes: the buffer's cell at 0, the matrix at 8, and from 72 two integers, the
        // transform type and one more value.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(80, 8));
        const void* holder;
        Matrix4x4f matrix;
        int32_t tail[2];
        std::memcpy(&holder, block, 8);
        std::memcpy(&matrix, block + 8, 64);
        std::memcpy(tail, block + 72, 8);
        if (VBO* vbo = ApiVBO(holder))
            device.EndStaticBatching(*vbo, matrix, static_cast<TransformType>(tail[0]), tail[1]);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdBeginDynamicBatching: {
        // 72 bytes: channels at 0, the available channels at 40, two 64-bit counts at 48 and the
        // topology at 64. Bytes 44 to 47 and 68 to 71 are padding that keeps the counts and the
        // record's end on 8-byte boundaries.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(72, 8));
        ChannelAssigns channels;
        std::memcpy(&channels, block, 40);
        uint32_t available;
        std::memcpy(&available, block + 40, 4);
        uint64_t counts[2];
        std::memcpy(counts, block + 48, 16);
        int32_t topology;
        std::memcpy(&topology, block + 64, 4);
        device.BeginDynamicBatching(channels, available, counts[0], counts[1], static_cast<GfxPrimitiveType>(topology));
        return true;
    }
    case kGfxCmdDynamicBatchMesh: {
        constexpr uint32_t kVertices = sizeof(VertexBufferData);
        // The matrix comes first, then the vertex description of kVertices bytes. The last 32
        // bytes are the vertex range (8), the index description (16) and the index range (8), so a
        // change in the size of VertexBufferData moves the offsets behind it.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(64 + kVertices + 32, 8));
        Matrix4x4f matrix;
        VertexBufferData vertices;
        uint32_t range[2], indexRange[2];
        IndexBufferData indices;
        std::memcpy(&matrix, block, 64);
        std::memcpy(static_cast<void*>(&vertices), block + 64, kVertices);
        std::memcpy(range, block + 64 + kVertices, 8);
        std::memcpy(&indices, block + 72 + kVertices, 16);
        std::memcpy(indexRange, block + 88 + kVertices, 8);
        device.DynamicBatchMesh(matrix, vertices, range[0], range[1], indices, indexRange[0], indexRange[1]);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdDynamicBatchSprite: {
        // 96 bytes: matrix at 0, sprite pointer at 64, vertex count at 72, index pointer at 80,
        // index count at 88 and colour at 92. The gap at 76 aligns the second pointer.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(96, 8));
        Matrix4x4f matrix;
        const SpriteBatchGeometry* sprite;
        uint32_t vertexCount, indexCount;
        const uint16_t* indices;
        ColorRGBA32 color;
        std::memcpy(&matrix, block, 64);
        std::memcpy(&sprite, block + 64, 8);
        std::memcpy(&vertexCount, block + 72, 4);
        std::memcpy(&indices, block + 80, 8);
        std::memcpy(&indexCount, block + 88, 4);
        std::memcpy(&color, block + 92, 4);
        device.DynamicBatchSprite(&matrix, sprite, vertexCount, indices, indexCount, color);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdEndDynamicBatching:
        device.EndDynamicBatching(static_cast<TransformType>(ReadInt(stream)));
        stream.ReadReleaseData();
        return true;
    case kGfxCmdAddBatchingStats: {
        const int32_t* v = &Read<int32_t[3]>(stream)[0];
        device.AddBatchingStats(v[0], v[1], v[2]);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdImmediateVertex: {
        const float* v = ReadFloats(stream, 3);
        device.ImmediateVertex(v[0], v[1], v[2]);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdImmediateNormal: {
        const float* v = ReadFloats(stream, 3);
        device.ImmediateNormal(v[0], v[1], v[2]);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdImmediateColor: {
        const float* v = ReadFloats(stream, 4);
        device.ImmediateColor(v[0], v[1], v[2], v[3]);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdImmediateTexCoordAll: {
        const float* v = ReadFloats(stream, 3);
        device.ImmediateTexCoordAll(v[0], v[1], v[2]);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdImmediateTexCoord: {
        // 16 bytes: the texture unit, then three floats.
        const auto* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(16, 4));
        int32_t unit;
        float xyz[3];
        std::memcpy(&unit, block, 4);
        std::memcpy(xyz, block + 4, 12);
        device.ImmediateTexCoord(unit, xyz[0], xyz[1], xyz[2]);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdImmediateBegin:
        device.ImmediateBegin(static_cast<GfxPrimitiveType>(ReadInt(stream)));
        return true;
    case kGfxCmdImmediateEnd:
        device.ImmediateEnd();
        stream.ReadReleaseData();
        return true;
    case kGfxCmdDeleteGPUSkinningInfo:
        device.DeleteGPUSkinningInfo(ReadPointerAs<GPUSkinningInfo>(stream));
        return true;
    case kGfxCmdSkinOnGPU: {
        auto* info = ReadPointerAs<GPUSkinningInfo>(stream);
        VBO* destination = ReadBuffer(stream);
        // The flag is a single byte with no padding behind it; the alignment of the next read
        // makes up for that.
        const bool last = *static_cast<const uint8_t*>(stream.GetReadDataPointer(1, 1)) != 0;
        // A null info is skipped here, after its three fields have been read, so the next id is
        // still found.
        if (info) {
            info->SetDestVBO(destination);
            device.SkinOnGPU(info, last);
        }
        return true;
    }
    case kGfxCmdUpdateSkinSourceData: {
        auto* info = ReadPointerAs<GPUSkinningInfo>(stream);
        // The vertex and skin data travel as addresses and not as bytes, so the client has to keep
        // both arrays alive until this record has run.
        const void* vertices = ReadPointer(stream);
        const auto* skin = static_cast<const BoneInfluence*>(ReadPointer(stream));
        const bool dirty = *static_cast<const uint8_t*>(stream.GetReadDataPointer(1, 1)) != 0;
        device.UpdateSkinSourceData(info, vertices, skin, dirty);
        return true;
    }
    case kGfxCmdUpdateSkinBonePoses: {
        auto* info = ReadPointerAs<GPUSkinningInfo>(stream);
        const int32_t count = ReadInt(stream);
        // Each pose is a matrix of 64 bytes, so 3 poses take 192. With a count of zero or less
        // nothing is read, and the device gets a null pointer.
        const auto bytes = static_cast<uint32_t>(std::max(count, 0)) * 64;
        const auto* poses = bytes > 0 ? static_cast<const Matrix4x4f*>(stream.GetReadDataPointer(bytes, 4)) : nullptr;
        device.UpdateSkinBonePoses(info, count, poses);
        return true;
    }
    default:
        return false;
    }
}

// Handles render surfaces and targets. The client's handles are its own records; they are turned
// into the device's surfaces when the command runs, by which time the create record ahead of it
// has filled them in.
bool GfxRenderThread::ExecuteTargets(uint32_t id, CommandStreamBuffer& stream)
{
    GfxDevice& device = *m_ApiDevice;
    switch (id) {
    case kGfxCmdCreateRenderColorSurface: {
        auto* record = ReadPointerAs<ClientRenderSurface>(stream);
        const auto& b = Read<GfxCmdColorSurfaceBlock>(stream, 8);
        record->apiSurface = device.CreateRenderColorSurface(SlotId(b.tex), b.width, b.height, b.samples, b.depth,
                                                             b.dimension, b.format, b.flags);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdCreateRenderDepthSurface: {
        auto* record = ReadPointerAs<ClientRenderSurface>(stream);
        const auto& b = Read<GfxCmdDepthSurfaceBlock>(stream, 8);
        record->apiSurface =
            device.CreateRenderDepthSurface(SlotId(b.tex), b.width, b.height, b.samples, b.dimension, b.depthFormat, b.flags);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdDestroyRenderSurface: {
        auto* record = ReadPointerAs<ClientRenderSurface>(stream);
        if (record->apiSurface)
            device.DestroyRenderSurface(record->apiSurface);
        // The client's record is freed on this side, after the commands sent before this one have
        // used it. Commands sent later must not name it.
        delete record;
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdDiscardContents: {
        RenderSurfaceHandle api = ClientApiSurface(ReadPointerAs<RenderSurfaceBase>(stream));
        if (api)
            device.DiscardContents(api);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdSetRenderTargets:
    case kGfxCmdSetRenderTargetsWithFlags: {
        const auto block = Read<GfxCmdTargetsBlock>(stream, 8);
        // The flags word exists only in the second form of the record. Reading it for the first
        // form would swallow the id of the next command.
        const uint32_t flags = id == kGfxCmdSetRenderTargetsWithFlags ? Read<uint32_t>(stream) : 0;
        RenderSurfaceHandle colors[4] = {};
        // Limits the loop to the four entries that colors can hold; a negative count translates
        // none. Entries that are not translated stay null.
        const int count = std::clamp(block.count, 0, 4);
        for (int i = 0; i < count; ++i)
            colors[i] = ApiSurfaceOr(block.colors[i], device.GetBackBufferColorSurface());
        RenderSurfaceHandle depth = ApiSurfaceOr(block.depth, device.GetBackBufferDepthSurface());
        if (id == kGfxCmdSetRenderTargetsWithFlags)
            device.SetRenderTargetsWithFlags(block.count, colors, depth, block.mipLevel, block.face, flags);
        else
            device.SetRenderTargets(block.count, colors, depth, block.mipLevel, block.face);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdResolveColorSurface:
    case kGfxCmdResolveDepthIntoTexture: {
        // Two separate statements keep the order in which the surfaces were written, which two
        // reads inside one argument list would not ensure.
        RenderSurfaceHandle first = ClientApiSurface(ReadPointerAs<RenderSurfaceBase>(stream));
        RenderSurfaceHandle second = ClientApiSurface(ReadPointerAs<RenderSurfaceBase>(stream));
        if (id == kGfxCmdResolveColorSurface)
            device.ResolveColorSurface(first, second);
        else
            device.ResolveDepthIntoTexture(first, second);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdSetSurfaceFlags: {
        const auto& block = Read<GfxCmdSurfaceFlagsBlock>(stream, 8);
        device.SetSurfaceFlags(ClientApiSurface(block.surface), block.flags, block.keep);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdGrabIntoRenderTexture: {
        const auto& b = Read<GfxCmdGrabBlock>(stream, 8);
        device.GrabIntoRenderTexture(ClientApiSurface(b.color), ClientApiSurface(b.depth), b.x, b.y, b.width, b.height);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdCaptureScreenshot: {
        // The client waits here too: the pixels go straight to its destination and the outcome to
        // its result, both before the signal.
        const auto block = Read<GfxCmdCaptureBlock>(stream, 8);
        *block.result = device.CaptureScreenshot(block.x, block.y, block.width, block.height, block.destination);
        stream.ReadReleaseData();
        SignalDone();
        return true;
    }
    case kGfxCmdReadbackImage: {
        const auto block = Read<GfxCmdReadbackBlock>(stream, 8);
        *block.result = device.ReadbackImage(*block.image, block.left, block.bottom, block.width, block.height,
                                             block.destX, block.destY);
        SignalDone();
        return true;
    }
    default:
        return false;
    }
}

// Handles frame limits, statistics, thread ownership and quitting. Several of these commands have
// a client waiting, which is released by SignalDone, by SignalFrame or by the fence count.
bool GfxRenderThread::ExecuteFrame(uint32_t id, CommandStreamBuffer& stream)
{
    GfxDevice& device = *m_ApiDevice;
    switch (id) {
    case kGfxCmdBeginFrame:
        device.BeginFrame();
        return true;
    case kGfxCmdEndFrame:
        device.EndFrame();
        return true;
    case kGfxCmdPresentFrame: {
        const GfxCmdPresent present = Read<GfxCmdPresent>(stream);
        // Forty more bytes follow the header only when hasRecord is set; they have to be read in
        // just that case to stay in step.
        if (present.hasRecord)
            device.PresentFrameForPlayer(stream.GetReadDataPointer(40, 4));
        else
            device.PresentFrame();
        // Bit 0 asks for the frame signal. It is sent after the present call has returned, so
        // WaitForFrame holds the client until then.
        if (present.signal & 1)
            SignalFrame();
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdFinishRendering:
        device.FinishRendering();
        SignalDone();
        return true;
    case kGfxCmdInsertCPUFence:
        // Space is given back before the count goes up, so a client that sees the fence passed
        // also finds the ring's space released.
        stream.ReadReleaseData();
        // Each fence record adds one, so a fence is reached by counting; the numbers the client
        // waits for must follow the order in which it sent the records.
        m_ExecutedFences.fetch_add(1, std::memory_order_acq_rel);
        return true;
    case kGfxCmdReservedSyncCall:
        device.ReservedSyncCall(const_cast<void*>(ReadPointer(stream)));
        SignalDone();
        return true;
    case kGfxCmdResetFrameStats:
        device.ResetFrameStats();
        return true;
    case kGfxCmdBeginFrameStats: {
        GfxDeviceStats& stats = device.GetFrameStats();
        stats.timingActive = true;
        stats.frameStartTime = MonotonicSecondsSinceStart();
        // Starts the count of the reader's waiting time afresh, so that kGfxCmdEndFrameStats takes
        // off just the waits that fall within this frame.
        stream.SetReaderWaitTime(0.0);
        return true;
    }
    case kGfxCmdEndFrameStats: {
        GfxDeviceStats& stats = device.GetFrameStats();
        stats.timingActive = false;
        // Adds the time since the begin record and then takes off the time spent waiting for
        // commands. 16 ms elapsed with 6 ms of waiting adds 10 ms of work.
        stats.renderThreadTime += static_cast<float>(MonotonicSecondsSinceStart() - stats.frameStartTime);
        stats.renderThreadTime -= static_cast<float>(stream.GetReaderWaitTime());
        return true;
    }
    case kGfxCmdSaveDrawStats:
        device.SaveDrawStats();
        return true;
    case kGfxCmdRestoreDrawStats:
        device.RestoreDrawStats();
        return true;
    case kGfxCmdSynchronizeStats: {
        // The mutex is the one GetStats takes; the client reads the copy in m_Stats and not the
        // device's live numbers.
        std::lock_guard<RecursiveMutex> lock(*m_StatsMutex);
        m_Stats = device.GetFrameStats();
        return true;
    }
    case kGfxCmdQuit:
        // The signal goes out before Main has left its loop and released the context, so a client
        // woken by it still needs the join in the destructor before it touches the device.
        m_Quit.store(true, std::memory_order_release);
        SignalDone();
        return true;
    case kGfxCmdReleaseThreadOwnership:
        // The client gives the context back.
        device.AcquireThreadOwnership();
        SetGfxRenderThread();
        SignalDone();
        return true;
    case kGfxCmdAcquireThreadOwnership:
        // The client takes the context.
        device.ReleaseThreadOwnership();
        // Signalled after the release: the woken client may now acquire the context, which two
        // threads cannot hold at once.
        SignalDone();
        return true;
    case kGfxCmdIssuePluginEvent:
        device.IssuePluginEvent(ReadInt(stream));
        return true;
    case kGfxCmdSetStereoTarget:
        device.SetStereoTarget(ReadInt(stream));
        return true;
    case kGfxCmdSetTargetDisplay:
        device.SetTargetDisplay(static_cast<uint32_t>(ReadInt(stream)));
        return true;
    case kGfxCmdReadCapabilities: {
        // The capabilities are packed into a byte array and sent back through the stream itself.
        // There is no SignalDone here; the counts that WriteReply stores tell the client when each
        // part is there.
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
        SerializeGraphicsCaps(GetGraphicsCaps(), bytes);
        WriteReply(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
        return true;
    }
    default:
        return false;
    }
}

// Handles compute programs, their buffers and draws without vertex data. Bulk data is streamed
// through m_Scratch here whatever its length, so the writer must not use the choice made in
// ReadBufferData for these records.
bool GfxRenderThread::ExecuteCompute(uint32_t id, CommandStreamBuffer& stream)
{
    GfxDevice& device = *m_ApiDevice;
    switch (id) {
    case kGfxCmdSetComputeBufferData: {
        const ComputeBufferID buffer = SlotId(Read<GfxCmdIdSlot>(stream, 8));
        // The length takes eight bytes in the record but is used as 32 bits.
        const auto size = static_cast<uint32_t>(Read<uint64_t>(stream, 8));
        m_Scratch.resize(size);
        // Read in chunks, which lets the data be longer than the ring: the writer can refill the
        // space while the reader works through it.
        stream.ReadStreamingData(m_Scratch.data(), size, 4, CommandStreamBuffer::kStreamingChunkSize);
        device.SetComputeBufferData(buffer, m_Scratch.data(), size);
        return true;
    }
    case kGfxCmdGetComputeBufferData: {
        const auto block = Read<GfxCmdGetComputeDataBlock>(stream, 8);
        // The device writes straight into the client's memory, which must stay valid until
        // SignalDone ends the client's wait.
        device.GetComputeBufferData(SlotId(block.buffer), block.destination, block.size);
        stream.ReadReleaseData();
        SignalDone();
        return true;
    }
    case kGfxCmdCopyComputeBufferCount: {
        // Source and destination have the same type, so swapping them would go unnoticed by the
        // compiler. Separate statements keep them in the order written.
        const ComputeBufferID source = SlotId(Read<GfxCmdIdSlot>(stream, 8));
        const ComputeBufferID destination = SlotId(Read<GfxCmdIdSlot>(stream, 8));
        device.CopyComputeBufferCount(source, destination, Read<uint32_t>(stream));
        return true;
    }
    case kGfxCmdSetRandomWriteTargetTexture: {
        const int32_t index = ReadInt(stream);
        device.SetRandomWriteTargetTexture(index, SlotId(Read<GfxCmdIdSlot>(stream, 8)));
        return true;
    }
    case kGfxCmdSetRandomWriteTargetBuffer: {
        const int32_t index = ReadInt(stream);
        device.SetRandomWriteTargetBuffer(index, SlotId(Read<GfxCmdIdSlot>(stream, 8)));
        return true;
    }
    case kGfxCmdClearRandomWriteTargets:
        device.ClearRandomWriteTargets();
        return true;
    case kGfxCmdCreateComputeProgram: {
        auto* record = ReadPointerAs<ClientComputeHandle>(stream);
        const auto size = static_cast<uint32_t>(Read<uint64_t>(stream, 8));
        m_Scratch.resize(size);
        stream.ReadStreamingData(m_Scratch.data(), size, 4, CommandStreamBuffer::kStreamingChunkSize);
        // The device gets a pointer into m_Scratch, which the next record with bulk data reuses.
        record->apiHandle = device.CreateComputeProgram(m_Scratch.data(), size);
        return true;
    }
    case kGfxCmdDestroyComputeProgram: {
        auto* record = ReadPointerAs<ClientComputeHandle>(stream);
        device.DestroyComputeProgram(record->apiHandle);
        // Freed here, after the device's program, because commands queued earlier could still
        // refer to the record.
        delete record;
        return true;
    }
    case kGfxCmdCreateComputeConstantBuffers:
        CreateConstantBuffers(stream);
        return true;
    case kGfxCmdDestroyComputeConstantBuffers:
        DestroyConstantBuffers(stream);
        return true;
    case kGfxCmdUpdateComputeConstantBuffers:
        UpdateConstantBuffers(stream);
        return true;
    case kGfxCmdUpdateComputeResources:
        UpdateComputeResources(stream);
        return true;
    case kGfxCmdCreateComputeBuffer: {
        const ComputeBufferID buffer = SlotId(Read<GfxCmdIdSlot>(stream, 8));
        const uint64_t count = Read<uint64_t>(stream, 8);
        const uint64_t stride = Read<uint64_t>(stream, 8);
        device.CreateComputeBuffer(buffer, count, stride, Read<uint32_t>(stream));
        return true;
    }
    case kGfxCmdDestroyComputeBuffer:
        device.DestroyComputeBuffer(SlotId(Read<GfxCmdIdSlot>(stream, 8)));
        return true;
    case kGfxCmdDispatchComputeProgram: {
        auto* record = ReadPointerAs<ClientComputeHandle>(stream);
        const uint32_t* threads = &Read<uint32_t[3]>(stream)[0];
        // The thread counts are read before this test, so a null record skips the dispatch without
        // losing the place in the stream.
        if (record)
            device.DispatchComputeProgram(record->apiHandle, threads[0], threads[1], threads[2]);
        return true;
    }
    case kGfxCmdDrawNullGeometry: {
        const int32_t* v = &Read<int32_t[3]>(stream)[0];
        device.DrawNullGeometry(static_cast<GfxPrimitiveType>(v[0]), v[1], v[2]);
        return true;
    }
    case kGfxCmdDrawNullGeometryIndirect: {
        const int32_t topology = ReadInt(stream);
        const ComputeBufferID buffer = SlotId(Read<GfxCmdIdSlot>(stream, 8));
        device.DrawNullGeometryIndirect(static_cast<GfxPrimitiveType>(topology), buffer, Read<uint32_t>(stream));
        return true;
    }
    default:
        return false;
    }
}

namespace {
// The handle pointers of a constant-buffer record, count of them; the client
// never writes more than kMaxComputeConstantBuffers.
int ReadConstantBufferHandles(CommandStreamBuffer& stream, ClientComputeHandle* (&records)[kMaxComputeConstantBuffers])
{
    const int32_t count = ReadInt(stream);
    int kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Read before the limit is tested: pointers over the limit are dropped but must still be
        // consumed, or the next id would be read from the middle of this record. A zero or
        // negative count reads none and returns 0.
        auto* record = ReadPointerAs<ClientComputeHandle>(stream);
        if (kept < kMaxComputeConstantBuffers)
            records[kept++] = record;
    }
    if (count > kMaxComputeConstantBuffers)
        ErrorString("GfxDevice: more compute constant buffers in one record than the device takes; the rest skipped");
    return kept;
}
}  // namespace

// Creates the whole set with one device call. The arrays run in parallel, so entry i of the sizes,
// the new handles and the client's records belong to the same buffer.
void GfxRenderThread::CreateConstantBuffers(CommandStreamBuffer& stream)
{
    ClientComputeHandle* records[kMaxComputeConstantBuffers];
    const int count = ReadConstantBufferHandles(stream, records);
    uint32_t sizes[kMaxComputeConstantBuffers];
    ConstantBufferHandle api[kMaxComputeConstantBuffers];
    for (int i = 0; i < count; ++i)
        sizes[i] = records[i] ? records[i]->size : 0;
    if (count > 0)
        m_ApiDevice->CreateComputeConstantBuffers(count, sizes, api);
    for (int i = 0; i < count; ++i)
        if (records[i])
            records[i]->apiBuffer = api[i];
    stream.ReadReleaseData();
}

// The device's handles are copied out first, since the client's records are freed before the one
// device call that destroys the buffers.
void GfxRenderThread::DestroyConstantBuffers(CommandStreamBuffer& stream)
{
    ClientComputeHandle* records[kMaxComputeConstantBuffers];
    const int count = ReadConstantBufferHandles(stream, records);
    ConstantBufferHandle api[kMaxComputeConstantBuffers];
    for (int i = 0; i < count; ++i) {
        if (records[i])
            api[i] = records[i]->apiBuffer;
        delete records[i];
    }
    if (count > 0)
        m_ApiDevice->DestroyComputeConstantBuffers(count, api);
    stream.ReadReleaseData();
}

// The record holds a count, a dirty mask, a handle with three words per buffer, and then one block
// of data shared by the buffers. Each buffer finds its part of that block through its size and
// offset.
void GfxRenderThread::UpdateConstantBuffers(CommandStreamBuffer& stream)
{
    const int32_t count = ReadInt(stream);
    const auto dirty = Read<uint32_t>(stream);
    ConstantBufferHandle api[kMaxComputeConstantBuffers];
    uint32_t sizes[kMaxComputeConstantBuffers];
    uint32_t offsets[kMaxComputeConstantBuffers];
    int bindPoints[kMaxComputeConstantBuffers];
    int kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto* record = ReadPointerAs<ClientComputeHandle>(stream);
        const uint32_t* fields = &Read<uint32_t[3]>(stream)[0];
        // The handle and its words have been read by now, so going on to the next entry drops this
        // one and leaves the stream in step.
        if (kept == kMaxComputeConstantBuffers)
            continue;
        api[kept] = record ? record->apiBuffer : ConstantBufferHandle();
        sizes[kept] = fields[0];
        offsets[kept] = fields[1];
        bindPoints[kept] = static_cast<int>(fields[2]);
        ++kept;
    }
    const auto dataSize = static_cast<uint32_t>(Read<uint64_t>(stream, 8));
    m_Scratch.resize(dataSize);
    // The data is read even if no buffer was kept, because it is part of the record either way.
    stream.ReadStreamingData(m_Scratch.data(), dataSize, 4, CommandStreamBuffer::kStreamingChunkSize);
    if (count > kMaxComputeConstantBuffers)
        ErrorString("GfxDevice: more compute constant buffers in one record than the device takes; the rest skipped");
    if (kept > 0)
        m_ApiDevice->UpdateComputeConstantBuffers(kept, api, dirty, dataSize, m_Scratch.data(), sizes, offsets,
                                                  bindPoints);
    stream.ReadReleaseData();
}

// Reads four lists, each with its own count in front: textures, samplers, inputs and outputs.
// Vectors are used because these counts come from the stream and have no fixed limit here.
void GfxRenderThread::UpdateComputeResources(CommandStreamBuffer& stream)
{
    // Element by element, in the writer's order, into arrays per kind.
    std::vector<TextureID> textures, outTextures;
    std::vector<ComputeBufferID> inBuffers, outBuffers;
    std::vector<int> textureBindPoints, inBindPoints;
    std::vector<uint32_t> samplers, outBindPoints;
    // A negative count is taken as zero, both for the loop and for the number the device is given.
    const int32_t textureCount = std::max(ReadInt(stream), 0);
    for (int32_t i = 0; i < textureCount; ++i) {
        textures.push_back(SlotId(Read<GfxCmdIdSlot>(stream, 8)));
        textureBindPoints.push_back(ReadInt(stream));
    }
    const int32_t samplerCount = std::max(ReadInt(stream), 0);
    for (int32_t i = 0; i < samplerCount; ++i)
        samplers.push_back(Read<uint32_t>(stream));
    const int32_t inCount = std::max(ReadInt(stream), 0);
    for (int32_t i = 0; i < inCount; ++i) {
        inBuffers.push_back(SlotId(Read<GfxCmdIdSlot>(stream, 8)));
        inBindPoints.push_back(ReadInt(stream));
    }
    const int32_t outCount = std::max(ReadInt(stream), 0);
    // An output carries a buffer id and a texture id as well as its bind point, so the three
    // arrays grow together and share an index.
    for (int32_t i = 0; i < outCount; ++i) {
        outBuffers.push_back(SlotId(Read<GfxCmdIdSlot>(stream, 8)));
        outTextures.push_back(SlotId(Read<GfxCmdIdSlot>(stream, 8)));
        outBindPoints.push_back(Read<uint32_t>(stream));
    }
    m_ApiDevice->UpdateComputeResources(textureCount, textures.data(), textureBindPoints.data(), samplerCount,
                                        samplers.data(), inCount, inBuffers.data(), inBindPoints.data(), outCount,
                                        outBuffers.data(), outTextures.data(), outBindPoints.data());
    stream.ReadReleaseData();
}

// Handles vertex and index buffers, dynamic chunks and display list calls. The client knows a
// buffer by its cell, which is filled and freed on this side; a command whose cell has no buffer
// still reads its data and then does nothing.
bool GfxRenderThread::ExecuteBuffers(uint32_t id, CommandStreamBuffer& stream)
{
    switch (id) {
    case kGfxCmdCreateVBO:
        ReadPointerAs<VBOHandleCell>(stream)->buffer.store(m_ApiDevice->CreateVBO(), std::memory_order_relaxed);
        return true;
    case kGfxCmdDeleteVBO: {
        auto* cell = ReadPointerAs<VBOHandleCell>(stream);
        if (VBO* vbo = cell->buffer.load(std::memory_order_relaxed))
            m_ApiDevice->DeleteVBO(vbo);
        // The cell goes with the buffer. Commands sent before this one have already looked it up,
        // and later ones must not name it.
        delete cell;
        return true;
    }
    case kGfxCmdUpdateVertexData: {
        VBO* vbo = ReadBuffer(stream);
        VertexBufferData data;
        std::memcpy(static_cast<void*>(&data), stream.GetReadDataPointer(sizeof(VertexBufferData), 8),
                    sizeof(VertexBufferData));
        // The pointer inside the copied description is the client's and is not followed: non-null
        // only says that bytes come next. It is replaced with the place where those bytes were
        // read.
        if (data.data != nullptr)
            data.data = ReadBufferData(stream, static_cast<uint32_t>(data.dataSize));
        if (vbo)
            vbo->UpdateVertexData(data);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdUpdateIndexData: {
        VBO* vbo = ReadBuffer(stream);
        const auto count = Read<uint32_t>(stream);
        const auto third = Read<uint32_t>(stream);
        // Indices are two bytes each, and the read rounds up to whole words: 3 indices are 6 bytes
        // and take 8. With a count of zero the buffer is given null and not a pointer to no data.
        const auto* indices = reinterpret_cast<const uint16_t*>(ReadBufferData(stream, count * 2));
        if (vbo)
            vbo->UpdateIndexData(IndexBufferData{count > 0 ? indices : nullptr, count, third});
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdDrawVBO: {
        const auto& block = Read<GfxCmdDrawVBOBlock>(stream, 8);
        ChannelAssigns channels;
        std::memcpy(&channels, block.channels, sizeof(channels));
        if (VBO* vbo = ApiVBO(block.cell))
            vbo->DrawVBO(channels, block.firstIndexByte, block.indexCount,
                         static_cast<GfxPrimitiveType>(block.topology), block.firstVertex, block.vertexCount);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdDrawCustomIndexed: {
        const auto block = Read<GfxCmdDrawVBOBlock>(stream, 8);
        // This command reuses the block of kGfxCmdDrawVBO with other meanings: firstIndexByte
        // holds the number of indices, indexCount the primitive type, and topology the argument
        // that follows it.
        const uint32_t count = block.firstIndexByte;
        m_Scratch.resize(static_cast<size_t>(count) * 2);
        // The indices are streamed before the cell is tested, so a missing buffer does not leave
        // them behind in the stream.
        stream.ReadStreamingData(m_Scratch.data(), count * 2, 4, CommandStreamBuffer::kStreamingChunkSize);
        ChannelAssigns channels;
        std::memcpy(&channels, block.channels, sizeof(channels));
        if (VBO* vbo = ApiVBO(block.cell))
            vbo->DrawCustomIndexed(channels, m_Scratch.data(), count, static_cast<GfxPrimitiveType>(block.indexCount),
                                   block.topology, block.firstVertex, block.vertexCount);
        return true;
    }
    case kGfxCmdRecreateVBO:
        if (VBO* vbo = ReadBuffer(stream))
            vbo->Recreate();
        return true;
    case kGfxCmdUnmapVertexStream: {
        const auto block = Read<GfxCmdStreamBlock>(stream, 8);
        // The header has been copied, so its space can go back before the possibly large data
        // behind it is streamed in UnmapStream.
        stream.ReadReleaseData();
        UnmapStream(stream, ApiVBO(block.cell), block.stream, block.value);
        return true;
    }
    case kGfxCmdSetVertexStreamMode: {
        const auto& block = Read<GfxCmdStreamBlock>(stream, 8);
        if (VBO* vbo = ApiVBO(block.cell))
            vbo->SetVertexStreamMode(block.stream, static_cast<int>(block.value));
        return true;
    }
    case kGfxCmdSetIndicesDynamic: {
        // Shares the block of the stream commands, but here the stream field carries the on/off
        // flag.
        const auto& block = Read<GfxCmdStreamBlock>(stream, 8);
        if (VBO* vbo = ApiVBO(block.cell))
            vbo->SetIndicesDynamic(block.stream != 0);
        return true;
    }
    case kGfxCmdUseAsStreamOutput:
        if (VBO* vbo = ReadBuffer(stream))
            vbo->UseAsStreamOutput();
        return true;
    case kGfxCmdReleaseDynamicChunk: {
        const auto block = Read<GfxCmdDynamicChunkBlock>(stream);
        DynamicVBO& dynamic = m_ApiDevice->GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        // GetChunk lends memory for the chunk, and the data is streamed straight into it without a
        // stop in m_Scratch. 100 vertices with a stride of 24 are 2400 bytes, and 150 indices are
        // 300. Index memory is asked for only if there are indices.
        const bool lent = dynamic.GetChunk(block.channelMask, block.vertices, block.indices,
                                           static_cast<int>(block.renderMode), &vertices,
                                           block.indices > 0 ? &indices : nullptr);
        // A refused chunk's bytes are read and dropped.
        stream.ReadStreamingData(lent ? vertices : nullptr, block.vertices * block.stride, 4,
                                 CommandStreamBuffer::kStreamingChunkSize);
        if (block.indices > 0)
            stream.ReadStreamingData(lent ? indices : nullptr, block.indices * 2, 4,
                                     CommandStreamBuffer::kStreamingChunkSize);
        // Only a chunk that was lent is handed back; a refused one has nothing to release.
        if (lent)
            dynamic.ReleaseChunk(block.vertices, block.indices);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdDrawDynamicChunk: {
        ChannelAssigns channels;
        // The record names channels and no vertices; those are already in the dynamic buffer, put
        // there by an earlier chunk record.
        std::memcpy(&channels, stream.GetReadDataPointer(sizeof(ChannelAssigns), 4), sizeof(channels));
        m_ApiDevice->GetDynamicVBO().DrawChunk(channels);
        stream.ReadReleaseData();
        return true;
    }
    case kGfxCmdCallDisplayList: {
        auto* list = ReadPointerAs<ThreadedDisplayList>(stream);
        // The patch values lie in the calling stream, behind the list's pointer, so they must be
        // read before EnterDisplayList makes the list the current stream.
        list->ReadPatchValues(stream);
        // A call from the ring brings its reference along; a call recorded
        // in a list belongs to that list and is played many times.
        if (m_Depth.load(std::memory_order_relaxed) > 0)
            list->Retain();
        // The following records come from the list, and the calling stream goes on after the
        // list's end record. If the list is refused, the current stream stays as it is and
        // playback goes on behind the call.
        EnterDisplayList(*list);
        return true;
    }
    case kGfxCmdEndDisplayList:
        // At depth zero there is no slot to leave, and LeaveDisplayList would index below the
        // start of its array.
        if (m_Depth.load(std::memory_order_relaxed) == 0)
            ErrorString("GfxDevice: display list end outside a display list");
        else
            LeaveDisplayList();
        return true;
    default:
        return false;
    }
}

// Copies the client's stream data into the real buffer. Each way out reads exactly byteCount
// bytes, dropping them when the destination is null, because the next record starts behind them.
void GfxRenderThread::UnmapStream(CommandStreamBuffer& stream, VBO* vbo, uint32_t index, uint32_t byteCount)
{
    VertexStreamData mapped;
    if (vbo == nullptr || !m_ApiDevice->IsValidState()) {
        stream.ReadStreamingData(nullptr, byteCount, 4, CommandStreamBuffer::kStreamingChunkSize);
        return;
    }
    // A stream that could not be mapped is not unmapped either, which is why this branch returns
    // early.
    if (!vbo->MapVertexStream(mapped, index)) {
        ErrorString("Failed to map vertex stream!");
        stream.ReadStreamingData(nullptr, byteCount, 4, CommandStreamBuffer::kStreamingChunkSize);
        return;
    }
    // The bytes never pass the end of the mapped stream.
    if (byteCount > static_cast<uint64_t>(mapped.stride) * mapped.vertexCount) {
        // With a stride of 32 and 100 vertices the limit is 3200 bytes: 3200 is copied, 3204 is
        // dropped whole. The product is formed in 64 bits so that it cannot wrap to a small limit.
        ErrorString("GfxDevice: vertex stream data larger than the buffer's stream; skipped");
        stream.ReadStreamingData(nullptr, byteCount, 4, CommandStreamBuffer::kStreamingChunkSize);
    } else {
        stream.ReadStreamingData(mapped.buffer, byteCount, 4, CommandStreamBuffer::kStreamingChunkSize);
    }
    // Reached whether the data was copied or dropped, since the stream was mapped in both cases.
    vbo->UnmapVertexStream(index);
}

// ---- Display lists ----

bool GfxRenderThread::EnterDisplayList(ThreadedDisplayList& list)
{
    // Takes over one reference to the list from the caller and keeps it until LeaveDisplayList.
    // The current depth is also the index of the free slot: with a maximum of 2, lists enter at
    // depths 0 and 1, and a third is refused.
    const int32_t depth = m_Depth.load(std::memory_order_relaxed);
    if (depth >= m_MaxDepth) {
        char message[96];
        std::snprintf(message, sizeof(message), "GfxDevice: display lists nest deeper than %d; the list is skipped",
                      static_cast<int>(m_MaxDepth));
        ErrorString(message);
        // The reference was handed over, so it has to be dropped on refusal too; callers do not
        // release it themselves.
        list.Release();
        return false;
    }
    m_ListsInPlay[depth] = &list;
    m_PlaybackStreams[depth].CreateReadOnly(list.GetData(), list.GetSize());
    // From here on ExecuteCommand is given the list's bytes. The outer stream keeps its read
    // position for when the list ends.
    m_CurrentStream.store(&m_PlaybackStreams[depth], std::memory_order_relaxed);
    m_Depth.store(depth + 1, std::memory_order_relaxed);
    return true;
}

// Undoes one EnterDisplayList and needs a depth of at least 1. From depth 2 it releases the list
// in slot 1 and returns to the stream in slot 0; from depth 1 it returns to the main stream.
void GfxRenderThread::LeaveDisplayList()
{
    const int32_t depth = m_Depth.load(std::memory_order_relaxed) - 1;
    m_Depth.store(depth, std::memory_order_relaxed);
    if (ThreadedDisplayList* list = std::exchange(m_ListsInPlay[depth], nullptr))
        list->Release();
    m_CurrentStream.store(depth > 0 ? &m_PlaybackStreams[depth - 1] : m_MainStream, std::memory_order_relaxed);
}

// Plays a list to its end on the calling thread, without going through the ring. It uses the same
// depth, slots and current stream as Main, and these are not locked, so the worker must not be
// executing records for this object meanwhile.
void GfxRenderThread::PlayDisplayList(ThreadedDisplayList& list)
{
    const int32_t outer = m_Depth.load(std::memory_order_relaxed);
    // EnterDisplayList uses up one reference, on success and on refusal alike. This extra one
    // leaves the caller's own untouched.
    list.Retain();
    if (!EnterDisplayList(list))
        return;
    // The calling thread executes for this device meanwhile.
    GfxDevice* previous = SetThreadRealGfxDevice(m_ApiDevice);
    // Runs until the depth is back where it began, which includes lists called from within this
    // one. After a failure the loop ends early, and the destructor releases the lists still in
    // play.
    while (m_Depth.load(std::memory_order_relaxed) > outer && !HasFailed())
        ExecuteCommand(*m_CurrentStream.load(std::memory_order_relaxed));
    // Restores the calling thread's earlier device, which need not be this one.
    SetThreadRealGfxDevice(previous);
}
