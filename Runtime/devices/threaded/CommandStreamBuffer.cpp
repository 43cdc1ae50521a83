#include "Runtime/devices/threaded/CommandStreamBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/threads/CpuRelax.h"
#include "Runtime/core/threads/RecursiveMutex.h"
#include "Runtime/core/threads/Semaphore.h"

namespace {
constexpr MemoryLabel kStreamLabel = MemoryLabel::GfxThread;

// The committed pair is the only header data the other side reads.
uint32_t LoadShared(const uint32_t& field)
{
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(field)).load();
}
void StoreShared(uint32_t& field, uint32_t value)
{
    std::atomic_ref<uint32_t>(field).store(value);
}
void PublishShared(uint32_t& field, uint32_t value)
{
    std::atomic_ref<uint32_t>(field).store(value, std::memory_order_release);
}

// The other side publishes every few records: looking again for a short
// while (some tens of microseconds) is much cheaper than sleeping on the
// semaphore and being woken (a post, a wake-up, and the time a loaded
// machine takes to run the sleeper again). The committed pair shares its
// cache line with the other side's position, which that side stores at
// every block, so it is looked at only every few pauses: a spinning side
// that kept taking the line away would slow the side it waits for.
constexpr int kSpinLooks = 32;
constexpr int kPausesPerLook = 128;

// True when the other side published another position within the spin.
bool SpinUntilMoved(const CommandStreamHeader& other, uint32_t position, uint32_t wrap)
{
    for (int look = 0; look < kSpinLooks; ++look) {
        if (LoadShared(other.committedPosition) != position || LoadShared(other.committedWrapCount) != wrap)
            return true;
        for (int pause = 0; pause < kPausesPerLook; ++pause)
            CpuRelax();
    }
    return false;
}
}  // namespace

CommandStreamBuffer::CommandStreamBuffer() : m_Reader(&m_ReaderSide.header), m_Writer(&m_WriterSide.header) {}

CommandStreamBuffer::~CommandStreamBuffer()
{
    Destroy();
}

void CommandStreamBuffer::Create(CommandStreamMode mode, uint32_t size)
{
    Destroy();
    m_Mode = mode;
    m_Reader = &m_ReaderSide.header;
    m_Writer = &m_WriterSide.header;
    if (size > 0)
        m_Buffer = static_cast<uint8_t*>(ORVANE_MALLOC_ALIGNED(kStreamLabel, size, 16));
    m_Size = size;
    ClearHeaders();
    if (mode == CommandStreamMode::ThreadedRing)
        CreateWaiting();
}

void CommandStreamBuffer::CreateInMemory(CommandStreamMode mode, uint32_t blockSize, void* block)
{
    Destroy();
    m_Mode = mode;
    auto* bytes = static_cast<uint8_t*>(block);
    m_Reader = reinterpret_cast<CommandStreamHeader*>(bytes);
    m_Writer = reinterpret_cast<CommandStreamHeader*>(bytes + sizeof(CommandStreamHeader));
    m_Buffer = bytes + kCallerHeaderBytes;
    m_Size = blockSize > kCallerHeaderBytes ? blockSize - kCallerHeaderBytes : 0;
    ClearHeaders();
    // Both parties of a caller-memory stream live in this process: it waits
    // exactly as a ring does.
    if (mode == CommandStreamMode::ThreadedRing || mode == CommandStreamMode::CallerMemory)
        CreateWaiting();
}

void CommandStreamBuffer::CreateReadOnly(const void* data, uint32_t size)
{
    Destroy();
    m_Mode = CommandStreamMode::ReadOnlyView;
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
    m_Size = size;
    ClearHeaders();
    m_Writer->limit = 0;
    m_Reader->limit = size;
}

void CommandStreamBuffer::CreateWaiting()
{
    m_Mutex = std::make_unique<RecursiveMutex>();
    m_WriterSemaphore = std::make_unique<Semaphore>();
    m_ReaderSemaphore = std::make_unique<Semaphore>();
}

