#include "Runtime/scene/CloneObject.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/BlockMemoryCacheWriter.h"
#include "Runtime/persistence/MemoryCacherReadBlocks.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/RemapFunctorTempRemapTable.h"
#include "Runtime/scene/TempRemapTable.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"

namespace {

constexpr size_t kReservedPairs = 64;
// The clones listed before the table is filled: room for a few hundred, so
// that most hierarchies never move the list (temporary storage is cheap).
constexpr size_t kReservedClones = 512;
constexpr int32_t kAwakeFromCode = 4;
constexpr int32_t kAwakeInactive = 0;
constexpr char kCloneSuffix[] = "(Clone)";

Object* CreateRunTimeObject(ClassID classID)
{
    return Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
}

// The game object whose hierarchy a copy of source takes; null for assets and
// detached components.
GameObject* GameObjectToCopy(Object& source)
{
    if (GameObject* gameObject = DynamicCastToGameObject(&source))
        return gameObject;
    if (Component* component = DynamicCastToComponent(&source))
        return component->GetGameObjectPtr();
    return nullptr;
}

template <class T>
void CopyAs(const Object& source, Object& clone)
{
    static_cast<T&>(clone).CopyClonedFieldsFrom(static_cast<const T&>(source));
}

// CopyAs<T> when source and clone are objects of exactly T (a class derived
// from T may transfer more fields), else null.
template <class T>
ClonedFieldCopy CopyIfExactly(const Object& source, const Object& clone)
{
    if (typeid(source) != typeid(T) || typeid(clone) != typeid(T))
        return nullptr;
    return &CopyAs<T>;
}

// The direct copy of the class (by its id) when there is one and source and
// clone are objects of exactly that class; null otherwise.
ClonedFieldCopy DirectCopyOf(ClassID classID, const Object& source, const Object& clone)
{
    switch (classID) {
        case ClassIDs::Transform:
            return CopyIfExactly<Transform>(source, clone);
        case ClassIDs::MeshFilter:
            return CopyIfExactly<MeshFilter>(source, clone);
        case ClassIDs::MeshRenderer:
            return CopyIfExactly<MeshRenderer>(source, clone);
        default:
            return nullptr;
    }
}

void CopyGameObjectFields(const Object& source, Object& clone)
{
    static_cast<GameObject&>(clone).CopyFieldsWithoutHierarchyLinks(static_cast<const GameObject&>(source));
}

// How the pair is copied (classID: the source's class): a game object's
// fields directly (none of them is a reference), a class with a direct copy by
// it, anything else through the blocks (null).
ClonedFieldCopy CloneCopyOf(ClassID classID, const Object& source, const Object& clone)
{
    if (classID == ClassIDs::GameObject && clone.GetClassID() == ClassIDs::GameObject)
        return &CopyGameObjectFields;
    return DirectCopyOf(classID, source, clone);
}

// Lists the pair (classID: the source's class); it enters the table once the
// whole walk is done (RecordInTable). The way to copy it is chosen now, while
// both objects are at hand.
void Record(Object& source, ClassID classID, Object& clone, ClonedPairs& created)
{
    created.push_back(ClonedPair{&source, &clone, source.GetInstanceID(), clone.GetInstanceID(),
                                 CloneCopyOf(classID, source, clone)});
}

// CreateEmptyClone for an object of the class.
Object* CreateEmptyCloneOf(Object& object, ClassID classID)
{
    Object* clone = CreateRunTimeObject(classID);
    if (clone == nullptr)
        return nullptr;
    if (Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour))
        if (ScriptComponentFacts* facts = ScriptComponentFactsInstance())
            facts->CopyScriptFrom(clone, &object);
    return clone;
}

