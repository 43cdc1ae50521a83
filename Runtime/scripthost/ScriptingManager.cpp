/*
 * Ties engine classes to script classes and holds the project's script references, its assembly
 * images and the shared script caches. The assembly names come from serialized data; OnAwake opens
 * those assemblies and builds the class tables from them, so the data must be read before it runs.
 * One table leads from ClassID to wrapper class, a sorted one leads back. The Find functions at
 * the end reach the manager through its slot and give null when there is none.
 */
#include "Runtime/scripthost/ScriptingManager.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace {

constexpr const char* kEngineAssembly = "OrvaneEngine.dll";
constexpr const char* kEngineNamespace = "OrvaneEngine";
constexpr const char* kEngineAudioNamespace = "OrvaneEngine.Audio";
constexpr MemoryLabel kLabel = MemoryLabel::ScriptManager;

// Where ScriptApi::NewWrapperForClassID finds wrapper classes.
ScriptClass* LookupWrapperClass(ClassID classID)
{
    // ScriptingManagerInstance dereferences the slot's content, so the slot must be checked first.
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    return ScriptingManagerInstance().WrapperClassForClassID(classID);
}

}  // namespace

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Scripts(ScriptReferenceOrder{}, LabelAllocator<PPtr<ScriptAsset>>(kLabel)),
      m_ClassIDToScriptClass(LabelAllocator<ScriptClass*>(kLabel)),
      m_ScriptClassToClassID(LabelAllocator<ClassIDPair>(kLabel)),
      m_AssemblyNames(LabelAllocator<CoreString>(kLabel)),
      m_AssemblyImages(LabelAllocator<ScriptImage*>(kLabel))
{
    SetManagerSlot(kScriptingManagerSlot, this);
    // Until OnAwake builds the tables, lookups through this function give null, because
    // WrapperClassForClassID checks each id against a table that is still empty.
    ScriptApi::SetWrapperClassLookup(&LookupWrapperClass);
}

ScriptingManager::~ScriptingManager()
{
    // The flag is set only in OnAwake, so a manager that never awoke leaves the current hook
    // alone.
    if (m_InstalledLogHook)
        SetStackTraceHook(nullptr);
    // The facts are a member of this object, so the global pointer to them must not outlive it.
    // Facts installed by someone else stay.
    if (ScriptComponentFactsInstance() == &m_ComponentFacts)
        SetScriptComponentFacts(nullptr);
    // Nothing may reach the tables through the slot while they are freed.
    GetManagerSlotTable().ClearSlotsOf(this);
}

ClassID ScriptingManager::GetClassID() const { return ClassIDs::ScriptingManager; }

bool ScriptingManager::SupportsAssemblyReload() const { return false; }

void ScriptingManager::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    // This has to come before the steps below: the handler lookup, the common classes and the
    // class tables all search the images opened here.
    OpenAssemblies();
    RegisterUnhandledExceptionCatcher();
    BuildCommonScriptClasses(m_CommonClasses);
    RebuildClassIDToScriptingClass();
    SetStackTraceHook(&ScriptStackTraceLogHook);
    m_InstalledLogHook = true;
    // Engine code learns about script components from the script host from now on.
    if (ScriptComponentFactsInstance() == nullptr)
        SetScriptComponentFacts(&m_ComponentFacts);
}

void ScriptingManager::OpenAssemblies()
{
    ScriptApi::CurrentDomain();  // starts the runtime when it is not running yet
    // Each image keeps the index of its name, and an empty name leaves a null entry instead of
    // shifting the rest. FindEngineClass relies on this when it takes the front image.
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = ScriptRuntime::Get().FindImage(m_AssemblyNames[i].c_str());
}

void ScriptingManager::RegisterUnhandledExceptionCatcher()
{
    ScriptMethod* method =
        FindScriptMethod(kEngineAssembly, kEngineNamespace, "UnhandledExceptionHandler", "RegisterUECatcher", 0);
    // The handler is optional: without its class or method, awakening goes on with no catcher
    // registered.
    if (method == nullptr)
        return;
    // The target stays null, as for a static method. An exception raised by the call is logged and
    // does not stop OnAwake.
    ScriptingInvocationNoArgs invocation(method);
    invocation.Invoke();
}