bool CommandStreamBuffer::OwnsBuffer() const
{
    return m_Mode == CommandStreamMode::ThreadedRing || m_Mode == CommandStreamMode::GrowableRecording;
}

void CommandStreamBuffer::Destroy()
{
    if (m_Buffer != nullptr)
        BeforeWrittenBytesReused();
    if (m_Buffer != nullptr && OwnsBuffer())
        ORVANE_FREE(kStreamLabel, m_Buffer);
    if (m_Buffer != nullptr)
        ClearHeaders();
    m_Mutex.reset();
    m_WriterSemaphore.reset();
    m_ReaderSemaphore.reset();
    m_Mode = CommandStreamMode::ReadOnlyView;
    m_Buffer = nullptr;
    m_Size = 0;
    m_GrowthStep = kDefaultGrowthStep;
    m_Reader = &m_ReaderSide.header;
    m_Writer = &m_WriterSide.header;
    m_ReaderSide.header = CommandStreamHeader{};
    m_WriterSide.header = CommandStreamHeader{};
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderClosed.store(false);
    m_WriterSide.dropReported = false;
    m_ReaderSide.waitTime = 0.0;
    m_WriterSide.waitTime = 0.0;
}

void CommandStreamBuffer::ClearHeaders()
{
    // The committed pairs may already be watched by the other party (a
    // caller's block): they are only ever accessed atomically.
    for (CommandStreamHeader* side : {m_Reader, m_Writer}) {
        side->position = side->limit = side->wrapCount = 0;
        StoreShared(side->committedPosition, 0);
        StoreShared(side->committedWrapCount, 0);
    }
    m_Writer->limit = m_Size;
    m_ReaderSide.releasePosition = 0;
    m_ReaderSide.releaseWrapCount = 0;
}

void CommandStreamBuffer::Reset()
{
    BeforeWrittenBytesReused();
    ClearHeaders();
}

void CommandStreamBuffer::SetBeforeWrittenBytesReused(WrittenBytesHandler handler, void* owner)
{
    m_BytesReusedHandler = handler;
    m_BytesReusedOwner = owner;
}

uint32_t CommandStreamBuffer::GetCurrentSize() const
{
    return m_Mode == CommandStreamMode::GrowableRecording ? m_Writer->position : m_Size;
}

uint32_t CommandStreamBuffer::GetMaxBlockSize() const
{
    return Waits() ? m_Size : UINT32_MAX;
}

void CommandStreamBuffer::MoveToStart(CommandStreamHeader& side, uint32_t& start, uint32_t& end)
{
    end -= start;
    start = 0;
    side.position = 0;
    side.wrapCount++;
}

void CommandStreamBuffer::GrowFor(uint32_t start, uint32_t end)
{
    // A start beyond the current size (an alignment step) still ends up
    // inside the new buffer.
    uint32_t newSize = m_Size + std::max(end - start, m_GrowthStep);
    newSize = std::max(newSize, end);
    m_Buffer = static_cast<uint8_t*>(
        ReallocateWithLabel(m_Buffer, newSize, 16, kStreamLabel, kAllocateOptionNone, __FILE__, __LINE__));
    m_Size = newSize;
    m_Writer->limit = newSize;
}

