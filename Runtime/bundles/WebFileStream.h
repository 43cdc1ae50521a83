#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "Runtime/bundles/FileStream.h"
#include "Runtime/bundles/WebFile.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/threads/RecursiveMutex.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/threads/WakeableSleep.h"

// A web-file download turned into a readable body while it still runs. The
// request creates it once its bytes hold a whole container header, then
// feeds it every new byte on the main thread. The stream queues them in
// chunks of kChunkSize bytes; its own worker parses the header, writes the
// body into a body stream of the right kind and, at the end, checks the
// length and the CRC. Once a frame IntegrateWebFileStreams makes the levels
// whose bytes are all there available; the stream is complete when enough
// levels are in.
//
// At most kMaxChunksInFlight chunks are taken at a time: Feed waits (in
// 0.05 s steps) while the worker is that far behind, unless the stream has
// failed. Both sides look again at once when the other has something for
// them: a full chunk or the last bytes for the worker, a chunk returned for
// Feed; the 0.05 s pauses only bound the waits. Reference counted: the request holds one reference, and every
// asset bundle built from the stream another; the last Release destroys it.
class WebFileStream {
public:
    static constexpr size_t kChunkSize = 131072;
    static constexpr int kMaxChunksInFlight = 9;

    // cacheURL null or empty: the body is kept in memory only. The worker
    // starts at once; the reference count is 0.
    WebFileStream(const char* cacheURL, int cacheVersion, uint32_t expectedCRC);
    WebFileStream(const WebFileStream&) = delete;
    WebFileStream& operator=(const WebFileStream&) = delete;

    void AddReference();
    // Destroys the stream when this was the last reference.
    void Release();

    // Main thread: queues the bytes; `allReceived` says the request has
    // delivered its last byte.
    void Feed(const uint8_t* bytes, size_t length, bool allReceived);
    // Failed; or complete, once the worker finished when a CRC is expected.
    bool IsDone() const;
    bool HasError() const { return m_Error.load(std::memory_order_acquire); }
    // The failure's text; empty while there is none.
    std::string GetErrorText() const;
    bool IsComplete() const { return m_Complete.load(std::memory_order_acquire); }
    int GetLevelsIntegrated() const { return m_LevelsIntegrated; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    // Where, and as which version, the download cache would keep the body.
    const std::string& GetCacheURL() const { return m_CacheURL; }
    int GetCacheVersion() const { return m_CacheVersion; }
    // The header, once the worker parsed it (IsHeaderParsed).
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    const WebFileHeader& GetHeader() const { return m_Header; }
    // Whether the body goes into the download cache: a cache URL was given
    // and the body is (or, before it exists, will be) a disk-cache stream.
    bool IsCaching() const;
    // The body, once the worker made it; read its directory under its lock.
    FileStream* GetBodyStream() const { return m_Body.get(); }
    Thread& GetWorker() { return m_Worker; }
    // The asset bundle made from the stream (main thread); 0 before one was.
    InstanceID GetAssetBundleID() const { return m_AssetBundleID; }
    void SetAssetBundleID(InstanceID id) { m_AssetBundleID = id; }

    // Main thread: makes the levels whose bytes are all there available.
    void Integrate();
    // After the last byte was fed: waits for the worker, then integrates.
    void WaitAndIntegrate();

    // The chunks taken and not yet returned.
    int GetChunksInFlight() const { return m_ChunksInFlight.load(); }
    // Free chunk buffers the process keeps for the next chunks (at most 4).
    static size_t PooledChunkBuffers();

private:
    friend void AbortAllWebFileStreams();
    using Chunk = std::pair<size_t, uint8_t*>;

    ~WebFileStream();
    static void* ThreadMain(void* stream);
    void Work();
    bool ProcessChunk(const uint8_t* bytes, size_t length);
    // inMemory: a memory body even when the download would be cached.
    bool CreateFileStream(bool inMemory);
    bool CheckLength();
    void Finish();
    uint8_t* AcquireChunkBuffer();
    void ReleaseChunkBuffer(uint8_t* buffer);
    void Fail(std::string text);
    void LeaveList();

    std::atomic<int> m_ChunksInFlight{0};
    std::string m_CacheURL;
    int m_CacheVersion;
    int m_LevelsIntegrated = 0;
    int m_ReferenceCount = 0;
    uint32_t m_ExpectedCRC;
    std::atomic<bool> m_Complete{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_Abort{false};
    std::atomic<bool> m_AllReceived{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Error{false};
    std::string m_ErrorText;
    mutable RecursiveMutex m_ErrorLock;
    WebFileHeader m_Header;
    Thread m_Worker;
    std::unique_ptr<FileStream> m_Body;
    std::list<Chunk> m_Queue;
    RecursiveMutex m_QueueLock;
    WakeableSleep m_WorkerPause;
    WakeableSleep m_FeedPause;
    bool m_Listed = false;
    InstanceID m_AssetBundleID = 0;
};

// Once a frame, before the preload integration: integrates every listed stream.
void IntegrateWebFileStreams();
// At shutdown: aborts every listed stream and waits for its worker.
void AbortAllWebFileStreams();
