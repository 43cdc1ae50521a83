#include "Runtime/persistence/UnusedAssetScan.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/InstanceIDMap.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/Material.h"

namespace {

// Hide flag: the object is not saved (and so is kept alive).
constexpr uint32_t kHideFlagDontSave = 4;
// Options of the scan's reference transfer.
constexpr uint32_t kScanTransferOptions = 0x2002000;
// How many objects ahead of the one being destroyed its first line is
// fetched, and then, once that line (with the object's label) has had time to
// arrive, the rest of it together with what its free reads in the memory
// system: that look-up runs ahead on its own, from the object's address and
// label alone.
constexpr size_t kFirstLineDistance = 48;
constexpr size_t kPrefetchDistance = 24;
// How many slots ahead of the one being listed the object is fetched (when
// listing reads it at all): listing reads one line of such an object and
// little else, so it runs further ahead.
constexpr size_t kListingDistance = 64;
// How many objects ahead the blocks an object owns are fetched: by then the
// object itself has had time to arrive.
constexpr size_t kOwnedBlocksDistance = 8;
// The same two distances while following references: following an object
// does much less work than destroying one, so the fetches run further ahead.
constexpr size_t kFollowDistance = 32;
constexpr size_t kFollowedBlocksDistance = 16;

constexpr size_t kCacheLine = 64;
// Slots of the instance-id map in a cache line, and in a word of bits.
constexpr size_t kSlotsPerLine = kCacheLine / sizeof(uintptr_t);
constexpr size_t kFlagWordsPerLine = kCacheLine / sizeof(uint32_t);
constexpr size_t kSlotsPerWord = 64;
// The bytes before a block that its free reads.
constexpr size_t kBlockHeaderBytes = 16;
// At most this many bytes of an object are fetched ahead of destroying it,
// and this many when its class declares no size.
constexpr size_t kMaxObjectBytesFetched = 5 * kCacheLine;
constexpr size_t kDefaultBytesFetched = 3 * kCacheLine;
// The lines of an object fetched ahead of following its references.
constexpr size_t kLinesFollowed = 3;
// How many slots ahead of the one being read the instance-id map's slots and
// flag words are fetched while listing: a whole word of slots past the ones
// whose objects are fetched ahead, so that the slots and flag words those
// fetches read have arrived by then.
constexpr size_t kSlotPrefetchDistance = 2 * kListingDistance;

// The most lines the bytes a destruction touches can span: the block's
// header and the bytes fetched of the object, from any alignment.
constexpr size_t kMaxLinesToDestroy = (kBlockHeaderBytes + kMaxObjectBytesFetched + kCacheLine - 1) / kCacheLine + 1;
// Asks the memory system, for writing, for every line of the bytes
// [first, end) (not empty, at most kMaxLinesToDestroy lines): one request
// per line, without a loop. Always inlined: a call to a function that only
// asks for lines may be dropped as having no effect.
[[gnu::always_inline]] inline void FetchLinesForWriting(const char* first, const char* end)
{
    const uintptr_t firstLine = reinterpret_cast<uintptr_t>(first) & ~uintptr_t{kCacheLine - 1};
    const size_t lines = (reinterpret_cast<uintptr_t>(end) - 1 - firstLine) / kCacheLine + 1;
    const char* const line = reinterpret_cast<const char*>(firstLine);
    static_assert(kMaxLinesToDestroy == 7);
    switch (std::min(lines, kMaxLinesToDestroy))
    {
    case 7: __builtin_prefetch(line + 6 * kCacheLine, 1); [[fallthrough]];
    case 6: __builtin_prefetch(line + 5 * kCacheLine, 1); [[fallthrough]];
    case 5: __builtin_prefetch(line + 4 * kCacheLine, 1); [[fallthrough]];
    case 4: __builtin_prefetch(line + 3 * kCacheLine, 1); [[fallthrough]];
    case 3: __builtin_prefetch(line + 2 * kCacheLine, 1); [[fallthrough]];
    case 2: __builtin_prefetch(line + kCacheLine, 1); [[fallthrough]];
    default: __builtin_prefetch(line, 1);
    }
}
// Asks the memory system for the lines of an object that following its
// references reads: the engine's assets keep their references and the
// arrays that hold more of them within their first few lines.
[[gnu::always_inline]] inline void FetchObjectToFollow(const Object* object)
{
    const char* bytes = reinterpret_cast<const char*>(object);
    for (size_t line = 0; line < kLinesFollowed; ++line)
        __builtin_prefetch(bytes + line * kCacheLine);
}

// Asks the memory system for what following a record's object reads of it:
// for a material only the lines of its references (following it by its
// recorded class never reads its first line, where its class's table lies),
// for any other object its first lines.
[[gnu::always_inline]] inline void FetchRecordToFollow(const UnusedAssetRecord& record)
{
    if (record.GetClassID() == ClassIDs::Material)
        static_cast<const Material*>(record.object)->FetchReferenceFields();
    else
        FetchObjectToFollow(record.object);
}

// Object::FetchOwnedBlocks of a record's object; a material's is called
// without reading its class's table.
[[gnu::always_inline]] inline void FetchOwnedBlocksOf(const UnusedAssetRecord& record)
{
    if (record.GetClassID() == ClassIDs::Material)
        static_cast<const Material*>(record.object)->Material::FetchOwnedBlocks();
    else
        record.object->FetchOwnedBlocks();
}

// Object::FetchOwnedBlocksToDestroy of a record's object; a material's is
// called without reading its class's table.
[[gnu::always_inline]] inline void FetchOwnedBlocksToDestroyOf(const UnusedAssetRecord& record)
{
    if (record.GetClassID() == ClassIDs::Material)
        static_cast<const Material*>(record.object)->Material::FetchOwnedBlocksToDestroy();
    else
        record.object->FetchOwnedBlocksToDestroy();
}

// Whether a record's object, a few records ahead of the one being destroyed,
// is still alive and may be read: always while the records are valid, else
// when its id still names it.
[[gnu::always_inline]] inline bool IsAliveAhead(const UnusedAssetRecord& record, bool recordsValid)
{
    return recordsValid || Object::FindInstanceID(record.instanceID) == record.object;
}

// Asks the memory system, for writing, for the bytes a destruction touches:
// the object's, and those just before it, where the memory system keeps the
// block's header.
[[gnu::always_inline]] inline void FetchObjectToDestroy(const Object* object, size_t objectBytes)
{
    const char* bytes = reinterpret_cast<const char*>(object);
    FetchLinesForWriting(bytes - kBlockHeaderBytes, bytes + objectBytes);
}

// Asks the memory system for the line of the entry the given number of slots
// past a page's first, in one of the page's per-slot arrays (addresses or flag
// words): in the page or, past its end, in the next one (if any).
template <typename Entry>
[[gnu::always_inline]] inline void FetchEntryLine(const InstanceIDMap::Page& page, const InstanceIDMap::Page* next,
                                                  Entry (InstanceIDMap::Page::*entries)[InstanceIDMap::kPageSlots],
                                                  size_t slot)
{
    if (slot < InstanceIDMap::kPageSlots)
        __builtin_prefetch(&(page.*entries)[slot]);
    else if (next != nullptr)
        __builtin_prefetch(&(next->*entries)[slot - InstanceIDMap::kPageSlots]);
}

uint64_t TicksNow()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Milliseconds between two tick counts, as the timing line reports them.
double ElapsedMilliseconds(uint64_t startTicks, uint64_t endTicks)
{
    const double seconds = static_cast<double>(PersistentManager::TicksToNanoseconds(endTicks - startTicks)) * 1e-9;
    return static_cast<double>(static_cast<float>(seconds) * 1000.0f);
}

// The script class of engine-object wrappers; null while no script host runs.
ScriptClass* EngineObjectScriptClass()
{
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    return ScriptingManagerInstance().GetCommonClasses().engineObject;
}

}  // namespace

