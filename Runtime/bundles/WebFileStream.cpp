/*
 * Moves downloaded bytes from the main thread to a worker, which turns them into a body stream
 * that the main thread then opens level by level. Feed packs bytes into pooled buffers and queues
 * them; Work takes them off, and ProcessChunk parses the header, creates the body and writes to
 * it. After the last chunk the worker checks the length and finishes the body, while Integrate
 * compares the processed size with the level ends. The queue has its own lock; the list's lock
 * covers replacing the body, so code that holds it must not join a worker. Atomic flags carry the
 * end of input, failure and completion between the threads.
 */
#include "Runtime/bundles/WebFileStream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "Runtime/bundles/CompressedFileStreamDiskCache.h"
#include "Runtime/bundles/CompressedFileStreamMemory.h"
#include "Runtime/bundles/UncompressedFileStream.h"
#include "Runtime/bundles/UncompressedFileStreamDiskCache.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

constexpr double kPauseSeconds = 0.05;
constexpr size_t kPooledBuffers = 4;
constexpr const char* kCannotParseHeader = "Invalid Orvane Web File (Can't parse header).";

// Every stream from its construction until its levels are all in (or it is
// destroyed). The mutex also guards the reference counts and the making and
// destroying of body streams.
struct StreamList {
    RecursiveMutex mutex;
    std::vector<WebFileStream*> streams;
};

// Both outlive the static objects: the runtime's clean-up at exit still
// uses them.
StreamList& Streams()
{
    static StreamList* list = new StreamList;
    return *list;
}

// Free chunk buffers kept for the next chunks of any stream.
struct ChunkPool {
    std::mutex mutex;
    std::vector<uint8_t*> buffers;
};

ChunkPool& Pool()
{
    static ChunkPool* pool = new ChunkPool;
    return *pool;
}

void FreePooledChunks()
{
    // The lock is held throughout, and the list is emptied after the deletes, so a second call
    // finds nothing to free.
    ChunkPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.mutex);
    for (uint8_t* buffer : pool.buffers)
        delete[] buffer;
    pool.buffers.clear();
}

void ShutDownWebFileStreams()
{
    // Workers are joined first, because a running one could still return buffers to the pool after
    // it was emptied.
    AbortAllWebFileStreams();
    FreePooledChunks();
}

// Initialising this constant registers the shutdown function before main code needs it; the comma
// expression only supplies a value to store.
[[maybe_unused]] const bool s_WebFileStreamCleanup =
    (AddRuntimeInitCleanupCallbacks(nullptr, &ShutDownWebFileStreams, 0), true);

}  // namespace

WebFileStream::WebFileStream(const char* cacheURL, int cacheVersion, uint32_t expectedCRC)
    : m_CacheURL(cacheURL != nullptr ? cacheURL : ""), m_CacheVersion(cacheVersion), m_ExpectedCRC(expectedCRC)
{
    {
        std::lock_guard<RecursiveMutex> guard(Streams().mutex);
        Streams().streams.push_back(this);
        m_Listed = true;
    }
    m_Worker.SetName("WebFileStream");
    m_Worker.Start(&WebFileStream::ThreadMain, this);
}

WebFileStream::~WebFileStream()
{
    m_Abort.store(true, std::memory_order_release);
    m_WorkerPause.Wake();
    // The worker uses the body, the queue and the header, so it must have ended before any of them
    // goes away.
    m_Worker.Join(true);
    {
        std::lock_guard<RecursiveMutex> guard(Streams().mutex);
        m_Body.reset();
    }
    // Chunks the worker never took still count as in flight and own their buffers, so they are
    // handed back one by one.
    for (const Chunk& chunk : m_Queue)
        ReleaseChunkBuffer(chunk.second);
    m_Queue.clear();
    LeaveList();
}

void WebFileStream::AddReference()
{
    std::lock_guard<RecursiveMutex> guard(Streams().mutex);
    ++m_ReferenceCount;
}

void WebFileStream::Release()
{
    bool last = false;
    {
        std::lock_guard<RecursiveMutex> guard(Streams().mutex);
        // The count starts at 0, so a Release on a stream that nobody referenced destroys it too.
        last = m_ReferenceCount <= 1;
        --m_ReferenceCount;
    }
    // Destroyed outside the lock: the worker may need it to end.
    if (last)
        delete this;
}

// ---- Main thread: feeding ----

