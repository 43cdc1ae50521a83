/*
 * Keeps a link between two transforms present in the runtime mesh, either by adjusting a baked
 * connection or by owning a dynamic one. Waking chooses between the two: links without a baked
 * reference, and those that follow their transforms, are marked and registered, and Update later
 * calls Rebuild for them. Rebuild switches the baked connection off, removes the old dynamic one
 * and creates a new one. The connection reference, the manager index and the update flag carry the
 * state between these calls, with 0 and -1 standing for no connection and no registration.
 */
#include "Runtime/navigation/OffMeshLink.h"

#include "Runtime/navigation/NavMeshManager.h"
#include "Runtime/navigation/NavMeshSettings.h"
#include "Runtime/navigation/mesh/TileMesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

// Takes b as three consecutive floats, the way a connection stores its end points. The squared
// distance is enough for the comparison with a squared radius and saves the root.
float DistanceSqr(const Vector3f& a, const float* b)
{
    const float dx = a.x - b[0];
    const float dy = a.y - b[1];
    const float dz = a.z - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// A reference as its two words, typed "PPtr<Transform>".
void DeclareTransformReference(TypeTreeTransfer& transfer, PPtr<Transform>& reference, const char* name)
{
    transfer.OpenNode(name, "PPtr<Transform>", &reference, 0);
    transfer.DeclareLeaf("m_FileID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.DeclareLeaf("m_PathID", "int", nullptr, kMetaHideInDisplay, 4);
    transfer.CloseNode();
}

}  // namespace

OffMeshLink::OffMeshLink(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

OffMeshLink::~OffMeshLink()
{
    // Both calls do nothing for a link that has no connection or is not registered, so a link that
    // never woke can be destroyed too.
    RemoveConnection();
    Unregister();
}

ClassID OffMeshLink::GetClassID() const { return ClassIDs::OffMeshLink; }

void OffMeshLink::Reset() { Behaviour::Reset(); }

void OffMeshLink::ScriptReset() {}

// Reading and writing share this one field list, so their order cannot drift apart. The alignment
// comes before the three bools, which are then stored one after another.
template <class TransferT>
void OffMeshLink::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", kMetaHideInDisplay);
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.AlignTo4();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

void OffMeshLink::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void OffMeshLink::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void OffMeshLink::TransferReferences(ReferenceRemapTransfer& transfer)
{
    // Remapping concerns object references alone, so the plain values are left out here.
    Behaviour::TransferReferences(transfer);
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
}

void OffMeshLink::TransferTypeTree(TypeTreeTransfer& transfer)
{
    // Repeats the order of TransferFields by hand, because the two transforms are declared as
    // explicit nodes. A field added there must be added here at the same position.
    transfer.SetNodeVersion(kClassVersion);
    Behaviour::TransferTypeTree(transfer);
    transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
    DeclareTransformReference(transfer, m_Start, "m_Start");
    DeclareTransformReference(transfer, m_End, "m_End");
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", kMetaHideInDisplay);
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.AlignTo4();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

void OffMeshLink::Register()
{
    NavMeshManager* manager = NavMeshManager::Instance();
    // An index of -1 means not registered. The test lets OnAwake and CreateConnection both call
    // this without entering the link twice.
    if (manager != nullptr && m_ManagerIndex == -1)
        manager->RegisterOffMeshLink(*this);
}

void OffMeshLink::Unregister()
{
    NavMeshManager* manager = NavMeshManager::Instance();
    if (manager != nullptr && m_ManagerIndex != -1)
        manager->UnregisterOffMeshLink(*this);
}

void OffMeshLink::SetBakedActive(bool active) const
{
    if (m_DtPolyRef == 0)
        return;
    if (NavMeshSettings* settings = NavMeshSettingsInstance())
        settings->SetOffMeshConnectionActive(m_DtPolyRef, active);
}

void OffMeshLink::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    // A link that follows its transforms needs a dynamic connection even if it has a baked one, so
    // both cases wait for Update to rebuild them.
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions) {
        m_NeedsUpdate = true;
        Register();
        return;
    }
    // A baked connection kept where it was baked.
    RemoveConnection();
    Unregister();
    NavMeshSettings* settings = NavMeshSettingsInstance();
    const uint32_t userId = static_cast<uint32_t>(GetInstanceID());
    // The user id is set first because its result proves that the reference names a baked
    // connection. The cost and activation setters would also accept a dynamic one, so they run
    // only after that proof.
    if (settings != nullptr && settings->SetOffMeshConnectionUserId(m_DtPolyRef, userId)) {
        settings->SetOffMeshConnectionCost(m_DtPolyRef, m_CostOverride);
        settings->SetOffMeshConnectionActive(m_DtPolyRef, m_Activated);
    }
}

void OffMeshLink::AddToManager()
{
    // A link without a baked connection is built at once here, without waiting for the next
    // Update.
    if (m_DtPolyRef == 0)
        Rebuild();
    else
        SetBakedActive(m_Activated);
}

void OffMeshLink::RemoveFromManager()
{
    if (m_DtPolyRef != 0)
        SetBakedActive(m_Activated);
    RemoveConnection();
    Unregister();
}

void OffMeshLink::RemoveConnection()
{
    if (m_Connection != 0)
        if (Navigation::TileMesh* mesh = SceneRuntimeNavMesh())
            mesh->RemoveDynamicConnection(m_Connection);
    // Cleared even when no mesh is left to remove it from, so that a stale reference is never used
    // on a mesh loaded later.
    m_Connection = 0;
}

void OffMeshLink::MarkForRecreation()
{
    // The reference is dropped without a call to the mesh. A caller whose connection still exists
    // in the mesh would leave it behind there.
    m_Connection = 0;
    m_NeedsUpdate = true;
}

void OffMeshLink::Rebuild()
{
    GameObject* go = GetGameObjectPtr();
    // Returns with m_NeedsUpdate untouched, so a marked link on an inactive object stays marked
    // and is built by the first Update after activation.
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    // The baked connection goes off before the dynamic one is made, so the two never serve the
    // same link together.
    SetBakedActive(false);
    RemoveConnection();
    CreateConnection();
    // Cleared even if no connection came about, for instance because a transform is missing. Such
    // a link waits for a new mark, unless it follows its transforms.
    m_NeedsUpdate = false;
}

void OffMeshLink::CreateConnection()
{
    // Registration comes before the early returns, so a deactivated or incomplete link is still
    // known to the manager.
    Register();
    if (m_Connection != 0 || !m_Activated || m_NavMeshLayer == kNotWalkableLayer)
        return;
    Transform* start = m_Start.Resolve();
    Transform* end = m_End.Resolve();
    Navigation::TileMesh* mesh = SceneRuntimeNavMesh();
    if (start == nullptr || end == nullptr || mesh == nullptr)
        return;
    // Copied into locals because the mesh takes each point as a pointer to three consecutive
    // floats.
    const Vector3f from = start->GetPosition();
    const Vector3f to = end->GetPosition();
    // The instance id becomes the connection's user id, as it does for baked ones. The layer is
    // cut to its low byte, so 259 would arrive as 3.
    m_Connection = mesh->AddDynamicConnection(&from.x, &to.x, static_cast<uint32_t>(GetInstanceID()), m_BiDirectional,
                                              static_cast<uint8_t>(m_NavMeshLayer & 0xff));
    // A reference of 0 means that the mesh added nothing, and there is no connection to price.
    if (m_Connection != 0)
        mesh->SetConnectionCost(m_Connection, m_CostOverride);
}

bool OffMeshLink::EndpointsMoved() const
{
    Transform* start = m_Start.Resolve();
    Transform* end = m_End.Resolve();
    if (start == nullptr || end == nullptr)
        return false;
    // With both transforms present but no connection, the answer is yes, so a following link tries
    // again at each Update until one can be made.
    if (m_Connection == 0)
        return true;
    Navigation::TileMesh* mesh = SceneRuntimeNavMesh();
    if (mesh == nullptr)
        return false;
    const Navigation::OffMeshConnection* connection = mesh->GetOffMeshConnectionByRef(m_Connection);
    // The mesh no longer knows the reference, so the connection has to be made again.
    if (connection == nullptr)
        return true;
    // Compares with the ends stored in the connection, not with last frame's positions, so slow
    // drift adds up until it counts. With a radius of 0.5, an end 0.4 away gives 0.16 against 0.25
    // and stays, while one exactly 0.5 away triggers a rebuild.
    const float radiusSqr = connection->radius * connection->radius;
    return DistanceSqr(start->GetPosition(), connection->pos) >= radiusSqr ||
           DistanceSqr(end->GetPosition(), connection->pos + 3) >= radiusSqr;
}

void OffMeshLink::Update()
{
    if (m_NeedsUpdate) {
        Rebuild();
        return;
    }
    if (m_AutoUpdatePositions) {
        // Stored in the member, not in a local, so the request survives if Rebuild stops at an
        // inactive object.
        m_NeedsUpdate = EndpointsMoved();
        if (m_NeedsUpdate)
            Rebuild();
    }
}

void DeclareOffMeshLinkClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::OffMeshLink, ClassIDs::Behaviour, "OffMeshLink", sizeof(OffMeshLink),
                           &ProduceObject<OffMeshLink>, false, ComponentCallbackTraitsOf<OffMeshLink>());
}