UnusedAssetScan::UnusedAssetScan(bool includeScripts)
    : m_IncludeScripts(includeScripts),
      m_Pages(LabelAllocator<PageRecords>(MemoryLabel::GarbageCollector)),
      m_PageIndex(LabelAllocator<int32_t>(MemoryLabel::GarbageCollector)),
      m_MarkStack(LabelAllocator<int32_t>(MemoryLabel::GarbageCollector)),
      m_BytesFetched(static_cast<size_t>(kClassIDCount), 0, LabelAllocator<uint16_t>(MemoryLabel::GarbageCollector)),
      m_ClassKinds(static_cast<size_t>(kClassIDCount), 0, LabelAllocator<uint8_t>(MemoryLabel::GarbageCollector)),
      m_Collector(*this),
      m_Remap(kScanTransferOptions, false)
{
    m_Remap.SetGenerateIDFunctor(&m_Collector);
}

UnusedAssetScan::~UnusedAssetScan()
{
    if (m_ScriptScan != nullptr)
        ScriptApi::LivenessEnd(m_ScriptScan);
    if (m_Records != nullptr)
        LabelAllocator<UnusedAssetRecord>(MemoryLabel::GarbageCollector).deallocate(m_Records, m_RecordCapacity);
    if (m_Marks != nullptr)
        LabelAllocator<uint8_t>(MemoryLabel::GarbageCollector).deallocate(m_Marks, m_RecordCapacity);
}