// The first pair of each source in created, by ascending source id (signed).
// A clone's sources are mostly run-time objects made together, their ids
// close: then each id takes a slot in a span covering them all; otherwise the
// ids (with their positions) are sorted.
ClonedPairs FirstPairsBySourceID(const ClonedPairs& created)
{
    constexpr size_t kSlotsPerPair = 8;
    ClonedPairs firsts{created.get_allocator()};
    const size_t count = created.size();
    if (count == 0)
        return firsts;
    InstanceID lowest = created[0].sourceID;
    InstanceID highest = lowest;
    for (const ClonedPair& pair : created) {
        lowest = std::min(lowest, pair.sourceID);
        highest = std::max(highest, pair.sourceID);
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(highest) - lowest) + 1;
    firsts.reserve(count);
    if (span <= count * kSlotsPerPair) {
        // Slot of each id: 1 + the position of its first pair, 0 for none.
        LabeledArray<uint32_t> slots{LabelAllocator<uint32_t>(MemoryLabel::TempAlloc)};
        slots.resize(static_cast<size_t>(span));
        for (size_t i = 0; i < count; ++i) {
            uint32_t& slot = slots[static_cast<size_t>(int64_t{created[i].sourceID} - lowest)];
            if (slot == 0)
                slot = static_cast<uint32_t>(i + 1);
        }
        for (const uint32_t slot : slots)
            if (slot != 0)
                firsts.push_back(created[slot - 1]);
        return firsts;
    }
    // Each key: the id (biased to unsigned) above the pair's position.
    LabeledArray<uint64_t> keys{LabelAllocator<uint64_t>(MemoryLabel::TempAlloc)};
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto biased = static_cast<uint32_t>(created[i].sourceID) ^ 0x80000000u;
        keys.push_back((static_cast<uint64_t>(biased) << 32) | i);
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < count; ++i)
        if (i == 0 || (keys[i] >> 32) != (keys[i - 1] >> 32))
            firsts.push_back(created[static_cast<uint32_t>(keys[i])]);
    return firsts;
}

// Enters the pairs into the table, sorted by source id, and leaves in created
// only the pairs the table took, in its order. A source met a second time (a
// component listed twice) keeps its first clone, as does a source the table
// already held; the other clone is created but neither copied nor awakened.
void RecordInTable(TempRemapTable& table, ClonedPairs& created)
{
    ClonedPairs firsts = FirstPairsBySourceID(created);
    if (table.Size() == 0) {
        // One fill of the empty table: 64 pairs reserved, doubled until all fit.
        size_t capacity = kReservedPairs;
        while (capacity < firsts.size())
            capacity *= 2;
        LabeledArray<TempRemapTable::Pair> pairs{LabelAllocator<TempRemapTable::Pair>(MemoryLabel::TempAlloc)};
        pairs.reserve(capacity);
        for (const ClonedPair& pair : firsts)
            pairs.emplace_back(pair.sourceID, pair.cloneID);
        table.AssignSorted(std::move(pairs));
        created.swap(firsts);
        return;
    }
    table.Reserve(kReservedPairs);
    created.clear();
    for (const ClonedPair& pair : firsts)
        if (table.Insert(pair.sourceID, pair.cloneID))
            created.push_back(pair);
}

// Clones every component of source onto clone, in list order.
void CloneComponents(GameObject& source, GameObject& clone, ClonedPairs& created)
{
    GameObject::ComponentList& sourceList = source.GetComponentListToWalk();
    GameObject::ComponentList& cloneList = clone.GetComponentListInternal();
    cloneList.reserve(sourceList.size());
    for (GameObject::ComponentPair& entry : sourceList) {
        Component* component = entry.component.Resolve();
        if (component == nullptr)
            continue;
        const ClassID classID = component->GetClassID();
        Object* copy = CreateEmptyCloneOf(*component, classID);
        if (copy == nullptr)
            continue;
        auto* componentCopy = static_cast<Component*>(copy);
        cloneList.push_back(GameObject::ComponentPair{entry.classID, TaggedPPtr<Component>(componentCopy)});
        componentCopy->SetGameObjectInternal(&clone);
        Record(*component, classID, *componentCopy, created);
    }
}