// ---- Serialization ----

template <class TransferT>
void ScriptingManager::TransferScripts(TransferT& transfer)
{
    // One body serves all four transfers, with the branch picked at compile time. Writing, reading
    // and the type tree must agree on the layout: a count, then a file id and a path id for each
    // reference.
    if constexpr (std::is_same_v<TransferT, BinaryWriteTransfer>)
    {
        transfer.TypelessSize(static_cast<uint32_t>(m_Scripts.size()));
        for (PPtr<ScriptAsset> script : m_Scripts)
            transfer.Transfer(script, "data");
    }
    else if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
    {
        // A reference is a file id and a path id.
        const uint32_t count = transfer.ReadElementCount(8);
        // What the set held before is replaced, not merged.
        m_Scripts.clear();
        for (uint32_t i = 0; i < count; ++i)
        {
            PPtr<ScriptAsset> script;
            transfer.Transfer(script, "data");
            // Inserting puts the references into ScriptReferenceOrder whatever their order in the
            // data, and duplicates collapse, so the set can end up smaller than count.
            m_Scripts.insert(script);
        }
    }
    else if constexpr (std::is_same_v<TransferT, ReferenceRemapTransfer>)
    {
        // Remapping can change the value an element is ordered by, which must not happen inside an
        // ordered set. A temporary copy is remapped instead, and the set is rebuilt from it only
        // when the transfer writes back; references that became equal then merge into one.
        LabeledArray<PPtr<ScriptAsset>> scripts(m_Scripts.begin(), m_Scripts.end(),
                                                LabelAllocator<PPtr<ScriptAsset>>(MemoryLabel::TempAlloc));
        for (PPtr<ScriptAsset>& script : scripts)
            transfer.Transfer(script, "data");
        if (transfer.IsWriteBack())
        {
            m_Scripts.clear();
            m_Scripts.insert(scripts.begin(), scripts.end());
        }
    }
    else
    {
        // Describes the layout without touching the elements. The two 4-byte leaves make up the 8
        // bytes per element that the read branch passes to ReadElementCount, and every opened node
        // is closed in reverse order.
        transfer.OpenNode("m_Scripts", "set", &m_Scripts, 0);
        transfer.OpenArrayNode("Array", "Array", nullptr, 0);
        transfer.OpenNode("data", "PPtr<ScriptAsset>", nullptr, 0);
        transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
        transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
        transfer.CloseNode();
        transfer.CloseArrayNode();
        transfer.CloseNode();
    }
}

void ScriptingManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferScripts(transfer);
    // The order is base data, scripts, names. TransferRead and TransferTypeTree follow the same
    // order, so a change here has to be made in all three.
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

void ScriptingManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferScripts(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

void ScriptingManager::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    // The assembly names hold no object references, so they take no part in remapping.
    TransferScripts(transfer);
}

void ScriptingManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferScripts(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

// ---- Class lookups ----

ScriptClass* ScriptingManager::FindClass(const char* /*assemblyName*/, const char* nameSpace, const char* name) const
{
    // The core library comes first, then the images in the order of m_AssemblyNames, and the first
    // hit wins. A project class with the namespace and name of a core class is therefore not
    // reachable here.
    if (ScriptClass* klass = ScriptApi::ClassFromName(ScriptApi::CorlibImage(), nameSpace, name))
        return klass;
    for (ScriptImage* image : m_AssemblyImages)
        if (ScriptClass* klass = ScriptApi::ClassFromName(image, nameSpace, name))
            return klass;
    return nullptr;
}

ScriptClass* ScriptingManager::FindEngineClass(const char* name, const char* nameSpace, bool optional) const
{
    // Only the first image is searched, unlike in FindClass, so a class of the same name in
    // another assembly cannot be returned by mistake.
    ScriptImage* engineImage = m_AssemblyImages.empty() ? nullptr : m_AssemblyImages.front();
    ScriptClass* klass = ScriptApi::ClassFromName(engineImage, nameSpace, name);
    // A caller that passes optional gets the null without the log entry.
    if (klass == nullptr && !optional)
        ErrorString(
            PrintfToString("Script Class %s couldn't be found! This might lead to random crashes later on!", name)
                .c_str());
    return klass;
}

// ---- Class tables ----

ScriptClass* ScriptingManager::FindScriptTwin(ClassID classID, ScriptClass* scriptObjectClass) const
{
    if (scriptObjectClass == nullptr)
        return nullptr;
    const char* name = Object::GetClassNameByID(classID);
    // The main engine namespace is tried before the audio one, so it wins when both have the name.
    ScriptClass* klass = FindClass(kEngineAssembly, kEngineNamespace, name);
    if (klass == nullptr)
        klass = FindClass(kEngineAssembly, kEngineAudioNamespace, name);
    // FindClass searches every opened assembly and matches by name alone, so the hit may be
    // unrelated. Only a class derived from the script-side Object counts as a twin.
    if (klass == nullptr || !ScriptApi::ClassIsSubclassOf(klass, scriptObjectClass))
        return nullptr;
    return klass;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    LabeledArray<ClassID> classIDs{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    Object::CollectDerivedClassIDs(ClassIDs::Object, classIDs, false);
    std::sort(classIDs.begin(), classIDs.end());
    // The table is indexed by ClassID, so the highest id sets its size: ids 1, 4 and 20 give 21
    // entries, and those without a class stay null. Sorting also matters to SortReverseMap, which
    // relies on ids being added in ascending order.
    const size_t tableSize = classIDs.empty() ? 1 : static_cast<size_t>(classIDs.back()) + 1;

    m_ClassIDToScriptClass.clear();
    m_ScriptClassToClassID.clear();
    // Both remembered lookups describe the old tables and have to go with them. SIZE_MAX fails the
    // bounds check in ClassIDForScriptClass, so the next lookup searches.
    m_LastTwinIndex.store(SIZE_MAX, std::memory_order_relaxed);
    m_LastWithoutTwin.store(nullptr, std::memory_order_relaxed);
    m_ClassIDToScriptClass.assign(tableSize, nullptr);

    ScriptClass* scriptObjectClass = FindClass(kEngineAssembly, kEngineNamespace, "Object");
    // All twins are collected before any wrapper is chosen, because a base class may have a higher
    // id than the class that falls back on it.
    LabeledArray<ScriptClass*> twins(tableSize, nullptr, LabelAllocator<ScriptClass*>(MemoryLabel::TempAlloc));
    for (ClassID classID : classIDs)
        twins[static_cast<size_t>(classID)] = FindScriptTwin(classID, scriptObjectClass);

    for (ClassID classID : classIDs)
    {
        ScriptClass* own = twins[static_cast<size_t>(classID)];
        ScriptClass* wrapper = own;
        // Climbs to the nearest base with a twin and stops before Object, whose twin is not used
        // as a fallback. If 50 derives from 8 and 8 from 2, and only 2 has a twin, then 50 and 8
        // both get the twin of 2.
        for (ClassID base = Object::GetSuperClassID(classID); wrapper == nullptr && base != ClassIDs::Object;
             base = Object::GetSuperClassID(base))
            wrapper = static_cast<size_t>(base) < tableSize ? twins[static_cast<size_t>(base)] : nullptr;
        m_ClassIDToScriptClass[static_cast<size_t>(classID)] = wrapper;
        // Only a class's own twin enters the reverse table. An inherited wrapper would lead from
        // one script class to several ids.
        if (own != nullptr)
            m_ScriptClassToClassID.emplace_back(own, classID);
    }
    SortReverseMap();
}

void ScriptingManager::SortReverseMap()
{
    const auto byHandle = [](const ClassIDPair& a, const ClassIDPair& b) {
        // std::less gives a total order even for unrelated pointers, which plain < does not
        // promise. The binary search in ClassIDForScriptClass must use the same order.
        return std::less<ScriptClass*>()(a.first, b.first);
    };
    // The sort is stable, so entries of one script class stay in ascending ClassID order and
    // std::unique keeps the lowest. If A was added with 8 and again with 20, A leads back to 8.
    std::stable_sort(m_ScriptClassToClassID.begin(), m_ScriptClassToClassID.end(), byHandle);
    const auto sameHandle = [](const ClassIDPair& a, const ClassIDPair& b) { return a.first == b.first; };
    m_ScriptClassToClassID.erase(
        std::unique(m_ScriptClassToClassID.begin(), m_ScriptClassToClassID.end(), sameHandle),
        m_ScriptClassToClassID.end());
}

ScriptClass* ScriptingManager::WrapperClassForClassID(ClassID classID) const
{
    // Negative ids and ids above the highest one at the last rebuild give null, just like a class
    // without a wrapper.
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToScriptClass.size())
        return nullptr;
    return m_ClassIDToScriptClass[static_cast<size_t>(classID)];
}

ClassID ScriptingManager::ClassIDForScriptClass(ScriptClass* klass) const
{
    // Two remembered results answer repeated questions without a search: the last class found to
    // have no twin, and the table index of the last class that had one.
    if (klass == nullptr || klass == m_LastWithoutTwin.load(std::memory_order_relaxed))
        return -1;
    const size_t last = m_LastTwinIndex.load(std::memory_order_relaxed);
    // The entry is compared with klass before it is used, so an index left by a lookup of another
    // class costs only a search and does not give a wrong id.
    if (last < m_ScriptClassToClassID.size() && m_ScriptClassToClassID[last].first == klass)
        return m_ScriptClassToClassID[last].second;
    const auto it = std::lower_bound(
        m_ScriptClassToClassID.begin(), m_ScriptClassToClassID.end(), klass,
        [](const ClassIDPair& entry, ScriptClass* wanted) { return std::less<ScriptClass*>()(entry.first, wanted); });
    // lower_bound gives the first entry not ordered before klass, which may belong to another
    // class, so equality must still be checked.
    if (it == m_ScriptClassToClassID.end() || it->first != klass)
    {
        m_LastWithoutTwin.store(klass, std::memory_order_relaxed);
        return -1;
    }
    m_LastTwinIndex.store(static_cast<size_t>(it - m_ScriptClassToClassID.begin()), std::memory_order_relaxed);
    return it->second;
}

ScriptObject* ScriptingManager::NewObjectOfClass(ScriptClass* klass)
{
    return klass == nullptr ? nullptr : ScriptApi::NewObject(klass);
}

// ---- Script caches ----

ScriptAssetCache* ScriptingManager::FindScriptCache(uint32_t key, ScriptClass* klass) const
{
    // Key and script class identify a cache together, so one key can have a separate cache for
    // each class.
    const auto it = m_ScriptCaches.find(CacheKey(key, klass));
    return it == m_ScriptCaches.end() ? nullptr : it->second;
}

void ScriptingManager::RegisterScriptCache(ScriptAssetCache* cache)
{
    if (cache == nullptr)
        return;
    // Indexing adds a null entry for a new pair. When the pair already has a cache, that one stays
    // and the newcomer gets no reference from the map.
    ScriptAssetCache*& stored = m_ScriptCaches[CacheKey(cache->GetKey(), cache->GetScriptClass())];
    if (stored != nullptr)
        return;
    cache->AddReference();
    stored = cache;
}

void ScriptingManager::ReleaseScriptCache(uint32_t key, ScriptClass* klass)
{
    const auto it = m_ScriptCaches.find(CacheKey(key, klass));
    if (it == m_ScriptCaches.end())
        return;
    ScriptAssetCache* cache = it->second;
    // The map itself holds one reference, so a count of 2 or more means the cache is in use
    // elsewhere and stays registered. At 1 only the map's own reference is left.
    if (cache != nullptr && cache->GetReferenceCount() >= 2)
        return;
    // The entry goes before the reference does, so the map does not point at a cache whose last
    // reference is gone.
    m_ScriptCaches.erase(it);
    if (cache != nullptr)
        cache->RemoveReference();
}

// ---- Scripts ----

template <class Predicate>
ScriptAsset* ScriptingManager::FindFirstScript(Predicate matches)
{
    // References that resolve to no object are erased on the way, so even a lookup can shrink the
    // set. The erase yields the next position, hence no increment in that case. The search stops
    // at the first match and leaves later references unvisited.
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();) {
        ScriptAsset* script = it->Resolve();
        if (script == nullptr) {
            it = m_Scripts.erase(it);
            continue;
        }
        if (matches(*script))
            return script;
        ++it;
    }
    return nullptr;
}