void UnusedAssetScan::AllocateRecords(size_t capacity)
{
    // Each block is kept as soon as it is made, so that the destructor frees
    // it should the other one fail.
    m_RecordCapacity = capacity;
    m_Records = LabelAllocator<UnusedAssetRecord>(MemoryLabel::GarbageCollector).allocate(capacity);
    m_Marks = LabelAllocator<uint8_t>(MemoryLabel::GarbageCollector).allocate(capacity);
}

bool UnusedAssetScan::IsLeafClass(ClassID classID)
{
    switch (classID)
    {
    case ClassIDs::Texture:
    case ClassIDs::Texture2D:
    case ClassIDs::Mesh:
    case ClassIDs::TagManager:
    case ClassIDs::RenderTexture:
    case ClassIDs::Cubemap:
    case ClassIDs::ScriptMapper:
    case ClassIDs::ScriptAsset:
    case ClassIDs::Texture3D:
    case ClassIDs::AssetBundle:
    case ClassIDs::ResourceManager:
    case ClassIDs::NetworkManager:
    case ClassIDs::PreloadData:
    case ClassIDs::WebCamTexture:
    case ClassIDs::SparseTexture:
        return true;
    default:
        return false;
    }
}

void UnusedAssetScan::Run()
{
    const uint64_t start = TicksNow();
    // Every loaded object gets a record before any is dropped.
    const int objectsAtStart = FindLiveObjects();
    const auto loadedObjectsNow = [&] {
        return objectsAtStart + static_cast<int>(Object::RegisteredObjectCount() - m_RegisteredAtStart);
    };
    const uint64_t foundLive = TicksNow();
    CreateObjectMapping();
    const uint64_t mapped = TicksNow();
    MarkObjects();
    const uint64_t marked = TicksNow();

    if (loadedObjectsNow() != objectsAtStart)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                    "crashes.");

    DeleteObjects();
    const uint64_t deleted = TicksNow();

    const int objectsNow = loadedObjectsNow();
    if (PersistentManager* manager = PersistentManagerInstance())
        manager->CloseUnusedFiles();
    const uint64_t end = TicksNow();

    ConsolePrint("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                 objectsAtStart - objectsNow, objectsNow);
    ConsolePrint("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: "
                 "%f ms)\n\n",
                 ElapsedMilliseconds(start, end), ElapsedMilliseconds(start, foundLive),
                 ElapsedMilliseconds(foundLive, mapped), ElapsedMilliseconds(mapped, marked),
                 ElapsedMilliseconds(marked, deleted));
}

int UnusedAssetScan::FindLiveObjects()
{
    const InstanceIDMap* map = Object::RegisteredObjects();
    if (map == nullptr)
        return 0;
    // Later counts follow the change of the map's size, which deciding the
    // roots below may already change by loading.
    m_RegisteredAtStart = map->Size();
    m_RemovalsAtStart = Object::RegistryRemovalCount();
    AllocateRecords(m_RegisteredAtStart);
    m_MarkStack.reserve(m_RegisteredAtStart);
    m_Pages.reserve(map->Pages().size());
    // The walk follows the ids through the map's pages, whose copies of the
    // objects' flag words decide for objects of a plain kind without reading
    // them; any other object is read, and fetched a few slots ahead (in this
    // page or the next). Objects of classes outside the class-id space are
    // not counted as loaded and get no record; nor do run-time scene objects.
    // The others keep the map's order, which is the order of destruction, and
    // each page of the map that gives records gets its entry of the id mapping
    // as it is walked. A root test that may load (and so change the map) waits
    // until the walk is over.
    LabeledArray<int32_t> decideLater{LabelAllocator<int32_t>(MemoryLabel::GarbageCollector)};
    int loadedObjects = 0;
    const InstanceIDMap::PageList pages = map->Pages();
    for (size_t p = 0; p < pages.size(); ++p)
        ListPage(*pages[p], p + 1 < pages.size() ? pages[p + 1] : nullptr, decideLater, loadedObjects);
    for (const int32_t index : decideLater)
    {
        UnusedAssetRecord& record = m_Records[static_cast<size_t>(index)];
        if (!IsRoot(record, KindOf(record.GetClassID())))
            continue;
        record.flags |= UnusedAssetRecord::kRootBit;
        MarkRecord(index);
    }
    return loadedObjects;
}

