#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class RecursiveMutex;
class Semaphore;

// How a command stream holds its bytes and whether its two sides wait for
// each other.
enum class CommandStreamMode : int32_t {
    ThreadedRing = 0,       // own fixed allocation; wraps; the sides wait for each other
    ReadOnlyView = 1,       // someone else's bytes, read by one thread
    GrowableRecording = 2,  // own allocation that grows and never wraps; one thread
    CallerMemory = 3,       // headers and data inside the caller's block; wraps like a ring
};

// One side's bookkeeping. position, limit and wrapCount belong to the owning
// side alone; the committed pair is what it has published to the other side.
struct CommandStreamHeader {
    uint32_t position;
    uint32_t limit;
    uint32_t wrapCount;
    uint32_t committedPosition;
    uint32_t committedWrapCount;
};
static_assert(sizeof(CommandStreamHeader) == 20, "the caller-memory layout holds two 20-byte headers");

// The byte stream between one writer and one reader. Both sides reserve the
// same sequence of (size, alignment) blocks in the same order, so no block
// carries its length: a block starts at the side's position rounded up to the
// alignment, and one that would pass the end of a ring moves to offset 0 on
// both sides. A block pointer stays valid until the next reservation on the
// same side.
//
// The writer publishes with WriteSubmitData; the reader gives bytes back with
// ReadReleaseData. A side whose cached limit is exhausted consults the other
// side's published position under the mutex and, when there is still no room
// (or no data), watches that position for a short while, then sleeps on its
// semaphore until the other side publishes. A writer that has to wait
// publishes what it wrote first, so a ring filled without a submit still
// drains. A caller-memory stream keeps its headers and
// data in the caller's block and its mutex and semaphores beside it, in this
// object: both sides live in this process.
//
// An owner that keeps pointers into bytes it wrote can ask to be told before
// any written bytes can be written over or freed: a ring that wraps or
// waits for room, a recording that grows, a writer whose reader has stopped,
// Reset and Destroy all call its handler first.
class CommandStreamBuffer {
public:
    // Called, with the owner it was set with, before written bytes can be
    // reused or freed; the bytes are still intact during the call.
    using WrittenBytesHandler = void (*)(void* owner);

    // Chunk and alignment of every streamed transfer, and the marker that
    // follows each chunk.
    static constexpr uint32_t kStreamingChunkSize = 4096;
    static constexpr uint32_t kStreamingAlignment = 4;
    static constexpr uint32_t kChunkMarker = 1234;
    // Minimum growth of a recording buffer.
    static constexpr uint32_t kDefaultGrowthStep = 8192;
    // Bytes before the data area of a caller-memory block: two headers.
    static constexpr uint32_t kCallerHeaderBytes = 2 * sizeof(CommandStreamHeader);

    CommandStreamBuffer();
    ~CommandStreamBuffer();
    CommandStreamBuffer(const CommandStreamBuffer&) = delete;
    CommandStreamBuffer& operator=(const CommandStreamBuffer&) = delete;

    // An own buffer of size bytes (none when size is 0); a ring also gets its
    // mutex and semaphores.
    void Create(CommandStreamMode mode, uint32_t size);
    // Headers and data laid out in the caller's block: reader header at 0,
    // writer header at 20, data from 40. The block stays the caller's.
    void CreateInMemory(CommandStreamMode mode, uint32_t blockSize, void* block);
    // A read-only view over size bytes; nothing is copied.
    void CreateReadOnly(const void* data, uint32_t size);
    // Frees what the stream allocated and returns to the constructed state.
    void Destroy();
    // Back to the just-created positions; the buffer and its size stay.
    void Reset();
    // The handler (null: none) the stream calls before written bytes can be
    // reused. It stays through Create, Reset and Destroy, which call it.
    void SetBeforeWrittenBytesReused(WrittenBytesHandler handler, void* owner);

    CommandStreamMode GetMode() const { return m_Mode; }
    uint8_t* GetBuffer() const { return m_Buffer; }
    // Bytes written so far in a recording, the data size otherwise.
    uint32_t GetCurrentSize() const;
    // The largest block a single reservation can take without waiting
    // forever: the data size of a ring, unbounded otherwise.
    uint32_t GetMaxBlockSize() const;
    const CommandStreamHeader& GetWriterHeader() const { return *m_Writer; }
    const CommandStreamHeader& GetReaderHeader() const { return *m_Reader; }

    // ---- Writer side ----
    void* GetWriteDataPointer(uint32_t byteCount, uint32_t alignment)
    {
        uint32_t start = AlignUp(m_Writer->position, alignment);
        uint32_t end = start + byteCount;
        if (end > m_Writer->limit)
            ReserveWrite(start, end);
        m_Writer->position = end;
        return m_Buffer + start;
    }
    template <class T>
    T* GetWriteDataPointer(uint32_t alignment = alignof(T) < 4 ? 4 : alignof(T))
    {
        return static_cast<T*>(GetWriteDataPointer(sizeof(T), alignment));
    }
    template <class T>
    void WriteValue(const T& value, uint32_t alignment = alignof(T) < 4 ? 4 : alignof(T))
    {
        *GetWriteDataPointer<T>(alignment) = value;
    }
    // Consecutive blocks of 4-byte alignment and sizes that are multiples of
    // 4, reserved at once while they fit under the cached limit: the same
    // bytes as reserving them one by one, since none of them wraps. Null when
    // they do not fit; the caller then reserves them one by one.
    void* TryGetWriteRun4(uint32_t byteCount)
    {
        // Records keep the position aligned but for a few (one unaligned
        // byte at their end): testing for that, rather than aligning, keeps
        // the position's update to one addition from one record to the next.
        const uint32_t start = m_Writer->position;
        const uint32_t end = start + byteCount;
        if ((start & 3) != 0 || end > m_Writer->limit)
            return nullptr;
        m_Writer->position = end;
        return m_Buffer + start;
    }
    // Makes the block [start, end) available, moving it to offset 0 when it
    // passes the end of a ring and waiting for the reader when needed. The
    // owner's handler runs first.
    void ReserveWrite(uint32_t& start, uint32_t& end);
    // Publishes everything written so far.
    void WriteSubmitData();
    // The length word, then chunks of at most chunkSize bytes, each followed
    // by the marker and published on its own; a final publish.
    void WriteStreamingData(const void* data, uint32_t byteCount, uint32_t alignment, uint32_t chunkSize);