void WebFileStream::Feed(const uint8_t* bytes, size_t length, bool allReceived)
{
    while (length > 0) {
        uint8_t* buffer = nullptr;
        size_t fill = 0;
        {
            std::lock_guard<RecursiveMutex> guard(m_QueueLock);
            // A partly filled last chunk is taken back and topped up, so only the last chunk in
            // the queue can be short. Feeding 200000 bytes queues 131072 and 68928; feeding 100000
            // more adds 62144 to the second and starts a third with 37856. While it is off the
            // queue the worker cannot see it, so the copy below needs no lock.
            if (!m_Queue.empty() && m_Queue.back().first < kChunkSize) {
                fill = m_Queue.back().first;
                buffer = m_Queue.back().second;
                m_Queue.pop_back();
            }
        }
        // No buffer comes back only when the stream has failed; the remaining bytes are dropped,
        // but the end of input is still announced below.
        if (buffer == nullptr && (buffer = AcquireChunkBuffer()) == nullptr)
            break;
        const size_t count = std::min(kChunkSize - fill, length);
        std::memcpy(buffer + fill, bytes, count);
        bytes += count;
        length -= count;
        {
            std::lock_guard<RecursiveMutex> guard(m_QueueLock);
            m_Queue.emplace_back(fill + count, buffer);
        }
        if (fill + count == kChunkSize)
            m_WorkerPause.Wake();
    }
    if (allReceived) {
        // Set only after the last chunk is queued; the worker relies on this order to recognise
        // the end.
        m_AllReceived.store(true, std::memory_order_release);
        m_WorkerPause.Wake();
    }
}

uint8_t* WebFileStream::AcquireChunkBuffer()
{
    // Taken only while fewer than the most are out, so the count never
    // passes it.
    int inFlight = m_ChunksInFlight.load();
    for (;;) {
        if (inFlight < kMaxChunksInFlight) {
            // A failed exchange loads the current count into inFlight, so the next round tests the
            // limit again before it retries.
            if (m_ChunksInFlight.compare_exchange_weak(inFlight, inFlight + 1))
                break;
            continue;
        }
        // A worker that stopped on an error takes no more chunks, so without this test the main
        // thread could wait here forever.
        if (HasError())
            return nullptr;
        m_FeedPause.Sleep(kPauseSeconds);
        inFlight = m_ChunksInFlight.load();
    }
    ChunkPool& pool = Pool();
    {
        std::lock_guard<std::mutex> guard(pool.mutex);
        if (!pool.buffers.empty()) {
            uint8_t* buffer = pool.buffers.back();
            pool.buffers.pop_back();
            return buffer;
        }
    }
    auto* buffer = new (std::nothrow) uint8_t[kChunkSize];
    if (buffer == nullptr) {
        // The place was counted before the allocation; with no buffer to return later, it has to
        // be given back here.
        m_ChunksInFlight.fetch_sub(1);
        Fail("Could not allocate a download chunk");
    }
    return buffer;
}

void WebFileStream::ReleaseChunkBuffer(uint8_t* buffer)
{
    m_ChunksInFlight.fetch_sub(1);
    m_FeedPause.Wake();
    ChunkPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.mutex);
    if (pool.buffers.size() < kPooledBuffers)
        pool.buffers.push_back(buffer);
    else
        delete[] buffer;
}

size_t WebFileStream::PooledChunkBuffers()
{
    ChunkPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.mutex);
    return pool.buffers.size();
}

bool WebFileStream::IsDone() const
{
    // A failure counts as done at once. With a CRC expected, complete levels are not enough: the
    // answer stays false until the worker has finished, since the check comes at the end.
    if (HasError())
        return true;
    if (m_ExpectedCRC == 0 || m_Finished.load(std::memory_order_acquire))
        return IsComplete();
    return false;
}

std::string WebFileStream::GetErrorText() const
{
    std::lock_guard<RecursiveMutex> guard(m_ErrorLock);
    return m_ErrorText;
}

void WebFileStream::Fail(std::string text)
{
    {
        // The text is stored before the flag, so a thread that sees the error also finds its text.
        // A later failure replaces the text of an earlier one.
        std::lock_guard<RecursiveMutex> guard(m_ErrorLock);
        m_ErrorText = std::move(text);
    }
    m_Error.store(true, std::memory_order_release);
    m_FeedPause.Wake();
}

// ---- The worker ----

void* WebFileStream::ThreadMain(void* stream)
{
    static_cast<WebFileStream*>(stream)->Work();
    return nullptr;
}