void CommandStreamBuffer::ReserveWrite(uint32_t& start, uint32_t& end)
{
    // Growing moves the bytes; a ring may wrap over them, now or after a
    // wait, and a dropping writer laps freely.
    BeforeWrittenBytesReused();
    if (m_Mode == CommandStreamMode::GrowableRecording) {
        GrowFor(start, end);
        return;
    }
    if (!Waits()) {
        ErrorString("Command stream: no room to write in a stream without a reader");
        return;
    }
    std::unique_lock lock(*m_Mutex);
    // Whatever is written becomes readable before the writer may sleep, so
    // the reader can always free the room the writer waits for. It is
    // published before a wrap: the reader must never see the writer two laps
    // ahead of its own published lap.
    if (LoadShared(m_Writer->committedPosition) != m_Writer->position ||
        LoadShared(m_Writer->committedWrapCount) != m_Writer->wrapCount)
        Publish(*m_Writer);
    if (end > m_Size)
        MoveToStart(*m_Writer, start, end);
    bool spun = false;
    for (;;) {
        if (IsReaderClosed()) {
            DropWrite(start, end);
            return;
        }
        uint32_t readerPosition = LoadShared(m_Reader->committedPosition);
        uint32_t readerWrap = LoadShared(m_Reader->committedWrapCount);
        uint32_t wrap = m_Writer->wrapCount;
        m_Writer->limit = readerWrap == wrap ? m_Size : wrap == readerWrap + 1 ? readerPosition : 0;
        if (end <= m_Writer->limit)
            break;
        if (!spun) {
            // A reader asleep is woken to read what was published above.
            spun = true;
            lock.unlock();
            WakeReader();
            const double before = MonotonicSecondsSinceStart();
            const bool moved = SpinUntilMoved(*m_Reader, readerPosition, readerWrap);
            m_WriterSide.waitTime += MonotonicSecondsSinceStart() - before;
            lock.lock();
            if (moved)
                continue;
        }
        spun = false;
        m_WriterWaiting.fetch_add(1);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        lock.unlock();
        if (LoadShared(m_Reader->committedPosition) != readerPosition ||
            LoadShared(m_Reader->committedWrapCount) != readerWrap)
            WakeWriter();
        WakeReader();
        double before = MonotonicSecondsSinceStart();
        m_WriterSemaphore->WaitForSignal();
        m_WriterSide.waitTime += MonotonicSecondsSinceStart() - before;
        lock.lock();
    }
}

void CommandStreamBuffer::DropWrite(uint32_t& start, uint32_t& end)
{
    // Nobody reads the ring any more: the writer laps it freely, so the
    // bytes it writes are simply written over later.
    if (!m_WriterSide.dropReported) {
        m_WriterSide.dropReported = true;
        ErrorString("Command stream: the reader has stopped; commands written from now on are dropped");
    }
    if (end > m_Size)
        MoveToStart(*m_Writer, start, end);
    m_Writer->limit = m_Size;
}

void CommandStreamBuffer::CloseReader()
{
    if (!Waits()) {
        m_ReaderClosed.store(true, std::memory_order_release);
        return;
    }
    {
        std::lock_guard guard(*m_Mutex);
        m_ReaderClosed.store(true, std::memory_order_release);
    }
    WakeWriter();
}

void CommandStreamBuffer::ReserveRead(uint32_t& start, uint32_t& end)
{
    if (!Waits()) {
        uint32_t available =
            m_Mode == CommandStreamMode::GrowableRecording ? m_Writer->position : m_Size;
        m_Reader->limit = available;
        if (end > available)
            ErrorString("Command stream: read past the end of the recorded commands");
        return;
    }
    std::unique_lock lock(*m_Mutex);
    if (end > m_Size)
        MoveToStart(*m_Reader, start, end);
    bool spun = false;
    for (;;) {
        uint32_t writerPosition = LoadShared(m_Writer->committedPosition);
        uint32_t writerWrap = LoadShared(m_Writer->committedWrapCount);
        uint32_t wrap = m_Reader->wrapCount;
        m_Reader->limit = writerWrap == wrap ? writerPosition : writerWrap == wrap + 1 ? m_Size : 0;
        if (end <= m_Reader->limit)
            break;
        ReleaseToRecordStart();
        if (!spun) {
            // A writer asleep is woken to use the room given back above.
            spun = true;
            lock.unlock();
            WakeWriter();
            const double before = MonotonicSecondsSinceStart();
            const bool moved = SpinUntilMoved(*m_Writer, writerPosition, writerWrap);
            m_ReaderSide.waitTime += MonotonicSecondsSinceStart() - before;
            lock.lock();
            if (moved)
                continue;
        }
        spun = false;
        m_ReaderWaiting.fetch_add(1);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        lock.unlock();
        if (LoadShared(m_Writer->committedPosition) != writerPosition ||
            LoadShared(m_Writer->committedWrapCount) != writerWrap)
            WakeReader();
        WakeWriter();
        double before = MonotonicSecondsSinceStart();
        m_ReaderSemaphore->WaitForSignal();
        m_ReaderSide.waitTime += MonotonicSecondsSinceStart() - before;
        lock.lock();
    }
}