    // ---- Reader side ----
    const void* GetReadDataPointer(uint32_t byteCount, uint32_t alignment)
    {
        uint32_t start = AlignUp(m_Reader->position, alignment);
        uint32_t end = start + byteCount;
        if (end > m_Reader->limit)
            ReserveRead(start, end);
        m_Reader->position = end;
        return m_Buffer + start;
    }
    template <class T>
    const T* GetReadDataPointer(uint32_t alignment = alignof(T) < 4 ? 4 : alignof(T))
    {
        return static_cast<const T*>(GetReadDataPointer(sizeof(T), alignment));
    }
    template <class T>
    T ReadValue(uint32_t alignment = alignof(T) < 4 ? 4 : alignof(T))
    {
        return *GetReadDataPointer<T>(alignment);
    }
    void ReserveRead(uint32_t& start, uint32_t& end);
    // Marks where the reader's next record begins: a reader that has to
    // wait for the writer first gives back everything before the mark, so a
    // run of records that release nothing cannot leave both sides waiting.
    void MarkReadRecordStart()
    {
        m_ReaderSide.releasePosition = m_Reader->position;
        m_ReaderSide.releaseWrapCount = m_Reader->wrapCount;
    }
    // Gives everything read so far back to the writer.
    void ReadReleaseData();
    // Reads what WriteStreamingData wrote; a null destination skips the data.
    void ReadStreamingData(void* destination, uint32_t byteCount, uint32_t alignment, uint32_t chunkSize);

    // The reader reads no more (it stopped for good). From then on the
    // writer never waits: what it writes is dropped (written over in place),
    // with one error the first time it would have waited. Wakes a writer
    // already asleep.
    void CloseReader();
    bool IsReaderClosed() const { return m_ReaderClosed.load(std::memory_order_acquire); }

    // Wake the side sleeping on its semaphore, if it is.
    void WakeReader();
    void WakeWriter();

    // Seconds each side has spent waiting for the other (spinning, then
    // asleep); either can be cleared by its own side.
    double GetWriterWaitTime() const { return m_WriterSide.waitTime; }
    double GetReaderWaitTime() const { return m_ReaderSide.waitTime; }
    void SetWriterWaitTime(double seconds) { m_WriterSide.waitTime = seconds; }
    void SetReaderWaitTime(double seconds) { m_ReaderSide.waitTime = seconds; }

    static uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

private:
    bool OwnsBuffer() const;
    bool Waits() const { return m_Mutex != nullptr; }
    void CreateWaiting();
    void ClearHeaders();
    void GrowFor(uint32_t start, uint32_t end);
    void Publish(CommandStreamHeader& side);
    void ReleaseToRecordStart();
    static void MoveToStart(CommandStreamHeader& side, uint32_t& start, uint32_t& end);
    void DropWrite(uint32_t& start, uint32_t& end);
    void BeforeWrittenBytesReused() const
    {
        if (m_BytesReusedHandler != nullptr)
            m_BytesReusedHandler(m_BytesReusedOwner);
    }

    // The two sides run on two threads and each writes its own header at
    // every block: each side's header and private fields get a cache line
    // of their own, apart from the fields both only read, so that neither
    // side's stores take the line the other is reading.
    static constexpr size_t kLine = 64;
    struct alignas(kLine) ReaderSide {
        CommandStreamHeader header;
        uint32_t releasePosition;
        uint32_t releaseWrapCount;
        double waitTime;
    };
    struct alignas(kLine) WriterSide {
        CommandStreamHeader header;
        bool dropReported;
        double waitTime;
    };

    // Read by both sides, written only at creation.
    CommandStreamMode m_Mode = CommandStreamMode::ReadOnlyView;
    uint8_t* m_Buffer = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_GrowthStep = kDefaultGrowthStep;
    CommandStreamHeader* m_Reader;
    CommandStreamHeader* m_Writer;
    std::unique_ptr<RecursiveMutex> m_Mutex;
    std::unique_ptr<Semaphore> m_WriterSemaphore;
    std::unique_ptr<Semaphore> m_ReaderSemaphore;
    WrittenBytesHandler m_BytesReusedHandler = nullptr;
    void* m_BytesReusedOwner = nullptr;
    // Changed only when a side goes to sleep, wakes or stops.
    alignas(kLine) std::atomic<int32_t> m_WriterWaiting{0};
    std::atomic<int32_t> m_ReaderWaiting{0};
    std::atomic<bool> m_ReaderClosed{false};
    ReaderSide m_ReaderSide = {};
    WriterSide m_WriterSide = {};
};