void UnusedAssetScan::ListPage(const InstanceIDMap::Page& page, const InstanceIDMap::Page* next,
                               LabeledArray<int32_t>& decideLater, int& loadedObjects)
{
    // Each half of the page fills one word of the page's bits. The objects
    // (not of a plain kind) fetched ahead of the slots of the first half are
    // those of the second, those fetched ahead of the second half's the next
    // page's first (for the last page, its own second half's again: a hint
    // only).
    static_assert(InstanceIDMap::kPageSlots == 2 * kSlotsPerWord && kListingDistance == kSlotsPerWord);
    // Each entry gives at most one record, and the map does not change during
    // the walk: the room made for every entry before it holds them all.
    UnusedAssetRecord* const records = m_Records + m_RecordCount;
    uint8_t* const marks = m_Marks + m_RecordCount;
    PageCursor cursor{records, marks, marks, static_cast<uint32_t>(m_RecordCount), 0};
    const uint32_t keyBase = page.pageKey << InstanceIDMap::kPageBits;
    const uint32_t firstRecord = cursor.firstRecord;
    PageRecords entry{page.pageKey, {firstRecord, 0}, {0, 0}};
    const InstanceIDMap::Page& secondAhead = next != nullptr ? *next : page;
    const size_t secondAheadFirst = next != nullptr ? 0 : kSlotsPerWord;
    entry.present[0] = ListWord(page, next, 0, SlotsAhead{&page.slots[kSlotsPerWord], &page.flagWords[kSlotsPerWord]},
                                keyBase, cursor, decideLater);
    entry.firstRecord[1] = firstRecord + static_cast<uint32_t>(cursor.records - records);
    entry.present[1] = ListWord(page, next, kSlotsPerWord,
                                SlotsAhead{&secondAhead.slots[secondAheadFirst], &secondAhead.flagWords[secondAheadFirst]},
                                keyBase, cursor, decideLater);
    const size_t count = static_cast<size_t>(cursor.records - records);
    loadedObjects += static_cast<int>(count) + cursor.loadedUnlisted;
    if (count == 0)
        return;
    m_RecordCount += count;
    m_Pages.push_back(entry);
}

[[gnu::always_inline]] inline uint64_t UnusedAssetScan::ListWord(const InstanceIDMap::Page& page,
                                                                 const InstanceIDMap::Page* next, size_t firstSlot,
                                                                 const SlotsAhead& ahead, uint32_t keyBase,
                                                                 PageCursor& cursor,
                                                                 LabeledArray<int32_t>& decideLater)
{
    const uintptr_t* const slots = &page.slots[firstSlot];
    const uint32_t* const flagWords = &page.flagWords[firstSlot];
    uint64_t present = 0;
    for (size_t i = 0; i < kSlotsPerWord; ++i)
    {
        if (i % kSlotsPerLine == 0)
            FetchEntryLine(page, next, &InstanceIDMap::Page::slots, firstSlot + i + kSlotPrefetchDistance);
        if (i % kFlagWordsPerLine == 0)
            FetchEntryLine(page, next, &InstanceIDMap::Page::flagWords, firstSlot + i + kSlotPrefetchDistance);
        FetchUnlessPlain(ahead, i);
        Object* object = reinterpret_cast<Object*>(slots[i] & ~uintptr_t{1});
        if (object == nullptr)
            continue;
        // Only objects whose cached class derives from Object in the class-id
        // space count as loaded. The map's copy of the flag word tells the
        // class and flags without touching the object.
        const uint32_t flagBits = flagWords[i];
        const ClassID cachedClassID = Object::CachedClassIDInFlagBits(flagBits);
        if (static_cast<uint32_t>(cachedClassID) >= static_cast<uint32_t>(kClassIDCount))
            continue;
        const uint8_t kind = KindOf(cachedClassID);
        const InstanceID id = InstanceIDMap::IDOfKey(keyBase | static_cast<uint32_t>(firstSlot + i));
        if ((kind & kKindPlain) != 0)
        {
            ListPlainObject(object, id, cachedClassID, kind, flagBits, cursor);
        }
        else
        {
            if ((kind & kKindObject) == 0)
                continue;
            if (!ListOtherObject(object, id, cachedClassID, kind, cursor.RecordIndex(), decideLater, cursor.records,
                                 cursor.mark))
            {
                ++cursor.loadedUnlisted;
                continue;
            }
        }
        ++cursor.records;
        ++cursor.mark;
        present |= uint64_t{1} << i;
    }
    return present;
}