void WebFileStream::Work()
{
    while (!m_Abort.load(std::memory_order_acquire)) {
        // Read before the queue is looked at: if it is true here, every chunk is already queued,
        // and an empty queue really is the end. Read afterwards, it could turn true just after a
        // last chunk was missed.
        const bool allReceived = m_AllReceived.load(std::memory_order_acquire);
        for (;;) {
            Chunk chunk{0, nullptr};
            {
                std::lock_guard<RecursiveMutex> guard(m_QueueLock);
                if (m_Queue.empty()) {
                    if (!allReceived)
                        break;
                } else if (allReceived || m_Queue.front().first == kChunkSize) {
                    chunk = m_Queue.front();
                    m_Queue.pop_front();
                } else {
                    // While bytes still arrive only full chunks are taken.
                    break;
                }
            }
            // The buffer is still null only when the queue was empty and all bytes had been
            // received. The worker then checks the length and ends.
            if (chunk.second == nullptr) {
                if (CheckLength())
                    Finish();
                return;
            }
            const bool processed = ProcessChunk(chunk.second, chunk.first);
            // Returned even when processing failed, so that the in-flight count drops and a
            // waiting Feed can go on.
            ReleaseChunkBuffer(chunk.second);
            if (!processed)
                return;
        }
        m_WorkerPause.Sleep(kPauseSeconds);
    }
    std::lock_guard<RecursiveMutex> guard(Streams().mutex);
    if (m_Body != nullptr)
        m_Body->ReleaseDecoder();
}

bool WebFileStream::ProcessChunk(const uint8_t* bytes, size_t length)
{
    if (!IsHeaderParsed()) {
        // The header is parsed once, from the first chunk alone, so it must fit in there: that
        // chunk is either full or the whole download. What follows the header in the chunk is the
        // first piece of the body.
        if (ParseWebFileHeader(m_Header, bytes, bytes + length) != WebFileHeaderResult::kParsed) {
            Fail(kCannotParseHeader);
            m_Abort.store(true, std::memory_order_release);
            return false;
        }
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
        // Published after the header is filled in; threads that see the flag may read the header
        // without a lock, as it is not written again.
        m_HeaderParsed.store(true, std::memory_order_release);
    }
    const bool firstWrite = m_Body == nullptr;
    if (firstWrite && !CreateFileStream(false)) {
        Fail(kCannotParseHeader);
        m_Abort.store(true, std::memory_order_release);
        return false;
    }
    m_Body->Write(bytes, length);
    if (!m_Body->HasError())
        return true;
    // The download cache could not take the body: it is kept in memory instead.
    if (firstWrite && !m_CacheURL.empty()) {
        {
            std::lock_guard<RecursiveMutex> guard(Streams().mutex);
            m_Body.reset();
        }
        // The result needs no test: it depends on the header alone, and the same header passed in
        // the first call.
        CreateFileStream(true);
        m_Body->Write(bytes, length);
        if (!m_Body->HasError())
            return true;
    }
    Fail(m_Body->GetError());
    m_Body->ReleaseDecoder();
    return false;
}

bool WebFileStream::CreateFileStream(bool inMemory)
{
    std::lock_guard<RecursiveMutex> guard(Streams().mutex);
    const bool cached = !inMemory && !m_CacheURL.empty();
    if (m_Header.compressed) {
        if (cached)
            m_Body = std::make_unique<CompressedFileStreamDiskCache>(m_CacheURL, m_CacheVersion, m_ExpectedCRC);
        else
            m_Body = std::make_unique<CompressedFileStreamMemory>(m_ExpectedCRC);
        return true;
    }
    // A stored body's length comes from the complete size, which version 1
    // does not give, and which must cover the header.
    if (m_Header.formatVersion < 2 || m_Header.completeFileSize < m_Header.headerSize)
        return false;
    // A complete size of 1000 with a header of 60 bytes leaves a body of 940; the test above keeps
    // the subtraction from wrapping.
    const uint64_t size = uint64_t(m_Header.completeFileSize) - m_Header.headerSize;
    if (cached)
        m_Body = std::make_unique<UncompressedFileStreamDiskCache>(m_CacheURL, m_CacheVersion, m_ExpectedCRC, size);
    else
        m_Body = std::make_unique<UncompressedFileStream>(m_ExpectedCRC, size);
    return true;
}

bool WebFileStream::IsCaching() const
{
    std::lock_guard<RecursiveMutex> guard(Streams().mutex);
    // Before the body exists the URL decides. Afterwards the kind of the body does, so a download
    // that fell back to memory reports false although it has a URL.
    if (m_Body == nullptr)
        return !m_CacheURL.empty();
    const int32_t kind = m_Body->GetKind();
    return kind == FileStream::kCompressedDiskCache || kind == FileStream::kStoredDiskCache;
}

