#include "Runtime/scene/CloneObject.h"

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/BlockMemoryCacheWriter.h"
#include "Runtime/persistence/MemoryCacherReadBlocks.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/RemapFunctorTempRemapTable.h"
#include "Runtime/scene/TempRemapTable.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptComponentFacts.h"

namespace {

constexpr size_t kReservedPairs = 64;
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

// A source met a second time (a component listed twice) keeps its first
// clone; the second one is created but not copied.
void Record(Object& source, Object& clone, TempRemapTable& table, ClonedPairs& created)
{
    if (table.Insert(source.GetInstanceID(), clone.GetInstanceID()))
        created.push_back(ClonedPair{&source, &clone});
}

// Clones every component of source onto clone, in list order.
void CloneComponents(GameObject& source, GameObject& clone, TempRemapTable& table, ClonedPairs& created)
{
    GameObject::ComponentList& sourceList = source.GetComponentListInternal();
    GameObject::ComponentList& cloneList = clone.GetComponentListInternal();
    cloneList.reserve(sourceList.size());
    for (GameObject::ComponentPair& entry : sourceList) {
        Component* component = entry.component.Resolve();
        Object* copy = component != nullptr ? CreateEmptyClone(*component) : nullptr;
        if (copy == nullptr)
            continue;
        auto* componentCopy = static_cast<Component*>(copy);
        cloneList.push_back(GameObject::ComponentPair{entry.classID, TaggedPPtr<Component>(componentCopy)});
        componentCopy->SetGameObjectInternal(&clone);
        Record(*component, *componentCopy, table, created);
    }
}

// Writes source through the writer and reads it back into clone, then
// redirects clone's references through remap.
void CopyThroughBlocks(Object& source, Object& clone, BlockMemoryCacheWriter& writer, ReferenceRemapTransfer& remap)
{
    // A game object's fields are copied directly: none of them is a reference.
    if (source.GetClassID() == ClassIDs::GameObject && clone.GetClassID() == ClassIDs::GameObject) {
        static_cast<GameObject&>(clone).CopyFieldsWithoutHierarchyLinks(static_cast<GameObject&>(source));
        return;
    }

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

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* clone = CloneWithoutAwake(source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    AwakeClonedObjects(table);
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
    ClonedPairs created{LabelAllocator<ClonedPair>(MemoryLabel::TempAlloc)};
    created.reserve(kReservedPairs);
    CollectAndCreateClones(source, table, created);

    BlockMemoryCacheWriter writer(MemoryLabel::TempAlloc);
    RemapFunctorTempRemapTable functor(table);
    ReferenceRemapTransfer remap(kSkipHierarchyLinks, true);
    remap.SetGenerateIDFunctor(&functor);

    // Each copy reads its own source and writes its own clone, so the order
    // of the copies does not matter; creation order needs no lookups.
    Object* sourceClone = nullptr;
    for (const ClonedPair& pair : created) {
        CopyThroughBlocks(*pair.source, *pair.clone, writer, remap);
        if (pair.source == &source)
            sourceClone = pair.clone;
    }
    return sourceClone;
}

void AwakeClonedObjects(const TempRemapTable& table)
{
    ActivationQueue queue(MemoryLabel::TempAlloc);
    queue.Reserve(table.Size());
    for (const TempRemapTable::Pair& pair : table) {
        Object* clone = Object::FindInstanceID(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(clone);
    }
    queue.AwakeAllInScriptOrder(kAwakeFromCode);
}

// ---- Steps ----

void CollectAndCreateClones(Object& source, TempRemapTable& table, ClonedPairs& created)
{
    table.Reserve(kReservedPairs);
    if (GameObject* gameObject = GameObjectToCopy(source)) {
        CloneGameObjectHierarchy(*gameObject, gameObject->GetTransform(), table, created);
        return;
    }
    if (Object* clone = CreateEmptyClone(source))
        Record(source, *clone, table, created);
}

Transform* CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform, TempRemapTable& table,
                                    ClonedPairs& created)
{
    auto* clone = static_cast<GameObject*>(CreateRunTimeObject(ClassIDs::GameObject));
    if (clone == nullptr)
        return nullptr;
    Record(gameObject, *clone, table, created);
    CloneComponents(gameObject, *clone, table, created);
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
        if (Transform* childClone = CloneGameObjectHierarchy(*childObject, child, table, created)) {
            childClone->SetFatherEntry(cloneTransform);
            cloneTransform->AppendChildEntry(childClone);
        }
    }
    return cloneTransform;
}

Object* CreateEmptyClone(Object& object)
{
    const ClassID classID = object.GetClassID();
    Object* clone = CreateRunTimeObject(classID);
    if (clone == nullptr)
        return nullptr;
    if (Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour))
        if (ScriptComponentFacts* facts = ScriptComponentFactsInstance())
            facts->CopyScriptFrom(clone, &object);
    return clone;
}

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
