#include "Runtime/persistence/UnusedAssetScan.h"

#include <algorithm>
#include <chrono>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

// Hide flag: the object is not saved (and so is kept alive).
constexpr uint32_t kHideFlagDontSave = 4;
// Options of the scan's reference transfer.
constexpr uint32_t kScanTransferOptions = 0x2002000;
// How many objects ahead of the one being read are fetched.
constexpr size_t kPrefetchDistance = 16;
// How many objects ahead the blocks an object owns are fetched: by then the
// object itself has had time to arrive.
constexpr size_t kOwnedBlocksDistance = 8;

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
      m_Records(LabelAllocator<UnusedAssetRecord>(MemoryLabel::GarbageCollector)),
      m_Marks(LabelAllocator<uint8_t>(MemoryLabel::GarbageCollector)),
      m_DirectTable(LabelAllocator<int32_t>(MemoryLabel::GarbageCollector)),
      m_IDTable(LabelAllocator<IDSlot>(MemoryLabel::GarbageCollector)),
      m_MarkStack(LabelAllocator<int32_t>(MemoryLabel::GarbageCollector)),
      m_Collector(*this),
      m_Remap(kScanTransferOptions, false)
{
    m_Remap.SetGenerateIDFunctor(&m_Collector);
}

UnusedAssetScan::~UnusedAssetScan()
{
    if (m_ScriptScan != nullptr)
        ScriptApi::LivenessEnd(m_ScriptScan);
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

namespace {

// Scene objects made at run time are neither destroyed nor followed by the pass.
bool IsRunTimeSceneObject(const UnusedAssetRecord& record)
{
    const ClassID classID = record.GetClassID();
    return !record.IsStoredInFile() && (classID == ClassIDs::GameObject || classID == ClassIDs::Transform);
}

// Fibonacci hashing: consecutive ids (as the id counters hand them out) land
// far apart.
uint32_t IDTableSlot(InstanceID id, uint32_t shift)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> 32) >>
           shift;
}

}  // namespace

int UnusedAssetScan::FindLiveObjects()
{
    LabeledArray<Object*> objects{LabelAllocator<Object*>(MemoryLabel::GarbageCollector)};
    Object::CollectRegisteredObjects(objects);
    // Later counts follow the change of the map's size, which deciding the
    // roots below may already change by loading.
    m_RegisteredAtStart = Object::RegisteredObjectCount();
    m_Records.reserve(objects.size());
    m_Marks.reserve(objects.size());
    m_MarkStack.reserve(objects.size());
    // The objects lie anywhere in memory, in the map's order: the ones a few
    // steps ahead are fetched while the current one is read. Objects of
    // classes outside the class-id space are not counted as loaded and get no
    // record; nor do run-time scene objects. The others keep the map's order,
    // which is the order of destruction.
    int loadedObjects = 0;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (i + kPrefetchDistance < objects.size())
            __builtin_prefetch(objects[i + kPrefetchDistance]);
        Object* object = objects[i];
        if (!Object::IsDerivedFrom(object->GetCachedClassID(), ClassIDs::Object))
            continue;
        ++loadedObjects;
        const UnusedAssetRecord record = MakeRecord(object);
        if (!IsRunTimeSceneObject(record))
            AddRecord(record);
    }
    return loadedObjects;
}

[[gnu::always_inline]] inline void UnusedAssetScan::AddRecord(const UnusedAssetRecord& record)
{
    m_Records.push_back(record);
    m_Marks.push_back(IsLeafClass(record.GetClassID()) ? 0 : kFollowed);
    if (record.IsRoot())
        MarkRecord(static_cast<int>(m_Records.size() - 1));
}

[[gnu::always_inline]] inline UnusedAssetRecord UnusedAssetScan::MakeRecord(Object* object)
{
    UnusedAssetRecord record;
    record.object = object;
    record.instanceID = object->GetInstanceID();
    record.flags = static_cast<uint32_t>(object->GetClassID()) & UnusedAssetRecord::kClassIDMask;
    if (object->IsPersistent())
        record.flags |= UnusedAssetRecord::kStoredInFileBit;
    if (!IsRunTimeSceneObject(record) && IsRoot(record))
        record.flags |= UnusedAssetRecord::kRootBit;
    return record;
}

[[gnu::always_inline]] inline bool UnusedAssetScan::IsRoot(const UnusedAssetRecord& record)
{
    const ClassID classID = record.GetClassID();
    if (classID == ClassIDs::AssetBundle)
        return true;
    if (!record.IsStoredInFile())
    {
        if (classID == ClassIDs::ScriptBehaviour)
            return static_cast<Component*>(record.object)->GetGameObjectPtr() != nullptr;
        if (Object::IsDerivedFrom(classID, ClassIDs::Component))
            return true;
    }
    return (record.object->GetHideFlags() & kHideFlagDontSave) != 0;
}

