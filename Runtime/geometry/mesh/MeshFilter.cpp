/*
 * Keeps one mesh reference and passes it to the renderer and the mesh particle emitter on the same
 * game object. The reference is pushed when it is set, on awake, and when a component is added, so
 * the order in which components arrive does not matter. Asking for an instantiated mesh swaps the
 * shared mesh for one marked with the filter's instance id and pushes that to the same users. The
 * reference is also the filter's only serialized field beyond those of its base.
 */
#include "Runtime/geometry/mesh/MeshFilter.h"

#include <string>

#include "Runtime/geometry/legacyparticles/MeshParticleEmitter.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/CloneObject.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/TempRemapTable.h"

namespace {

// Flags of the mesh field: written and visited like every persistent reference.
constexpr int32_t kFilterMeshFieldFlags = 2048;

MeshRenderer* ExactMeshRenderer(GameObject& gameObject)
{
    return static_cast<MeshRenderer*>(gameObject.QueryComponentExact(ClassIDs::MeshRenderer));
}

MeshParticleEmitter* MeshEmitter(GameObject& gameObject)
{
    return static_cast<MeshParticleEmitter*>(gameObject.QueryComponentDerived(ClassIDs::MeshParticleEmitter));
}

// Covers a renderer or emitter added after the filter awoke, which would otherwise stay without
// the mesh.
void HandleDidAddComponent(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* filter = dynamic_cast<MeshFilter*>(receiver))
        filter->AssignMeshToUsers();
}

// Awake mode of an object made by code.
constexpr int32_t kFilterAwakeFromCode = 0;

} // namespace

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ClassID MeshFilter::GetClassID() const
{
    return ClassIDs::MeshFilter;
}

void MeshFilter::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    AssignMeshToUsers();
}

// The single field list behind all four transfers. Each of them runs the base class part first, so
// data is read back in the order it was written.
template <class TransferT>
void MeshFilter::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Mesh, "m_Mesh", kFilterMeshFieldFlags);
}

void MeshFilter::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void MeshFilter::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void MeshFilter::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    TransferFields(transfer);
}

void MeshFilter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void MeshFilter::SetMeshReference(InstanceID mesh)
{
    // Stored before the game object check, so a filter not yet attached keeps the reference and
    // hands it over on awake or when a component is added.
    m_Mesh.SetInstanceID(mesh);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = ExactMeshRenderer(*gameObject))
        renderer->SetSharedMeshReference(mesh);
    if (MeshParticleEmitter* emitter = MeshEmitter(*gameObject))
        emitter->SetMesh(mesh);
}

void MeshFilter::SetMesh(Mesh* mesh)
{
    SetMeshReference(mesh != nullptr ? mesh->GetInstanceID() : 0);
}

Mesh* MeshFilter::GetSharedMesh() const
{
    return m_Mesh.Resolve();
}

// Brings users into line with the filter, touching only those that differ. An empty filter counts
// too: with reference 0 and a renderer holding 7, the renderer is set to 0.
void MeshFilter::AssignMeshToUsers()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const InstanceID mesh = m_Mesh.GetInstanceID();
    MeshRenderer* renderer = ExactMeshRenderer(*gameObject);
    if (renderer != nullptr && renderer->GetSharedMeshReference() != mesh)
        renderer->SetSharedMeshReference(mesh);
    MeshParticleEmitter* emitter = MeshEmitter(*gameObject);
    if (emitter != nullptr && emitter->GetMesh() != mesh)
        emitter->SetMesh(mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* shared = m_Mesh.Resolve();
    Mesh* instance = ::GetInstantiatedMesh(shared, *this);
    // A new instance has to replace the stored reference, or the users would go on showing the
    // shared mesh and the next call would make another copy. Nothing is pushed when the same mesh
    // comes back.
    if (instance != shared)
        SetMeshReference(instance != nullptr ? instance->GetInstanceID() : 0);
    return instance;
}

// Returns a mesh marked as belonging to the owner. With owner 12, a mesh marked 12 comes back as
// it is; one marked 0 or 20 is cloned if it has vertex data, and the clone is marked 12. A mesh
// without vertex data is not cloned but marked and renamed itself, and null leads to a new empty
// mesh.
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->GetInstantiatedFor() == owner.GetInstanceID())
        return mesh;
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr) {
        TempRemapTable table;
        auto* copy = static_cast<Mesh*>(CloneWithoutAwake(*mesh, table));
        // When cloning yields nothing, the caller gets the unmarked source mesh, so a later call
        // tries again.
        if (copy == nullptr)
            return mesh;
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        copy->SetInstantiatedFor(owner.GetInstanceID());
        // The clone was made without its awake, so it is run here, once the name and owner are
        // set.
        copy->OnAwake(kFilterAwakeFromCode);
        return copy;
    }
    if (mesh == nullptr)
        mesh = static_cast<Mesh*>(
            Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // The mesh is named after the game object when the owner is a component attached to one,
    // otherwise after the owner itself.
    auto* component = dynamic_cast<Component*>(&owner);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    mesh->SetName(gameObject != nullptr ? gameObject->GetName() : owner.GetName());
    mesh->SetInstantiatedFor(owner.GetInstanceID());
    mesh->OnAwake(kFilterAwakeFromCode);
    return mesh;
}

void DeclareMeshFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::MeshFilter, ClassIDs::Component, "MeshFilter", sizeof(MeshFilter),
                           &ProduceObject<MeshFilter>, false, ComponentCallbackTraitsOf<MeshFilter>());
}

void InitializeMeshFilterClass()
{
    class_field_renames::RegisterMeshFilter();
    // Without this registration, users added later would get the mesh only at the filter's next
    // awake or mesh change.
    RegisterMessageHandler(ClassIDs::MeshFilter, kOnDidAddComponent, &HandleDidAddComponent, 0);
}