[[gnu::always_inline]] inline void UnusedAssetScan::FetchUnlessPlain(const SlotsAhead& ahead, size_t i) const
{
    const uint32_t classID = static_cast<uint32_t>(Object::CachedClassIDInFlagBits(ahead.flagWords[i]));
    if (classID < static_cast<uint32_t>(kClassIDCount) && (m_ClassKinds[classID] & kKindPlain) == 0)
        __builtin_prefetch(reinterpret_cast<const void*>(ahead.slots[i] & ~uintptr_t{1}));
}

[[gnu::always_inline]] inline void UnusedAssetScan::ListPlainObject(Object* object, InstanceID id, ClassID classID,
                                                                    uint8_t kind, uint32_t flagBits,
                                                                    PageCursor& cursor)
{
    // As IsRoot decides for a class of this kind: a component made at run
    // time, or an object not saved.
    const bool storedInFile = Object::IsPersistentInFlagBits(flagBits);
    const bool root = (Object::HideFlagsInFlagBits(flagBits) & kHideFlagDontSave) != 0 ||
                      ((kind & kKindComponent) != 0 && !storedInFile);
    UnusedAssetRecord record;
    record.object = object;
    record.instanceID = id;
    record.flags = (static_cast<uint32_t>(classID) & UnusedAssetRecord::kClassIDMask) |
                   (storedInFile ? UnusedAssetRecord::kStoredInFileBit : 0) | (root ? UnusedAssetRecord::kRootBit : 0);
    ::new (static_cast<void*>(cursor.records)) UnusedAssetRecord(record);
    const bool followed = (kind & kKindLeaf) == 0;
    *cursor.mark = static_cast<uint8_t>((followed ? kFollowed : 0) | (root ? kMarked : 0));
    // A root is marked at once, as MarkRecord does. Its references are
    // followed once the walk is over, which fetches it ahead then: asking
    // for it here holds up the walk more than it saves the following.
    if (root && followed)
        m_MarkStack.push_back(static_cast<int32_t>(cursor.RecordIndex()));
}

bool UnusedAssetScan::ListOtherObject(Object* object, InstanceID id, ClassID cachedClassID, uint8_t kind,
                                      uint32_t recordIndex, LabeledArray<int32_t>& decideLater,
                                      UnusedAssetRecord* recordOut, uint8_t* markOut)
{
    // The class cached in the flag word at registration, unless the object
    // has none there.
    ClassID classID = cachedClassID;
    if (classID == 0)
    {
        classID = object->GetClassID();
        kind = KindOf(classID);
    }
    UnusedAssetRecord record = MakeRecord(id, object, classID);
    // Scene objects made at run time are neither destroyed nor followed.
    if ((kind & kKindSceneObject) != 0 && !record.IsStoredInFile())
        return false;
    uint8_t mark = (kind & kKindLeaf) != 0 ? 0 : kFollowed;
    if (IsDecidedLater(record, kind))
    {
        decideLater.push_back(static_cast<int32_t>(recordIndex));
    }
    else if (IsRoot(record, kind))
    {
        // Marked at once, as MarkRecord does.
        record.flags |= UnusedAssetRecord::kRootBit;
        mark |= kMarked;
        if ((mark & kFollowed) != 0)
            m_MarkStack.push_back(static_cast<int32_t>(recordIndex));
    }
    ::new (static_cast<void*>(recordOut)) UnusedAssetRecord(record);
    *markOut = mark;
    return true;
}

[[gnu::always_inline]] inline uint8_t UnusedAssetScan::KindOf(ClassID classID)
{
    if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(kClassIDCount))
        return WorkOutKind(classID);
    const uint8_t kind = m_ClassKinds[static_cast<size_t>(classID)];
    return kind != 0 ? kind : NoteClass(classID);
}

uint8_t UnusedAssetScan::NoteClass(ClassID classID)
{
    const uint8_t kind = WorkOutKind(classID);
    m_ClassKinds[static_cast<size_t>(classID)] = kind;
    NoteBytesFetched(classID);
    return kind;
}

uint8_t UnusedAssetScan::WorkOutKind(ClassID classID)
{
    uint8_t kind = kKindKnown;
    if (Object::IsDerivedFrom(classID, ClassIDs::Object))
        kind |= kKindObject;
    if (Object::IsDerivedFrom(classID, ClassIDs::Component))
        kind |= kKindComponent;
    if (IsLeafClass(classID))
        kind |= kKindLeaf;
    if (classID == ClassIDs::GameObject || classID == ClassIDs::Transform)
        kind |= kKindSceneObject;
    if (classID == ClassIDs::ScriptBehaviour)
        kind |= kKindScriptBehaviour;
    if (classID == ClassIDs::AssetBundle)
        kind |= kKindAssetBundle;
    constexpr uint8_t kListedApart = kKindSceneObject | kKindScriptBehaviour | kKindAssetBundle;
    if (classID != 0 && (kind & kKindObject) != 0 && (kind & kListedApart) == 0)
        kind |= kKindPlain;
    return kind;
}

