/*
 * Routes each allocation to an allocator chosen by its memory label, and frees a block through
 * that label's allocator or, if it disowns the block, through a search for the owner. Until the
 * main thread's first ThreadInitialize runs FullSetup, and again after its ThreadCleanup, the
 * fallback allocator serves every label. In between, m_Active opens the labelled routes, and
 * temporary requests go to per-thread stacks first. The manager and its allocators sit in a static
 * arena, so their lifetimes end by explicit destructor calls.
 */
#include "Runtime/core/memory/AllocationManager.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/DynamicHeapAllocator.h"
#include "Runtime/core/memory/IphoneNewLabelAllocator.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/OrvaneDefaultAllocator.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/memory/TLSAllocator.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/threads/RecursiveMutex.h"

namespace {
using DefaultHeap = OrvaneDefaultAllocator<LowLevelAllocator>;

constexpr size_t kFallbackPoolSize = 0x100000;
constexpr size_t kThreadStackSize = 0x10000;
constexpr size_t kMainThreadStackSize = 0x80000;
constexpr size_t kReportCapacity = 30720;
constexpr size_t kReportPieceCapacity = 10240;

// The manager and every allocator it creates live here, one after another in
// creation order; nothing of them comes from the heap.
constexpr size_t kArenaSize = 8192 + sizeof(DynamicHeapAllocator<LowLevelAllocator>) +
                              sizeof(TLSAllocator<StackAllocator>) + 4 * sizeof(DefaultHeap) +
                              sizeof(IphoneNewLabelAllocator);
alignas(64) unsigned char s_Arena[kArenaSize];
size_t s_ArenaUsed = 0;

// Hands out arena space front to back and never takes any back. The alignment must be a power of
// two: offset 10 with alignment 8 becomes 16.
void* ArenaTake(size_t size, size_t align)
{
    const size_t offset = (s_ArenaUsed + align - 1) & ~(align - 1);
    // Traps instead of returning null, because callers construct an object at the result at once.
    if (offset + size > kArenaSize)
        __builtin_trap();
    s_ArenaUsed = offset + size;
    return s_Arena + offset;
}

template <class T, class... Args>
T* ArenaNew(Args&&... args)
{
    // An object made here must never be deleted, only destroyed in place.
    return new (ArenaTake(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

// Alignment raised to at least 16 and to a multiple of 16; 0 when it cannot be.
size_t RaiseAlignment(size_t align)
{
    if (align <= 16)
        return 16;
    // Adding 15 to a larger value would wrap round to a small one.
    if (align > SIZE_MAX - 15)
        return 0;
    // An alignment of 24 becomes 32.
    return (align + 15) & ~size_t(15);
}

bool IsBuiltinLabel(MemoryLabel label)
{
    const int32_t index = static_cast<int32_t>(label);
    return index >= 0 && index < kBuiltinMemoryLabelCount;
}

// Appends formatted text to a fixed buffer, truncating at its end.
void AppendText(char* buffer, size_t capacity, size_t& length, const char* text)
{
    // Keeps the last byte for the terminator, so a capacity of 4 holds "abc". The capacity must be
    // at least 1.
    while (*text != '\0' && length + 1 < capacity)
        buffer[length++] = *text++;
    buffer[length] = '\0';
}

// Out-of-memory reports: one at a time, never nested on one thread, built in
// static buffers so no memory is needed while memory is exhausted.
std::mutex s_ReportMutex;
// Tested before s_ReportMutex is taken: that mutex is not recursive, so a report nested on the
// same thread would wait for itself.
thread_local bool t_Reporting = false;
char s_ReportText[kReportCapacity];
char s_ReportPiece[kReportPieceCapacity];

// Keeps the file pointer as given and copies no text, so the string must outlive the entry.
struct ExternalAllocation {
    size_t size;
    const void* owner;
    const char* file;
    int line;
};

// The mutex guards both the entries and the total, which change together.
struct ExternalRegistry {
    RecursiveMutex mutex;
    std::map<const void*, ExternalAllocation> entries;
    size_t total = 0;
};

ExternalRegistry& GetExternalRegistry()
{
    static ExternalRegistry registry;
    return registry;
}
}  // namespace

// Constant initialisation makes these pointers readable before any dynamic initialiser has run.
constinit std::atomic<AllocationManager*> AllocationManager::s_Instance{nullptr};
// An entry stays null unless the label's heap has thread caches.
constinit std::atomic<AllocationManager::DefaultHeap*> AllocationManager::s_CachedHeaps[kBuiltinMemoryLabelCount] = {};
constinit std::atomic<IphoneNewLabelAllocator*> AllocationManager::s_CachedSystemHeap{nullptr};

AllocationManager& AllocationManager::CreateInstance()
{
    // The local static builds the manager once, even with several threads calling. It holds a
    // pointer, so no destructor runs at exit and late frees still find the manager.
    static AllocationManager* const manager =
        new (ArenaTake(sizeof(AllocationManager), alignof(AllocationManager))) AllocationManager();
    s_Instance.store(manager, std::memory_order_release);
    return *manager;
}

AllocationManager& GetAllocationManager() { return AllocationManager::Instance(); }

AllocationManager::AllocationManager()
{
    m_FallbackAllocator = ArenaNew<FallbackAllocator>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    // No label is left with a null entry, so requests can be served before the set-up.
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = m_FallbackAllocator;
}

bool AllocationManager::IsSetupDone() const { return m_SetupDone; }

BaseAllocator* AllocationManager::GetAllocator(MemoryLabel label) const
{
    return IsBuiltinLabel(label) ? m_LabelAllocators[static_cast<int32_t>(label)] : nullptr;
}

BaseAllocator* AllocationManager::GetAllocatorContaining(const void* ptr) const
{
    // The listed allocators are asked in creation order, then the fallback heap, then the
    // temporary allocator, which is null outside the active period.
    for (int32_t i = 0; i < m_AllocatorCount; ++i) {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAvailable() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    if (m_TempAllocator != nullptr && m_TempAllocator->Contains(ptr))
        return m_TempAllocator;
    return nullptr;
}

void AllocationManager::FreeAnywhere(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (BaseAllocator* owner = GetAllocatorContaining(ptr)) {
        owner->Deallocate(ptr);
        return;
    }
    // While the manager is active, a block nobody claims is taken to come from the C heap.
    // Afterwards it is only offered to the retired system heap, which keeps the record of its
    // blocks.
    if (IsActive())
        std::free(ptr);
    else if (m_RetiredSystemHeap != nullptr)
        m_RetiredSystemHeap->TryDeallocate(ptr);
}

// Inlined into the entry points' full ways, where it is hot.
[[gnu::always_inline]] inline void* AllocationManager::Allocate(size_t size, size_t align, MemoryLabel label,
                                                                int options, const char* file, int line)
{
    const size_t alignment = RaiseAlignment(align);
    // Before the set-up and after the clean-up the label plays no part, and a failure here returns
    // null without a report.
    if (!IsActive())
        return alignment != 0 ? m_FallbackAllocator->Allocate(size, alignment) : nullptr;

    void* result = nullptr;
    if (alignment != 0) {
        if (label == MemoryLabel::TempAlloc) {
            result = m_TempAllocator->Allocate(size, alignment);
            if (result != nullptr)
                return result;
            // A refusal by the temporary allocator is no error. The request moves on to the
            // default heap, and a later failure report names that label.
            label = MemoryLabel::Default;
        }
        result = AllocatorForLabel(label)->Allocate(size, alignment);
    }
    // Null still goes back to the caller after the report. When the alignment could not be raised,
    // the report shows the requested one.
    if (result == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment != 0 ? alignment : align, label, file, line);
    return result;
}

[[gnu::always_inline]] inline void AllocationManager::Free(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    // The labels no longer tell, or do not yet tell, where a block came from, so the owner is
    // searched for.
    if (!IsActive()) {
        FreeAnywhere(ptr);
        return;
    }
    if (label == MemoryLabel::TempAlloc) {
        // Mirrors Allocate: a block labelled temporary may have come from the default heap
        // instead.
        if (m_TempAllocator->TryDeallocate(ptr))
            return;
        label = MemoryLabel::Default;
    }
    // The label may differ from the one used to allocate, so a refusal leads to the search over
    // all allocators.
    if (!AllocatorForLabel(label)->TryDeallocate(ptr))
        FreeAnywhere(ptr);
}

void* AllocationManager::AllocateThroughManager(size_t size, size_t align, MemoryLabel label, int options,
                                                const char* file, int line)
{
    return Instance().Allocate(size, align, label, options, file, line);
}

void AllocationManager::FreeThroughManager(void* ptr, MemoryLabel label) noexcept { Instance().Free(ptr, label); }

void* AllocationManager::Reallocate(void* ptr, size_t size, size_t align, MemoryLabel label, int options,
                                    const char* file, int line)
{
    // A null block makes this a plain allocation, with the same label, options and reporting.
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    const size_t alignment = RaiseAlignment(align);
    if (!IsActive()) {
        // Blocks of allocators torn down since are not the fallback heap's to resize.
        if (alignment == 0 || !m_FallbackAllocator->Contains(ptr))
            return nullptr;
        return m_FallbackAllocator->Reallocate(ptr, size, alignment);
    }
    if (alignment == 0) {
        if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, align, label, file, line);
        return nullptr;
    }
    if (label == MemoryLabel::TempAlloc) {
        // Null here does not end the request. If the block lies on a temporary stack, the Contains
        // test below fails for the default heap and MoveToLabel copies it over.
        if (void* result = m_TempAllocator->Reallocate(ptr, size, alignment))
            return result;
        label = MemoryLabel::Default;
    }
    BaseAllocator* allocator = AllocatorForLabel(label);
    // An allocator can resize only its own blocks, so one held elsewhere is moved to the label's
    // allocator.
    if (!allocator->Contains(ptr))
        return MoveToLabel(ptr, size, alignment, label, options, file, line);
    void* result = allocator->Reallocate(ptr, size, alignment);
    if (result == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, file, line);
    return result;
}

// Allocates, copies and only then frees, so when the allocation fails the old block stays valid
// and untouched.
void* AllocationManager::MoveToLabel(void* ptr, size_t size, size_t align, MemoryLabel label, int options,
                                     const char* file, int line)
{
    const size_t oldSize = CopyableSize(GetAllocatorContaining(ptr), ptr);
    void* fresh = Allocate(size, align, label, options, file, line);
    if (fresh == nullptr)
        return nullptr;
    // Copies the smaller size: shrinking 100 bytes to 40 copies 40, and growing them to 200 copies
    // 100 and leaves the rest unwritten.
    std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
    // The label names the new home and not the old one, so the old block's owner has to be looked
    // up.
    FreeAnywhere(ptr);
    return fresh;
}

size_t AllocationManager::CopyableSize(BaseAllocator* owner, const void* ptr) const
{
    // The system heap keeps no requested sizes: its block size is what can be
    // copied. A pointer nobody owns is taken to be the system heap's, as
    // FreeAnywhere takes it.
    if (owner == nullptr)
        return malloc_usable_size(const_cast<void*>(ptr));
    // Uses the derived class's GetBlockSize, since GetPtrSize would ask for a requested size.
    if (owner == m_SystemHeap)
        return m_SystemHeap->GetBlockSize(ptr);
    return owner->GetPtrSize(ptr);
}

void AllocationManager::AddToList(BaseAllocator* allocator)
{
    // The list has a fixed size; one allocator too many stops the program instead of writing past
    // its end.
    if (m_AllocatorCount >= kMaxAllocators)
        __builtin_trap();
    m_Allocators[m_AllocatorCount++] = allocator;
}

void AllocationManager::DropRetiredSystemHeap()
{
    if (m_RetiredSystemHeap != nullptr)
        m_RetiredSystemHeap->~IphoneNewLabelAllocator();
    m_RetiredSystemHeap = nullptr;
}

// Builds the allocators, fills the label table, and only then sets the flags and publishes the
// shortcuts, so nothing is reachable before it is complete.
void AllocationManager::FullSetup()
{
    DropRetiredSystemHeap();
    m_TempAllocator = ArenaNew<TempAllocator>("ALLOC_TEMP_THREAD");

    DefaultHeap* defaultHeap = ArenaNew<DefaultHeap>("ALLOC_DEFAULT");
    AddToList(defaultHeap);
    // Every label starts on the default heap, and the assignments below override some. This loop
    // must stay ahead of them or it would undo them.
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = defaultHeap;
    m_LabelAllocators[static_cast<int32_t>(MemoryLabel::TempAlloc)] = m_TempAllocator;
    // The fallback allocator is not destroyed in MainThreadCleanup, so static strings outlive the
    // other heaps.
    m_LabelAllocators[static_cast<int32_t>(MemoryLabel::StaticString)] = m_FallbackAllocator;

    m_SystemHeap = ArenaNew<IphoneNewLabelAllocator>("IOS new_delete");
    AddToList(m_SystemHeap);
    m_LabelAllocators[static_cast<int32_t>(MemoryLabel::NewDelete)] = m_SystemHeap;

    // The order of the AddToList calls is also the order of searches and of the memory overview,
    // and the reverse of the order of destruction.
    DefaultHeap* gameObjects = ArenaNew<DefaultHeap>("ALLOC_GAMEOBJECT");
    AddToList(gameObjects);
    DefaultHeap* gfx = ArenaNew<DefaultHeap>("ALLOC_GFX");
    AddToList(gfx);
    DefaultHeap* profiler = ArenaNew<DefaultHeap>("ALLOC_PROFILER");
    AddToList(profiler);

    m_LabelAllocators[static_cast<int32_t>(MemoryLabel::BaseObject)] = gameObjects;
    for (MemoryLabel label : {MemoryLabel::DynamicGeometry, MemoryLabel::VertexData, MemoryLabel::ImmediateGeometry,
                              MemoryLabel::Geometry, MemoryLabel::BatchedGeometry, MemoryLabel::Texture})
        m_LabelAllocators[static_cast<int32_t>(label)] = gfx;
    for (MemoryLabel label : {MemoryLabel::Profiler, MemoryLabel::MemoryProfiler, MemoryLabel::MemoryProfilerString})
        m_LabelAllocators[static_cast<int32_t>(label)] = profiler;

    // MainThreadCleanup leaves this flag set, so a later ThreadInitialize does not run the set-up
    // again.
    m_SetupDone = true;
    // The release store comes after the table is filled, so a thread that reads the flag with
    // acquire order also sees the entries.
    m_Active.store(true, std::memory_order_release);
    PublishCachedHeaps({defaultHeap, gameObjects, gfx, profiler});
}

void AllocationManager::PublishCachedHeaps(std::initializer_list<DefaultHeap*> heaps)
{
    for (int32_t i = 0; i < kBuiltinMemoryLabelCount; ++i) {
        for (DefaultHeap* heap : heaps) {
            // The table holds base pointers; comparing with the known heaps yields the concrete
            // type without a cast. Labels served by another kind of allocator match none and keep
            // a null shortcut.
            if (m_LabelAllocators[i] == heap && heap->HasThreadCaches()) {
                s_CachedHeaps[i].store(heap, std::memory_order_release);
                LabelledCaches::Publish(static_cast<MemoryLabel>(i), heap->GetCacheIndex());
            }
        }
    }
    // The system heap has a different type from the default heaps, so it has its own pointer and
    // is published for NewDelete alone.
    if (m_SystemHeap->HasThreadCaches()) {
        s_CachedSystemHeap.store(m_SystemHeap, std::memory_order_release);
        LabelledCaches::Publish(MemoryLabel::NewDelete, m_SystemHeap->GetCacheIndex());
    }
}

// Must run before the heaps are destroyed, as the shortcuts lead straight to them.
void AllocationManager::WithdrawCachedHeaps()
{
    LabelledCaches::Withdraw();
    for (std::atomic<DefaultHeap*>& entry : s_CachedHeaps)
        entry.store(nullptr, std::memory_order_release);
    s_CachedSystemHeap.store(nullptr, std::memory_order_release);
}

// Gives the calling thread its temporary stack. The first call on the main thread also performs
// the full set-up, and that thread then gets the larger default size.
void AllocationManager::ThreadInitialize(size_t stackSize)
{
    size_t size = kThreadStackSize;
    if (CurrentThreadIsMainThread() && !m_SetupDone) {
        FullSetup();
        size = kMainThreadStackSize;
    }
    // A size given by the caller wins over both defaults.
    if (stackSize != 0)
        size = stackSize;
    // No temporary allocator before the set-up or after the clean-up; a thread
    // that already has a stack keeps it (its live blocks stay valid).
    if (!IsActive() || m_TempAllocator->GetCurrentStack() != nullptr)
        return;
    void* memory = Allocate(sizeof(StackAllocator), alignof(StackAllocator), MemoryLabel::Manager,
                            kAllocateOptionNone, __FILE__, __LINE__);
    // The thread then goes on without a temporary stack.
    if (memory == nullptr)
        return;
    m_TempAllocator->ThreadInitialize(new (memory) StackAllocator(size, "ALLOC_TEMP_THREAD"));
}

// On the main thread this ends the allocators for the whole process, so other threads must have
// finished using them by then.
void AllocationManager::ThreadCleanup()
{
    if (!IsActive())
        return;
    if (CurrentThreadIsMainThread())
        MainThreadCleanup();
    else
        m_TempAllocator->ThreadCleanup();
}

void AllocationManager::MainThreadCleanup()
{
    // Per-thread state is released first, while the allocators it belongs to still exist.
    for (int32_t i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->ThreadCleanup();
    m_TempAllocator->ThreadCleanup();

    // The shortcuts go first and the active flag next, so new requests turn to the fallback
    // allocator before any heap is destroyed.
    WithdrawCachedHeaps();
    m_Active.store(false, std::memory_order_release);
    TempAllocator* temp = m_TempAllocator;
    // Clearing the member before the destructor runs keeps searches and frame maintenance away
    // from the dying object.
    m_TempAllocator = nullptr;
    temp->~TempAllocator();
    // Their memory is the static arena: only the objects end. The system
    // heap is retired instead, keeping the record of its blocks.
    for (int32_t i = m_AllocatorCount - 1; i >= 0; --i) {
        if (m_Allocators[i] == m_SystemHeap) {
            DropRetiredSystemHeap();
            m_SystemHeap->Retire();
            m_RetiredSystemHeap = m_SystemHeap;
        } else {
            m_Allocators[i]->~BaseAllocator();
        }
        m_Allocators[i] = nullptr;
    }
    m_AllocatorCount = 0;
    m_SystemHeap = nullptr;
    // Puts the table back as the constructor left it, with no entry pointing at a destroyed heap.
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = m_FallbackAllocator;
}

void AllocationManager::SetTempAllocatorSize(size_t size)
{
    if (!IsActive())
        return;
    // Affects the current stack only, and does nothing when there is none.
    if (StackAllocator* stack = m_TempAllocator->GetCurrentStack())
        stack->SetBlockSize(size);
}

void AllocationManager::FrameMaintenance(bool isShutdown)
{
    // Tests the pointer itself, so calls outside the active period are harmless: the allocator
    // list is empty then too.
    if (m_TempAllocator != nullptr)
        m_TempAllocator->FrameMaintenance(isShutdown);
    for (int32_t i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->FrameMaintenance(isShutdown);
}

// Works entirely in the caller's buffer and a local line, because the out-of-memory report uses it
// too. Returns the length without the terminator; text that does not fit is cut.
size_t AllocationManager::FormatMemoryOverview(char* buffer, size_t capacity) const
{
    if (capacity == 0)
        return 0;
    size_t length = 0;
    buffer[0] = '\0';
    AppendText(buffer, capacity, length, "Memory overview\n\n");
    for (int32_t i = 0; i < m_AllocatorCount; ++i) {
        const BaseAllocator* allocator = m_Allocators[i];
        char line[512];
        std::snprintf(line, sizeof(line), "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                      allocator->GetName(), allocator->GetAllocatedMemorySize(),
                      allocator->GetPeakAllocatedMemorySize(), allocator->GetReservedSize());
        AppendText(buffer, capacity, length, line);
    }
    return length;
}

void AllocationManager::WriteMemoryOverview(CoreString& text) const
{
    // Limits the overview to 4095 characters plus the terminator.
    char buffer[4096];
    const size_t length = FormatMemoryOverview(buffer, sizeof(buffer));
    text.append(buffer, length);
}

void AllocationManager::ReportOutOfMemory(size_t size, size_t align, MemoryLabel label, const char* file,
                                          int line) const
{
    if (t_Reporting)
        return;  // the report itself ran out of memory
    t_Reporting = true;
    {
        // The lock covers both static buffers until the text has been printed and logged.
        std::lock_guard<std::mutex> lock(s_ReportMutex);
        size_t length = 0;
        AppendText(s_ReportText, kReportCapacity, length, "Could not allocate memory: System out of memory!\n");
        std::snprintf(s_ReportPiece, kReportPieceCapacity,
                      "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, static_cast<int>(align),
                      GetMemoryLabelName(label));
        AppendText(s_ReportText, kReportCapacity, length, s_ReportPiece);
        std::snprintf(s_ReportPiece, kReportPieceCapacity, "Allocation happend at: Line:%d in %s\n", line,
                      file != nullptr ? file : "");
        AppendText(s_ReportText, kReportCapacity, length, s_ReportPiece);
        // AppendText keeps length below the capacity, so at least one byte is left for the
        // terminator.
        FormatMemoryOverview(s_ReportText + length, kReportCapacity - length);

        // The text is passed as an argument and not as the format, so a percent sign in a file
        // name is printed as it stands.
        ConsolePrint("%s", s_ReportText);
        ReportLogEntry(s_ReportText, 0, "", line, 0x8011, 0, 0);
    }
    t_Reporting = false;
}

void AllocationManager::RegisterExternalAllocation(const void* key, size_t size, const void* ownerKey,
                                                   const char* file, int line)
{
    ExternalRegistry& registry = GetExternalRegistry();
    char message[1024];
    bool duplicate = false;
    {
        std::lock_guard<RecursiveMutex> lock(registry.mutex);
        // A key already present keeps its first entry. Without an owner the block counts as its
        // own owner.
        auto [entry, inserted] =
            registry.entries.try_emplace(key, ExternalAllocation{size, ownerKey != nullptr ? ownerKey : key, file, line});
        if (!inserted) {
            duplicate = true;
            const ExternalAllocation& first = entry->second;
            // Formatted under the lock, because first refers into the map and another thread could
            // erase that entry. The message is logged after the lock is released.
            std::snprintf(message, sizeof(message),
                          "allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                          key, first.file, first.line, static_cast<int>(first.size), file, line,
                          static_cast<int>(size));
        }
        registry.total += size;
    }
    if (duplicate)
        ErrorString(message);
}

void AllocationManager::UnregisterExternalAllocation(const void* key, const char*, int)
{
    ExternalRegistry& registry = GetExternalRegistry();
    std::lock_guard<RecursiveMutex> lock(registry.mutex);
    auto entry = registry.entries.find(key);
    // An unknown key is ignored and leaves the total alone.
    if (entry == registry.entries.end())
        return;
    // The size comes from the entry, so it has to be read before the entry is erased.
    registry.total -= entry->second.size;
    registry.entries.erase(entry);
}