void UnusedAssetScan::CreateObjectMapping()
{
    InstanceID largest = 0;
    size_t candidates = 0;
    size_t positive = 0;
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        if (IsMarked(i))
            continue;
        const UnusedAssetRecord& record = m_Records[i];
        largest = std::max(largest, record.instanceID);
        ++candidates;
        positive += record.instanceID > 0 ? 1 : 0;
    }
    const bool direct = largest < kDirectTableLimit;
    if (direct)
        m_DirectTable.assign(static_cast<size_t>(largest) + 1, -1);
    // Sized once for every candidate the direct table does not take, at most
    // two thirds full, rather than grown step by step: probe runs stay short
    // and the table stays small enough to keep much of it in the caches.
    const size_t hashed = direct ? candidates - positive : candidates;
    uint32_t bits = 4;
    while ((size_t{1} << bits) * 2 < 3 * hashed)
        ++bits;
    m_IDTable.assign(size_t{1} << bits, IDSlot{});
    m_IDTableShift = 32 - bits;

    // The ids land anywhere in the tables: the slot of the candidate a few
    // records ahead is fetched while the current one is entered.
    const size_t count = m_Records.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kPrefetchDistance < count && !IsMarked(i + kPrefetchDistance))
            FetchLookupOf(m_Records[i + kPrefetchDistance].instanceID);
        if (IsMarked(i))
            continue;
        const InstanceID id = m_Records[i].instanceID;
        if (direct && id > 0)
            m_DirectTable[static_cast<size_t>(id)] = static_cast<int32_t>(i);
        else
            AddToIDTable(id, static_cast<int32_t>(i));
    }
}

void UnusedAssetScan::AddToIDTable(InstanceID id, int32_t recordIndex)
{
    const size_t mask = m_IDTable.size() - 1;
    size_t slot = IDTableSlot(id, m_IDTableShift);
    while (m_IDTable[slot].id != 0 && m_IDTable[slot].id != id)
        slot = (slot + 1) & mask;
    m_IDTable[slot] = IDSlot{id, recordIndex};
}

int UnusedAssetScan::FindInIDTable(InstanceID id) const
{
    if (m_IDTable.empty() || id == 0)
        return -1;
    const size_t mask = m_IDTable.size() - 1;
    for (size_t slot = IDTableSlot(id, m_IDTableShift);; slot = (slot + 1) & mask)
    {
        const IDSlot& entry = m_IDTable[slot];
        if (entry.id == id)
            return entry.recordIndex;
        if (entry.id == 0)
            return -1;
    }
}

int UnusedAssetScan::FindRecord(InstanceID id) const
{
    if (id > 0 && static_cast<size_t>(id) < m_DirectTable.size())
        return m_DirectTable[static_cast<size_t>(id)];
    return FindInIDTable(id);
}

void UnusedAssetScan::MarkRecord(int recordIndex)
{
    uint8_t& mark = m_Marks[static_cast<size_t>(recordIndex)];
    mark |= kMarked;
    if ((mark & kFollowed) != 0)
        m_MarkStack.push_back(recordIndex);
}

void UnusedAssetScan::MarkInstanceID(InstanceID id)
{
    if (id == 0)
        return;
    FetchLookupOf(id);
    if (m_WaitingCount < kWaitingDepth)
    {
        m_Waiting[(m_WaitingFirst + m_WaitingCount++) % kWaitingDepth] = id;
        return;
    }
    // The oldest waiting id makes room; its slot has had time to arrive.
    const InstanceID oldest = m_Waiting[m_WaitingFirst];
    m_Waiting[m_WaitingFirst] = id;
    m_WaitingFirst = (m_WaitingFirst + 1) % kWaitingDepth;
    LookUpAndMark(oldest);
}

void UnusedAssetScan::FetchLookupOf(InstanceID id) const
{
    if (id > 0 && static_cast<size_t>(id) < m_DirectTable.size())
        __builtin_prefetch(&m_DirectTable[static_cast<size_t>(id)]);
    else if (!m_IDTable.empty())
        __builtin_prefetch(&m_IDTable[IDTableSlot(id, m_IDTableShift)]);
}

void UnusedAssetScan::LookUpAndMark(InstanceID id)
{
    const int recordIndex = FindRecord(id);
    if (recordIndex >= 0 && !IsMarked(static_cast<size_t>(recordIndex)))
        MarkRecord(recordIndex);
}

void UnusedAssetScan::LookUpWaitingIDs()
{
    while (m_WaitingCount > 0)
    {
        const InstanceID id = m_Waiting[m_WaitingFirst];
        m_WaitingFirst = (m_WaitingFirst + 1) % kWaitingDepth;
        --m_WaitingCount;
        LookUpAndMark(id);
    }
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
    for (;;)
    {
        if (m_MarkStack.empty())
        {
            if (m_WaitingCount == 0)
                return;
            LookUpWaitingIDs();
            continue;
        }
        // Fetched ahead: the object popped a few steps from now (unless
        // something pushed meanwhile comes first) and, closer, the blocks of
        // one fetched earlier (its references often lie there). Marking
        // destroys nothing, so every record's object is alive here.
        const size_t depth = m_MarkStack.size();
        if (depth > kPrefetchDistance)
            __builtin_prefetch(m_Records[static_cast<size_t>(m_MarkStack[depth - 1 - kPrefetchDistance])].object);
        if (depth > kOwnedBlocksDistance)
            m_Records[static_cast<size_t>(m_MarkStack[depth - 1 - kOwnedBlocksDistance])].object->FetchOwnedBlocks();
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
        m_ScriptScan = ScriptApi::LivenessBegin(wrapperClass, static_cast<int>(m_Records.size() * 2),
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

void UnusedAssetScan::DeleteObjects()
{
    // Each object is looked up by its id when its turn comes, under the
    // registry mutex: one that an earlier destructor took with it is skipped.
    // The records give the objects ahead of time to fetch.
    Object::LockRegistry();
    const size_t count = m_Records.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kPrefetchDistance < count && !IsMarked(i + kPrefetchDistance))
            __builtin_prefetch(m_Records[i + kPrefetchDistance].object);
        if (IsMarked(i))
            continue;
        Object* object = Object::FindInstanceID(m_Records[i].instanceID);
        if (object == nullptr)
            continue;
        Object::UnregisterInstanceID(object);
        Object::DeleteWithoutUnregister(object);
    }
    Object::UnlockRegistry();
}
