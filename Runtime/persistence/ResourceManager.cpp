/*
 * Stores asset paths with their object references, plus a dependency list per asset, and moves
 * both through the binary write, binary read, remap and type-tree visitors. The four visitor
 * methods go through the container first and the dependency list second, and the hand-written
 * container nodes have to describe the same bytes that the write produces. Reading leaves the
 * dependency list sorted by instance id; the binary search behind PreloadDependencies relies on
 * that order.
 */
#include "Runtime/persistence/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

using ContainerEntry = std::pair<CoreString, PPtr<Object>>;

// The smallest stored container entry: a path (its length) and a reference.
constexpr size_t kMinContainerEntryBytes = 4 + 8;

// One step of the depth-first dependency walk: an entry and the position of
// the next dependency to visit in it.
struct DependencyFrame {
    const ResourceManager_Dependency* entry;
    size_t next;
};

}  // namespace

bool ResourceManager::PathLess::operator()(const CoreString& a, const CoreString& b) const
{
    // memcmp compares unsigned bytes, so non-ASCII bytes sort after ASCII ones. With "ab" and
    // "abc" the common 2 bytes are equal and the size decides: "ab" comes first.
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Container(PathLess(), Container::allocator_type(label)),
      m_DependentAssets(LabelAllocator<ResourceManager_Dependency>(label))
{
}

bool ResourceManager::SkipInGarbageScan() const
{
    return true;
}

ClassID ResourceManager::GetClassID() const
{
    return ClassIDs::ResourceManager;
}

void ResourceManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    transfer.TypelessSize(static_cast<uint32_t>(m_Container.size()));
    for (const auto& [path, reference] : m_Container)
    {
        ContainerEntry entry(path, reference);
        transfer.Transfer(entry, "data");
    }
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
}

void ResourceManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    m_Container.clear();
    const uint32_t count = transfer.ReadElementCount(kMinContainerEntryBytes);
    for (uint32_t i = 0; i < count; ++i)
    {
        ContainerEntry entry;
        transfer.Transfer(entry, "data");
        // With the end as hint, an entry whose path is not below the last one goes in at amortized
        // constant cost; any other falls back to its sorted place. Equal paths land after those
        // already there, which keeps file order.
        m_Container.emplace_hint(m_Container.end(), std::move(entry.first), entry.second);
    }
    // The vector read bounds the count by what the stream still holds.
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // FindDependencies needs ascending ids. A stable sort keeps duplicate entries of an object in
    // file order, so the first one in the file is the one found.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
                         return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                     });
}

void ResourceManager::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    // Just the reference is visited: the path is the map's key and holds none.
    for (auto& entry : m_Container)
        transfer.Transfer(entry.second, "second");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
}

// Must mirror TransferWrite: a count, then per entry a string padded to 4 bytes and two 4-byte
// ids. Each opened node needs its matching close, or what follows is nested under the wrong
// parent.
void ResourceManager::TransferContainerTypeTree(TypeTreeTransfer& transfer)
{
    transfer.OpenNode("m_Container", "map", &m_Container, kNoMetaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, kNoMetaFlags);
    transfer.OpenNode("data", "pair", nullptr, kNoMetaFlags);

    transfer.OpenNode("first", "string", nullptr, kNoMetaFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
    transfer.DeclareLeaf("data", "char", nullptr, kNoMetaFlags, 1);
    transfer.CloseArrayNode();
    transfer.AlignTo4();
    transfer.CloseNode();

    transfer.OpenNode("second", "PPtr<Object>", nullptr, kNoMetaFlags);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.CloseNode();

    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}

void ResourceManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferContainerTypeTree(transfer);
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
}

ResourceManager::Range ResourceManager::FindPath(const CoreString& path) const
{
    // A query already in lower case is looked up as it is, without a copy.
    const bool lowerCase = std::none_of(path.begin(), path.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return lowerCase ? m_Container.equal_range(path) : m_Container.equal_range(ToLowerAscii(path));
}

void ResourceManager::AddResource(const CoreString& path, PPtr<Object> object)
{
    // Stored in lower case because FindPath lowers its query: an entry kept as "Foo" could not be
    // found.
    m_Container.emplace(ToLowerAscii(path), object);
}

const ResourceManager_Dependency* ResourceManager::FindDependencies(InstanceID instanceID) const
{
    // lower_bound gives the first entry whose id is not below the query, which may belong to
    // another object, hence the equality test.
    auto it = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                               [](const ResourceManager_Dependency& entry, InstanceID id) {
                                   return entry.m_Object.GetInstanceID() < id;
                               });
    if (it == m_DependentAssets.end() || it->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*it;
}

// With A needing B and C, and B needing A, asking for A resolves B, A, C: meeting A again resolves
// it but does not push its list a second time. The frames point into m_DependentAssets, so that
// list must not change during the walk.
void ResourceManager::PreloadDependencies(InstanceID instanceID)
{
    // An explicit stack rather than recursion: dependency chains in data can be
    // arbitrarily deep.
    std::unordered_set<InstanceID, std::hash<InstanceID>, std::equal_to<InstanceID>, LabelAllocator<InstanceID>>
        visited(0, std::hash<InstanceID>(), std::equal_to<InstanceID>(), LabelAllocator<InstanceID>(MemoryLabel::TempAlloc));
    LabeledArray<DependencyFrame> stack{LabelAllocator<DependencyFrame>(MemoryLabel::TempAlloc)};

    auto enter = [&](InstanceID id) {
        if (visited.count(id) != 0)
            return;
        const ResourceManager_Dependency* entry = FindDependencies(id);
        if (entry == nullptr)
            return;
        visited.insert(id);
        stack.push_back(DependencyFrame{entry, 0});
    };

    enter(instanceID);
    while (!stack.empty())
    {
        DependencyFrame& frame = stack.back();
        if (frame.next == frame.entry->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // The copy is taken and the position advanced before enter runs, since its push_back may
        // move the stack's storage and leave frame dangling.
        const PPtr<Object> dependency = frame.entry->m_Dependencies[frame.next++];
        dependency.Resolve();
        enter(dependency.GetInstanceID());
    }
}

ResourceManager* ResourceManagerInstance()
{
    return static_cast<ResourceManager*>(ManagerFromSlot(kResourceManagerSlot));
}

void DeclareResourceManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::ResourceManager, ClassIDs::GlobalGameManager, "ResourceManager",
                           sizeof(ResourceManager), &ProduceObject<ResourceManager>, false);
}