void CommandStreamBuffer::ReleaseToRecordStart()
{
    // Only forward of what was given back; the caller holds the mutex.
    const uint32_t committedWrap = m_Reader->committedWrapCount;
    const bool ahead = m_ReaderSide.releaseWrapCount != committedWrap ||
                       m_ReaderSide.releasePosition > m_Reader->committedPosition;
    if (!ahead || m_ReaderSide.releaseWrapCount - committedWrap > 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    StoreShared(m_Reader->committedPosition, m_ReaderSide.releasePosition);
    StoreShared(m_Reader->committedWrapCount, m_ReaderSide.releaseWrapCount);
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void CommandStreamBuffer::Publish(CommandStreamHeader& side)
{
    // The release store orders every byte written (or read) before it; the
    // full fence after it orders it before the look at the other side's
    // waiting flag, which that side raises before it looks at this
    // position once more and sleeps.
    if (side.committedWrapCount == side.wrapCount) {
        PublishShared(side.committedPosition, side.position);
    } else {
        // The other side must never see a new position with an old lap.
        std::lock_guard guard(*m_Mutex);
        PublishShared(side.committedPosition, side.position);
        PublishShared(side.committedWrapCount, side.wrapCount);
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void CommandStreamBuffer::WriteSubmitData()
{
    Publish(*m_Writer);
    WakeReader();
}

void CommandStreamBuffer::ReadReleaseData()
{
    Publish(*m_Reader);
    WakeWriter();
}

void CommandStreamBuffer::WakeReader()
{
    // Looked at first: a locked exchange at every publish would pull the
    // flag's line away from the other side even while nobody sleeps.
    int32_t expected = 1;
    if (m_ReaderWaiting.load(std::memory_order_relaxed) == 1 && m_ReaderWaiting.compare_exchange_strong(expected, 0))
        m_ReaderSemaphore->Signal();
}

void CommandStreamBuffer::WakeWriter()
{
    int32_t expected = 1;
    if (m_WriterWaiting.load(std::memory_order_relaxed) == 1 && m_WriterWaiting.compare_exchange_strong(expected, 0))
        m_WriterSemaphore->Signal();
}

void CommandStreamBuffer::WriteStreamingData(const void* data, uint32_t byteCount, uint32_t alignment,
                                             uint32_t chunkSize)
{
    const auto* source = static_cast<const uint8_t*>(data);
    WriteValue<uint32_t>(byteCount, 4);
    for (uint32_t offset = 0; offset < byteCount; offset += chunkSize) {
        uint32_t n = std::min(chunkSize, byteCount - offset);
        void* chunk = GetWriteDataPointer(AlignUp(n, alignment), alignment);
        std::memcpy(chunk, source + offset, n);
        WriteValue<uint32_t>(kChunkMarker, 4);
        WriteSubmitData();
    }
    WriteSubmitData();
}

void CommandStreamBuffer::ReadStreamingData(void* destination, uint32_t byteCount, uint32_t alignment,
                                            uint32_t chunkSize)
{
    auto* target = static_cast<uint8_t*>(destination);
    GetReadDataPointer(4, 4);
    for (uint32_t offset = 0; offset < byteCount; offset += chunkSize) {
        uint32_t n = std::min(chunkSize, byteCount - offset);
        const void* chunk = GetReadDataPointer(AlignUp(n, alignment), alignment);
        if (target != nullptr)
            std::memcpy(target + offset, chunk, n);
        GetReadDataPointer(4, 4);
        ReadReleaseData();
    }
}