bool WebFileStream::CheckLength()
{
    // An earlier error, such as a chunk that could not be allocated, keeps its own text instead of
    // being reported as a bad length.
    if (HasError())
        return true;
    if (m_Body != nullptr && m_Body->GetProcessedSize() == m_Body->GetExpectedSize())
        return true;
    Fail("Bad file length.");
    m_Finished.store(true, std::memory_order_release);
    if (m_Body != nullptr)
        m_Body->ReleaseDecoder();
    return false;
}

void WebFileStream::Finish()
{
    if (m_Body != nullptr) {
        m_Body->FinishStreaming();
        if (m_Body->HasError())
            Fail(m_Body->GetError());
    }
    // Stored after any error from finishing the body, so a thread that sees this flag can also see
    // that error.
    m_Finished.store(true, std::memory_order_release);
}

// ---- Main thread: integration ----

void WebFileStream::Integrate()
{
    // The worker makes the body stream under the same lock.
    std::lock_guard<RecursiveMutex> guard(Streams().mutex);
    if (HasError() || !IsHeaderParsed() || m_Body == nullptr)
        return;
    const auto levelCount = static_cast<int>(m_Header.levels.size());
    // A container of no level is complete once the worker is done with it.
    if (levelCount == 0) {
        if (m_Finished.load(std::memory_order_acquire)) {
            m_Complete.store(true, std::memory_order_release);
            LeaveList();
        }
        return;
    }
    if (m_LevelsIntegrated >= levelCount)
        return;
    const uint64_t processed = m_Body->GetProcessedSize();
    int count = m_LevelsIntegrated;
    // Levels count in order, up to the first whose end is not reached. With ends at 100, 250 and
    // 400 and 300 bytes processed, count goes from 0 to 2.
    while (count < levelCount && m_Header.levels[static_cast<size_t>(count)].uncompressedEnd <= processed)
        ++count;
    if (count == m_LevelsIntegrated)
        return;
    const int32_t kind = m_Body->GetKind();
    if (kind == FileStream::kCompressedMemory || kind == FileStream::kStoredMemory) {
        // If the directory cannot be read now, the level count stays as it was, and the next call
        // tries again. Disk-cache bodies wait for the worker to finish instead.
        if (!m_Body->ReadDirectory(false))
            return;
    } else if (!m_Finished.load(std::memory_order_acquire)) {
        return;
    }
    m_LevelsIntegrated = count;
    // Fewer levels than the header lists may do: with 3 levels and 1 needed, the stream is
    // complete after the first but stays listed until the third.
    m_Complete.store(uint32_t(m_LevelsIntegrated) >= m_Header.levelsNeeded, std::memory_order_release);
    if (m_LevelsIntegrated == levelCount)
        LeaveList();
}

void WebFileStream::WaitAndIntegrate()
{
    // The worker ends by itself only after the end of input or a failure, so waiting earlier would
    // block the thread that has to feed it.
    m_Worker.Join(false);
    Integrate();
}

void WebFileStream::LeaveList()
{
    // Integrate calls this with the lock already held, which works because the mutex is recursive.
    // Repeated calls do nothing once the stream is off the list.
    std::lock_guard<RecursiveMutex> guard(Streams().mutex);
    if (!m_Listed)
        return;
    std::vector<WebFileStream*>& streams = Streams().streams;
    streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
    m_Listed = false;
}

void IntegrateWebFileStreams()
{
    StreamList& list = Streams();
    std::lock_guard<RecursiveMutex> guard(list.mutex);
    // A stream whose levels are all in leaves the list as it integrates.
    const std::vector<WebFileStream*> streams = list.streams;
    for (WebFileStream* stream : streams)
        stream->Integrate();
}

void AbortAllWebFileStreams()
{
    // The workers are joined outside the lock: one that is making its body
    // stream needs it to get to its next pause.
    std::vector<WebFileStream*> streams;
    {
        StreamList& list = Streams();
        std::lock_guard<RecursiveMutex> guard(list.mutex);
        // Taking the whole list leaves nothing for later integration, and clearing the listed
        // marks turns a later LeaveList into a no-op.
        streams.swap(list.streams);
        for (WebFileStream* stream : streams) {
            stream->m_Abort.store(true, std::memory_order_release);
            stream->m_WorkerPause.Wake();
            stream->m_Listed = false;
        }
    }
    for (WebFileStream* stream : streams)
        stream->m_Worker.Join(true);
}