// The writer, functor and remap transfer of the copies that go through the
// blocks, made for the first one.
struct BlockCopier {
    explicit BlockCopier(const TempRemapTable& table)
        : writer(MemoryLabel::TempAlloc), functor(table), remap(kSkipHierarchyLinks, true)
    {
        remap.SetGenerateIDFunctor(&functor);
    }

    BlockMemoryCacheWriter writer;
    RemapFunctorTempRemapTable functor;
    ReferenceRemapTransfer remap;
};

// Writes source through the writer and reads it back into clone, then
// redirects clone's references through remap.
void CopyThroughBlocks(Object& source, Object& clone, BlockMemoryCacheWriter& writer, ReferenceRemapTransfer& remap)
{
    BinaryWriteTransfer write(kSkipHierarchyLinks);
    write.GetCursor().Begin(writer);
    source.TransferWrite(write);
    write.GetCursor().Complete();

    const size_t size = writer.GetDataSize();
    MemoryCacherReadBlocks reader(writer.GetBlocks(), size, BlockMemoryCacheWriter::kBlockSize);
    BinaryReadTransfer read(kSkipHierarchyLinks);
    read.GetCursor().Begin(reader, 0, size);
    clone.TransferRead(read);
    read.GetCursor().End();

    clone.TransferReferences(remap);
}

// Copies the pair's source into its clone, by the pair's direct copy or else
// through the blocks.
void CopyClone(const ClonedPair& pair, const TempRemapTable& table, std::optional<BlockCopier>& copier)
{
    if (pair.directCopy != nullptr) {
        pair.directCopy(*pair.source, *pair.clone);
        return;
    }
    if (!copier)
        copier.emplace(table);
    CopyThroughBlocks(*pair.source, *pair.clone, copier->writer, copier->remap);
}

// The first step of the awakening: the clone's hide flags to 0, the clone
// into the queue.
void PrepareAwakening(Object& clone, ActivationQueue& queue)
{
    clone.SetHideFlags(0);
    queue.Add(&clone);
}

void AppendCloneSuffix(Object& clone)
{
    CoreString name(clone.GetName());
    name += kCloneSuffix;
    clone.SetName(name.c_str());
}

// The transform a placed clone moves: its own game object's for a game object
// or a component, none otherwise.
Transform* TransformToPlace(Object& clone)
{
    if (GameObject* gameObject = DynamicCastToGameObject(&clone))
        return gameObject->GetTransform();
    if (Component* component = DynamicCastToComponent(&clone)) {
        GameObject* gameObject = component->GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    }
    return nullptr;
}

void Place(Object& clone, const Vector3f& position, const Quaternionf& rotation)
{
    Transform* transform = TransformToPlace(clone);
    if (transform == nullptr)
        return;
    if (transform->GetClassID() == ClassIDs::RectTransform)
        transform->OnAwake(kAwakeInactive);
    transform->SetPosition(position);
    transform->SetRotation(rotation);
}

}  // namespace

// ---- Whole operations ----

