#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/devices/GfxDeviceStats.h"
#include "Runtime/devices/threaded/CommandStreamBuffer.h"

class GfxDevice;
class GfxThreadableDevice;
class RecursiveMutex;
class Semaphore;
class SkinningJobs;
class Thread;
class ThreadedDisplayList;
class VBO;

// The executing half of the threaded client device. It creates and owns the
// API device; with a worker thread ("OrvaneGfxDeviceWorker") it reads the
// client's ring in order and calls the API device for every record, answers
// the records the client waits for, runs the CPU skinning passes and keeps a
// copy of the device statistics for the client. Without a worker it only
// holds the API device and plays display lists on the caller's thread.
//
// A record carries no length, so an id the reader does not know leaves it
// unable to find the next record: it reports the id once and stops reading,
// as after the quit record. The client's waits then return at once, and
// what it goes on writing is dropped instead of waiting for room.
class GfxRenderThread {
public:
    // maxDepth: how deeply display lists may call each other.
    GfxRenderThread(int maxDepth, CommandStreamBuffer* mainStream);
    // Joins the worker (the client sent the quit record before), then
    // destroys the API device on the calling thread.
    ~GfxRenderThread();
    GfxRenderThread(const GfxRenderThread&) = delete;
    GfxRenderThread& operator=(const GfxRenderThread&) = delete;

    // Creates the API device of a renderer type; null, and nothing else
    // done, when none can be made. With startThread the context moves to a
    // new worker thread that starts reading the main stream.
    GfxDevice* Start(int rendererType, bool startThread, bool apiFlag);
    // The same with an API device made elsewhere (owned from then on).
    GfxDevice* Start(GfxDevice* device, bool startThread);
    GfxDevice* GetApiDevice() const { return m_ApiDevice; }
    // The API device's default render-texture format while the back buffer
    // is the target, asked once at start while the context was current on
    // the starting thread (ES 2.0 only; 0 otherwise).
    int32_t GetBackBufferRTFormat() const { return m_BackBufferRTFormat; }
    bool HasWorker() const { return m_Thread != nullptr; }

    // Executes one record of the stream.
    void ExecuteCommand(CommandStreamBuffer& stream);
    // Bulk bytes after a record: streamed into the scratch array when longer
    // than half the stream outside a display list, else read in place.
    const uint8_t* ReadBufferData(CommandStreamBuffer& stream, uint32_t length);
    // Answers the reply area the client reserved after its request.
    void WriteReply(CommandStreamBuffer& stream, const void* source, uint32_t length);

    // The completion semaphore, posted after every record the client waits
    // for. A wait after the reader stopped on a fault returns false at once.
    void SignalDone();
    bool WaitForSignal();
    // The frame semaphore, posted after a present that asks for it.
    void SignalFrame();
    bool WaitForFrame();
    // Polls until the worker executed the fence record of that number; false
    // when the reader stopped on a fault first.
    bool WaitForCPUFence(uint32_t fence);
    uint32_t GetExecutedFenceCount() const { return m_ExecutedFences.load(std::memory_order_acquire); }
    // The counters and times the render thread measures, from the copy the
    // last synchronize record made; the screen description stays.
    void GetStats(GfxDeviceStats& out);

    // Plays a list on the calling thread (no worker, or the client holds
    // the context): takes a reference and executes it to its end.
    void PlayDisplayList(ThreadedDisplayList& list);

    // The reader ended: quit received, or a record it could not read.
    bool HasQuit() const { return m_Quit.load(std::memory_order_acquire); }
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    int GetDisplayListDepth() const { return m_Depth.load(std::memory_order_relaxed); }

private:
    static void* Main(void* self);
    void Stop(uint32_t id);
    // Puts a list in play at the next depth (false, and the list released,
    // when that is deeper than the maximum), and takes it out at its end.
    bool EnterDisplayList(ThreadedDisplayList& list);
    void LeaveDisplayList();
    void UnmapStream(CommandStreamBuffer& stream, VBO* vbo, uint32_t index, uint32_t byteCount);
    // Record groups, each reading its blocks in the writer's order.
    bool ExecuteState(uint32_t id, CommandStreamBuffer& stream);
    bool ExecuteTextures(uint32_t id, CommandStreamBuffer& stream);
    bool ExecuteGeometry(uint32_t id, CommandStreamBuffer& stream);
    bool ExecuteTargets(uint32_t id, CommandStreamBuffer& stream);
    bool ExecuteFrame(uint32_t id, CommandStreamBuffer& stream);
    bool ExecuteCompute(uint32_t id, CommandStreamBuffer& stream);
    bool ExecuteBuffers(uint32_t id, CommandStreamBuffer& stream);
    void CreateConstantBuffers(CommandStreamBuffer& stream);
    void DestroyConstantBuffers(CommandStreamBuffer& stream);
    void UpdateConstantBuffers(CommandStreamBuffer& stream);
    void UpdateComputeResources(CommandStreamBuffer& stream);

    // Changed by whichever thread executes (the worker, or a direct play
    // while the worker waits for the context to come back).
    std::atomic<int32_t> m_Depth{0};
    int32_t m_MaxDepth;
    std::unique_ptr<Thread> m_Thread;
    std::atomic<CommandStreamBuffer*> m_CurrentStream;
    CommandStreamBuffer* m_MainStream;
    std::unique_ptr<CommandStreamBuffer[]> m_PlaybackStreams;
    std::unique_ptr<ThreadedDisplayList*[]> m_ListsInPlay;
    LabeledArray<uint8_t> m_Scratch{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
    std::unique_ptr<SkinningJobs> m_Skinning;
    std::unique_ptr<Semaphore> m_FrameSemaphore;
    std::unique_ptr<Semaphore> m_DoneSemaphore;
    std::atomic<uint32_t> m_ExecutedFences{0};
    std::unique_ptr<RecursiveMutex> m_StatsMutex;
    GfxDeviceStats m_Stats;
    GfxDevice* m_ApiDevice = nullptr;  // owned
    GfxThreadableDevice* m_Threadable = nullptr;  // the same device, when it is threadable
    int32_t m_BackBufferRTFormat = 0;
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_Failed{false};
};

// The id of the last record whose execution finished (for messages).
uint32_t GfxRenderThreadLastCommand();