[[gnu::always_inline]] inline UnusedAssetRecord UnusedAssetScan::MakeRecord(InstanceID id, Object* object,
                                                                           ClassID classID)
{
    UnusedAssetRecord record;
    record.object = object;
    record.instanceID = id;
    record.flags = static_cast<uint32_t>(classID) & UnusedAssetRecord::kClassIDMask;
    if (object->IsPersistent())
        record.flags |= UnusedAssetRecord::kStoredInFileBit;
    return record;
}

void UnusedAssetScan::NoteBytesFetched(ClassID classID)
{
    const ClassRecord* classRecord = Object::FindClassRecord(classID);
    const size_t instanceSize = classRecord != nullptr && classRecord->instanceSize > 0
                                    ? static_cast<size_t>(classRecord->instanceSize)
                                    : kDefaultBytesFetched;
    m_BytesFetched[static_cast<size_t>(classID)] = static_cast<uint16_t>(std::min(instanceSize, kMaxObjectBytesFetched));
}

size_t UnusedAssetScan::BytesFetchedOf(const UnusedAssetRecord& record) const
{
    const uint32_t classID = static_cast<uint32_t>(record.GetClassID());
    return classID < static_cast<uint32_t>(kClassIDCount) ? m_BytesFetched[classID] : kDefaultBytesFetched;
}

[[gnu::always_inline]] inline bool UnusedAssetScan::IsDecidedLater(const UnusedAssetRecord& record, uint8_t kind)
{
    // A script component's game object may still have to be loaded.
    return (kind & kKindScriptBehaviour) != 0 && !record.IsStoredInFile();
}

[[gnu::always_inline]] inline bool UnusedAssetScan::IsRoot(const UnusedAssetRecord& record, uint8_t kind)
{
    if ((kind & kKindAssetBundle) != 0)
        return true;
    if (!record.IsStoredInFile())
    {
        if ((kind & kKindScriptBehaviour) != 0)
            return static_cast<Component*>(record.object)->GetGameObjectPtr() != nullptr;
        if ((kind & kKindComponent) != 0)
            return true;
    }
    return (record.object->GetHideFlags() & kHideFlagDontSave) != 0;
}

namespace {

// The number of bits set: the count instruction where the build targets it,
// else a few shifts and one multiply (neither a loop nor a library call).
int CountBits(uint64_t word)
{
#if defined(__POPCNT__)
    return std::popcount(word);
#else
    word -= (word >> 1) & 0x5555555555555555u;
    word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((word * 0x0101010101010101u) >> 56);
#endif
}

// Fibonacci hashing of a page key into a table of 2^(32 - shift) slots.
size_t PageIndexSlot(uint32_t pageKey, uint32_t shift) { return (pageKey * 0x9E3779B9u) >> shift; }

}  // namespace

void UnusedAssetScan::CreateObjectMapping()
{
    // The page entries were made with the records; they are indexed by page key.
    uint32_t bits = 4;
    while ((size_t{1} << bits) < 2 * m_Pages.size())
        ++bits;
    m_PageIndex.assign(size_t{1} << bits, -1);
    m_PageIndexShift = 32 - bits;
    const size_t mask = m_PageIndex.size() - 1;
    for (size_t i = 0; i < m_Pages.size(); ++i)
    {
        size_t slot = PageIndexSlot(m_Pages[i].pageKey, m_PageIndexShift);
        while (m_PageIndex[slot] >= 0)
            slot = (slot + 1) & mask;
        m_PageIndex[slot] = static_cast<int32_t>(i);
    }
}

const UnusedAssetScan::PageRecords* UnusedAssetScan::FindPage(uint32_t pageKey) const
{
    if (m_PageIndex.empty())
        return nullptr;
    const size_t mask = m_PageIndex.size() - 1;
    for (size_t slot = PageIndexSlot(pageKey, m_PageIndexShift);; slot = (slot + 1) & mask)
    {
        const int32_t index = m_PageIndex[slot];
        if (index < 0)
            return nullptr;
        if (m_Pages[static_cast<size_t>(index)].pageKey == pageKey)
            return &m_Pages[static_cast<size_t>(index)];
    }
}