namespace {

// CloneWithoutAwake, leaving in created the (source, clone) pairs of the
// table, in its order. Given a queue, each clone also takes the first step of
// its awakening right after its copy, while it is at hand: that step touches
// only the clone's hide flags (and a game object's, its components'), which
// no copy reads or writes.
Object* CloneWithoutAwake(Object& source, TempRemapTable& table, ClonedPairs& created, ActivationQueue* awakening)
{
    CollectAndCreateClones(source, table, created);
    if (awakening != nullptr)
        awakening->Reserve(created.size());

    // Each copy reads its own source and writes its own clone, so the order
    // of the copies does not matter.
    std::optional<BlockCopier> copier;
    Object* sourceClone = nullptr;
    for (const ClonedPair& pair : created) {
        CopyClone(pair, table, copier);
        if (awakening != nullptr)
            PrepareAwakening(*pair.clone, *awakening);
        if (pair.source == &source)
            sourceClone = pair.clone;
    }
    return sourceClone;
}

ClonedPairs MakeClonedPairs()
{
    ClonedPairs created{LabelAllocator<ClonedPair>(MemoryLabel::TempAlloc)};
    created.reserve(kReservedClones);
    return created;
}

}  // namespace

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    ClonedPairs created = MakeClonedPairs();
    // The clones are queued in the table's order as they are copied; only
    // renaming comes between that and their awakening, so the queue holds
    // exactly what AwakeClonedObjects would put in it (and still resolves
    // each clone at its turn to awaken).
    ActivationQueue queue(MemoryLabel::TempAlloc);
    Object* clone = CloneWithoutAwake(source, table, created, &queue);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    queue.AwakeAllInScriptOrder(kAwakeFromCode);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = InstantiateWithoutAwake(source, position, rotation, table);
    AwakeClonedObjects(table);
    return clone;
}

Object* InstantiateWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                TempRemapTable& table)
{
    Object* clone = CloneWithoutAwake(source, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    Place(*clone, position, rotation);
    return clone;
}

Object* CloneWithoutAwake(Object& source, TempRemapTable& table)
{
    ClonedPairs created = MakeClonedPairs();
    return CloneWithoutAwake(source, table, created, nullptr);
}

void AwakeClonedObjects(const TempRemapTable& table)
{
    ActivationQueue queue(MemoryLabel::TempAlloc);
    queue.Reserve(table.Size());
    for (const TempRemapTable::Pair& pair : table)
        if (Object* clone = Object::FindInstanceID(pair.second))
            PrepareAwakening(*clone, queue);
    queue.AwakeAllInScriptOrder(kAwakeFromCode);
}

bool CopyClonedFieldsDirectly(const Object& source, Object& clone)
{
    const ClonedFieldCopy copy = DirectCopyOf(source.GetClassID(), source, clone);
    if (copy == nullptr)
        return false;
    copy(source, clone);
    return true;
}

// ---- Steps ----

void CollectAndCreateClones(Object& source, TempRemapTable& table, ClonedPairs& created)
{
    if (GameObject* gameObject = GameObjectToCopy(source))
        CloneGameObjectHierarchy(*gameObject, gameObject->GetTransform(), created);
    else if (Object* clone = CreateEmptyCloneOf(source, source.GetClassID()))
        Record(source, source.GetClassID(), *clone, created);
    RecordInTable(table, created);
}

Transform* CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform, ClonedPairs& created)
{
    auto* clone = static_cast<GameObject*>(CreateRunTimeObject(ClassIDs::GameObject));
    if (clone == nullptr)
        return nullptr;
    Record(gameObject, gameObject.GetClassID(), *clone, created);
    CloneComponents(gameObject, *clone, created);
    if (transform == nullptr)
        return nullptr;

    Transform* cloneTransform = clone->GetTransform();
    if (cloneTransform == nullptr)
        return nullptr;
    cloneTransform->ReserveChildEntries(static_cast<size_t>(transform->GetChildCount()));
    for (int i = 0; i < transform->GetChildCount(); ++i) {
        Transform* child = transform->ChildAt(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr)
            continue;
        if (Transform* childClone = CloneGameObjectHierarchy(*childObject, child, created)) {
            childClone->SetFatherEntry(cloneTransform);
            cloneTransform->AppendChildEntry(childClone);
        }
    }
    return cloneTransform;
}

Object* CreateEmptyClone(Object& object) { return CreateEmptyCloneOf(object, object.GetClassID()); }

Component* DynamicCastToComponent(Object* object)
{
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassIDs::Component))
        return nullptr;
    return static_cast<Component*>(object);
}

GameObject* DynamicCastToGameObject(Object* object)
{
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassIDs::GameObject))
        return nullptr;
    return static_cast<GameObject*>(object);
}