ScriptAsset* ScriptingManager::FindScriptAssetByClass(ScriptClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return FindFirstScript([klass](const ScriptAsset& script) { return script.GetClass() == klass; });
}

ScriptAsset* ScriptingManager::FindScriptAssetByClassName(const char* name)
{
    const CoreString wanted = name == nullptr ? "" : name;
    // Only the class name is compared. When two namespaces have a class of this name, the first in
    // set order is returned.
    return FindFirstScript([&wanted](const ScriptAsset& script) { return script.GetScriptClassName() == wanted; });
}

ScriptAsset* ScriptingManager::FindScriptAsset(const char* className, const char* nameSpace, const char* assemblyName)
{
    // A null part is compared as an empty string and is not a wildcard: a null namespace matches
    // only scripts whose namespace is empty.
    const CoreString wantedClass = className == nullptr ? "" : className;
    const CoreString wantedNamespace = nameSpace == nullptr ? "" : nameSpace;
    const CoreString wantedAssembly = assemblyName == nullptr ? "" : assemblyName;
    return FindFirstScript([&](const ScriptAsset& script) {
        return script.GetScriptClassName() == wantedClass && script.GetNamespace() == wantedNamespace &&
               script.GetAssemblyName() == wantedAssembly;
    });
}

// ---- Registration and free functions ----

void DeclareScriptingManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::ScriptingManager, ClassIDs::GlobalGameManager, "ScriptingManager",
                           sizeof(ScriptingManager), &ProduceObject<ScriptingManager>, false);
}

ScriptingManager& ScriptingManagerInstance()
{
    // The slot is not checked here, so callers must know that the manager exists.
    // FindScriptingManager is the variant that tests first.
    return *static_cast<ScriptingManager*>(ManagerFromSlot(kScriptingManagerSlot));
}

Object* ScriptingManagerObject() { return ManagerObjectFromSlot(kScriptingManagerSlot); }

ScriptingManager* FindScriptingManager()
{
    return HasManagerInSlot(kScriptingManagerSlot) ? &ScriptingManagerInstance() : nullptr;
}

const CommonScriptClasses* FindCommonScriptClasses()
{
    ScriptingManager* manager = FindScriptingManager();
    // The result points into the manager and must not be kept beyond its lifetime. OnAwake is what
    // fills the classes in.
    return manager == nullptr ? nullptr : &manager->GetCommonClasses();
}

bool InitScriptingRuntime(const char* /*configFolder*/, const char* /*dataFolder*/, int /*argumentCount*/,
                          const char** /*arguments*/)
{
    RegisterScriptCallablesWithModules();
    ScriptRuntime::Get().RootDomain()->SetName("Tavrik Root Domain");
    return true;
}

ScriptMethod* FindScriptMethod(const char* assemblyName, const char* nameSpace, const char* className,
                               const char* methodName, int searchFlags)
{
    ScriptingManager* manager = FindScriptingManager();
    ScriptClass* klass = manager == nullptr ? nullptr : manager->FindClass(assemblyName, nameSpace, className);
    // A missing manager and a missing class both end here without a log entry;
    // FindRequiredScriptMethod is the variant that reports.
    if (klass == nullptr)
        return nullptr;
    return ScriptApi::FindMethod(klass, methodName, -1, searchFlags);
}

ScriptClass* FindRequiredScriptClass(const char* assemblyName, const char* nameSpace, const char* name)
{
    ScriptingManager* manager = FindScriptingManager();
    ScriptClass* klass = manager == nullptr ? nullptr : manager->FindClass(assemblyName, nameSpace, name);
    // The error is only logged and the null is still returned, so callers have to check the
    // result.
    if (klass == nullptr)
        ErrorString(PrintfToString("Unable to find type [%s]%s.%s", assemblyName, nameSpace, name).c_str());
    return klass;
}

ScriptMethod* FindRequiredScriptMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                       const char* methodName)
{
    ScriptMethod* method = FindScriptMethod(assemblyName, nameSpace, className, methodName, 0);
    // One message covers three causes: no script manager, no such class, or no such method in it.
    if (method == nullptr)
        ErrorString(PrintfToString("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace,
                                   className)
                        .c_str());
    return method;
}