[[gnu::always_inline]] inline int UnusedAssetScan::FindRecord(InstanceID id)
{
    const uint32_t key = InstanceIDMap::KeyOf(id);
    const uint32_t pageKey = key >> InstanceIDMap::kPageBits;
    // References mostly name objects made near the one that holds them, and
    // marking goes from record to neighbouring record: the page of the last
    // lookup is tried first.
    const PageRecords* page = m_LastPage;
    if (page == nullptr || page->pageKey != pageKey)
    {
        page = FindPage(pageKey);
        if (page == nullptr)
            return -1;
        m_LastPage = page;
    }
    const uint32_t slot = key & (InstanceIDMap::kPageSlots - 1);
    const uint64_t word = page->present[slot >> 6];
    const uint64_t bit = uint64_t{1} << (slot & 63);
    if ((word & bit) == 0)
        return -1;
    return static_cast<int>(page->firstRecord[slot >> 6]) + CountBits(word & (bit - 1));
}

[[gnu::always_inline]] inline void UnusedAssetScan::MarkRecord(int recordIndex)
{
    uint8_t& mark = m_Marks[static_cast<size_t>(recordIndex)];
    mark |= kMarked;
    if ((mark & kFollowed) != 0)
        m_MarkStack.push_back(recordIndex);
}

[[gnu::always_inline]] inline void UnusedAssetScan::MarkID(InstanceID id)
{
    if (id == 0)
        return;
    const int recordIndex = FindRecord(id);
    if (recordIndex >= 0 && !IsMarked(static_cast<size_t>(recordIndex)))
        MarkRecord(recordIndex);
}

void UnusedAssetScan::MarkInstanceID(InstanceID id)
{
    MarkID(id);
}

void UnusedAssetScan::MarkObject(Object* object)
{
    if (object != nullptr)
        MarkInstanceID(object->GetInstanceID());
}

void UnusedAssetScan::MarkGameObjectOf(Object* component)
{
    MarkObject(static_cast<Component*>(component)->GetGameObjectPtr());
}

void UnusedAssetScan::MarkManagers()
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        MarkObject(ManagerObjectFromSlot(slot));
}

void UnusedAssetScan::DrainMarkStack()
{
    while (!m_MarkStack.empty())
    {
        // Fetched ahead: the object popped a few steps from now (unless
        // something pushed meanwhile comes first) and, closer, the blocks of
        // one fetched earlier (its references often lie there). Marking
        // destroys nothing, so every record's object is alive here.
        const size_t depth = m_MarkStack.size();
        if (depth > kFollowDistance)
            FetchRecordToFollow(m_Records[static_cast<size_t>(m_MarkStack[depth - 1 - kFollowDistance])]);
        if (depth > kFollowedBlocksDistance)
            FetchOwnedBlocksOf(m_Records[static_cast<size_t>(m_MarkStack[depth - 1 - kFollowedBlocksDistance])]);
        const int recordIndex = m_MarkStack.back();
        m_MarkStack.pop_back();
        MarkReferencesOf(recordIndex);
    }
}

void UnusedAssetScan::MarkObjects()
{
    MarkManagers();
    // Without a script host there are no wrappers to find.
    ScriptClass* wrapperClass = m_IncludeScripts ? EngineObjectScriptClass() : nullptr;
    if (wrapperClass != nullptr)
    {
        m_ScriptScan = ScriptApi::LivenessBegin(wrapperClass, static_cast<int>(m_RecordCount * 2),
                                                &ReportReachableScriptObjects, this, nullptr, nullptr);
        ScriptApi::LivenessFromStatics(m_ScriptScan);
    }
    DrainMarkStack();
    if (m_ScriptScan != nullptr)
    {
        ScriptApi::LivenessEnd(m_ScriptScan);
        m_ScriptScan = nullptr;
        // Whatever the end of the walk still reported is followed too.
        DrainMarkStack();
    }
}

void UnusedAssetScan::ReportReachableScriptObjects(ScriptObject** objects, int count, void* userData)
{
    UnusedAssetScan& scan = *static_cast<UnusedAssetScan*>(userData);
    for (int i = 0; i < count; ++i)
        scan.MarkInstanceID(ScriptApi::WrapperInstanceID(objects[i]));
}

void UnusedAssetScan::AddScriptRoot(ScriptObject* root)
{
    if (root != nullptr && m_ScriptScan != nullptr)
        ScriptApi::LivenessFromRoot(root, m_ScriptScan);
}

void UnusedAssetScan::MarkReferencesOf(int recordIndex)
{
    const UnusedAssetRecord record = m_Records[static_cast<size_t>(recordIndex)];
    Object* object = record.object;
    switch (record.GetClassID())
    {
    case ClassIDs::GameObject:
    {
        GameObject* gameObject = static_cast<GameObject*>(object);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            MarkObject(gameObject->GetComponentAtIndex(i));
        return;
    }
    case ClassIDs::Transform:
    {
        Transform* transform = static_cast<Transform*>(object);
        MarkGameObjectOf(transform);
        for (int i = 0; i < transform->GetChildCount(); ++i)
            MarkObject(transform->ChildAt(i));
        MarkObject(transform->GetParent());
        return;
    }
    case ClassIDs::Material:
        MarkReferencesOfMaterial(*static_cast<const Material*>(object));
        return;
    case ClassIDs::ScriptBehaviour:
        if (m_IncludeScripts)
        {
            MarkGameObjectOf(object);
            object->TransferReferences(m_Remap);
            AddScriptRoot(object->GetScriptObject());
            return;
        }
        break;
    default:
        break;
    }
    object->TransferReferences(m_Remap);
}

void UnusedAssetScan::MarkReferencesOfMaterial(const Material& material)
{
    MarkID(material.GetShaderInstanceID());
    for (const auto& entry : material.GetSavedProperties().GetTexEnvs())
        MarkID(entry.second.m_Texture.GetInstanceID());
}

void UnusedAssetScan::KeepUnmarkedRecords()
{
    // Marks are read eight at a time: eight marked records are passed over,
    // eight unmarked ones moved, at once.
    constexpr uint64_t kAllMarked = 0x0101010101010101u * kMarked;
    UnusedAssetRecord* const records = m_Records;
    const uint8_t* const marks = m_Marks;
    const size_t count = m_RecordCount;
    size_t kept = 0;
    for (size_t first = 0; first < count; first += sizeof(uint64_t))
    {
        const size_t end = std::min(count, first + sizeof(uint64_t));
        if (end - first == sizeof(uint64_t))
        {
            uint64_t word;
            std::memcpy(&word, marks + first, sizeof(word));
            if ((word & kAllMarked) == kAllMarked)
                continue;
            if ((word & kAllMarked) == 0)
            {
                std::copy(records + first, records + first + sizeof(uint64_t), records + kept);
                kept += sizeof(uint64_t);
                continue;
            }
        }
        for (size_t i = first; i < end; ++i)
            if ((marks[i] & kMarked) == 0)
                records[kept++] = records[i];
    }
    m_RecordCount = kept;
}

void UnusedAssetScan::DeleteObjects()
{
    // The unmarked records are destroyed in order under the registry mutex.
    // While the registry's removal count has grown only by this loop's own
    // removals, every record's object is still alive and named by its id, and
    // is destroyed through the record. Once anything else removed an object
    // (an event callback or a destructor that destroys others), each
    // remaining object is looked up by its id when its turn comes, and one
    // taken along is skipped. The records give the objects ahead of time to
    // fetch, first their first lines, then the rest of them with what freeing
    // them reads in the memory system, and, closer, the blocks their
    // destructors free; what reads an object is asked for only while the
    // record's object is known to be alive. Only the unmarked records are
    // kept for this.
    KeepUnmarkedRecords();
    // Destroying objects does not change the records.
    const UnusedAssetRecord* const records = m_Records;
    Object::LockRegistry();
    uint64_t expectedRemovals = m_RemovalsAtStart;
    bool recordsValid = true;
    const size_t count = m_RecordCount;
    for (size_t i = 0; i < count; ++i)
    {
        recordsValid = recordsValid && Object::RegistryRemovalCount() == expectedRemovals;
        if (i + kFirstLineDistance < count)
            __builtin_prefetch(records[i + kFirstLineDistance].object);
        if (i + kPrefetchDistance < count)
        {
            const UnusedAssetRecord& ahead = records[i + kPrefetchDistance];
            FetchObjectToDestroy(ahead.object, BytesFetchedOf(ahead));
            if (IsAliveAhead(ahead, recordsValid))
                PrefetchForFree(ahead.object, ahead.object->GetMemoryLabel());
        }
        if (i + kOwnedBlocksDistance < count)
        {
            const UnusedAssetRecord& ahead = records[i + kOwnedBlocksDistance];
            if (IsAliveAhead(ahead, recordsValid))
                FetchOwnedBlocksToDestroyOf(ahead);
        }
        const UnusedAssetRecord& record = records[i];
        Object* object = recordsValid ? record.object : Object::FindInstanceID(record.instanceID);
        if (object == nullptr)
            continue;
        Object::UnregisterInstanceID(object);
        ++expectedRemovals;
        Object::DeleteWithoutUnregister(object);
    }
    Object::UnlockRegistry();
}
