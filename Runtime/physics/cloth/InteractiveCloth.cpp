/*
 * Turns a mesh asset into a kit cloth and keeps that cloth in step with the serialized parameters.
 * Create copies the parameters into a descriptor, asks the physics scene for the cloth and pins it
 * to the attached colliders. Later changes go through the setters, which store the value first and
 * then update the live cloth or, for what is fixed at creation, call Create again. OnAwake runs
 * the same setters on the stored fields. A tear is noticed by comparing vertex counts and keeps
 * pressure off until Create builds a new cloth.
 */
#include "Runtime/physics/cloth/InteractiveCloth.h"

#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxClothDesc.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsManager.h"

InteractiveCloth::InteractiveCloth(MemoryLabel label, ObjectCreationMode mode) : Cloth(label, mode) {}

ClassID InteractiveCloth::GetClassID() const { return ClassIDs::InteractiveCloth; }

void InteractiveCloth::Reset()
{
    Cloth::Reset();
    // These assignments do not reach a live cloth by themselves; the setters called from OnAwake
    // do that. The attachment list is left as it is.
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_TearFactor = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
}

// ---- Serialization ----

template <class TransferT>
void InteractiveCloth::TransferFields(TransferT& transfer)
{
    // The order here is the serialized layout, shared by write, read and type tree, so moving a
    // line changes the stored data for all three.
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}

void InteractiveCloth::TransferWrite(BinaryWriteTransfer& transfer)
{
    Cloth::TransferWrite(transfer);
    TransferFields(transfer);
}

void InteractiveCloth::TransferRead(BinaryReadTransfer& transfer)
{
    Cloth::TransferRead(transfer);
    TransferFields(transfer);
}

void InteractiveCloth::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Cloth::TransferReferences(transfer);
    // Only object references are visited: the mesh and the collider of each attachment. The
    // numbers and flags hold nothing to remap.
    transfer.Transfer(m_Mesh, "m_Mesh");
    for (ClothAttachment& attachment : m_AttachedColliders)
        transfer.Transfer(attachment.m_Collider, "m_Collider");
}

void InteractiveCloth::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Cloth::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Life cycle ----

void InteractiveCloth::OnAwake(int32_t mode)
{
    if (m_Cloth != nullptr) {
        // Loading has already overwritten m_Mesh, so a swapped mesh shows only against the
        // instance ID that Create noted.
        if (m_Mesh.GetInstanceID() != m_CreatedMesh)
            Create();
        // Each setter gets its own field back, which brings a stored value into range and hands it
        // to the kit. SetTearFactor and SetDensity may call Create, which can end without a cloth,
        // so the setters test m_Cloth themselves.
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Cloth::OnAwake(mode);
}

void InteractiveCloth::Create()
{
    // The old cloth goes first, so an early return below leaves none behind rather than one built
    // from outdated data.
    Release();
    m_CreatedMesh = m_Mesh.GetInstanceID();
    if (m_Mesh.Resolve() == nullptr)
        return;
    m_Torn = false;
    const bool tearable = m_TearFactor > 0.0f;
    if (!SetupMeshData(true, false, tearable ? 2 : 1))
        return;
    NxClothDesc desc;
    FillClothDescriptor(desc, true);
    if (desc.clothMesh == nullptr)
        return;
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    // The stored factor counts from zero and the kit's from one: 0.5 is passed on as 1.5.
    if (tearable)
        desc.tearFactor = m_TearFactor + 1.0f;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    if (m_Pressure > 0.0f)
        desc.flags |= NxClothPressure;
    if (m_CollisionResponse > 0.0f)
        desc.flags |= NxClothCollisionTwoWay;
    if (tearable)
        desc.flags |= NxClothTearable;
    m_Scene = GetPhysicsScene();
    m_Cloth = m_Scene != nullptr ? m_Scene->createCloth(desc) : nullptr;
    if (m_Cloth == nullptr) {
        // With no cloth made, nothing else takes over the cooked mesh, so it is released here.
        // Clearing m_Scene keeps the rule that a scene is held only together with a cloth.
        m_Scene = nullptr;
        GetPhysicsSDK()->releaseClothMesh(*desc.clothMesh);
        return;
    }
    for (const ClothAttachment& attachment : m_AttachedColliders) {
        Collider* collider = attachment.m_Collider.Resolve();
        NxShape* shape = collider != nullptr ? collider->GetOrBuildShape() : nullptr;
        // An attachment whose collider is gone or has no shape is skipped, and the rest are still
        // pinned.
        if (shape == nullptr)
            continue;
        m_Cloth->attachToShape(*shape, (attachment.m_TwoWayInteraction ? NxClothAttachmentTwoWay : 0u) |
                                           (attachment.m_Tearable ? NxClothAttachmentTearable : 0u));
        MarkParametersChanged();
    }
}

void InteractiveCloth::CheckTorn()
{
    // Tearing splits vertices, so a cloth built with 100 vertices that now reports 104 has torn.
    // An equal or smaller count is no tear.
    if (m_Cloth == nullptr || m_ReportedVertexCount <= m_VertexCount)
        return;
    m_Torn = true;
    SetClothFlag(NxClothPressure, false);
}

void InteractiveCloth::FixedUpdate()
{
    Cloth::FixedUpdate();
    CheckTorn();
}

void InteractiveCloth::UpdateRenderData()
{
    CheckTorn();
    Cloth::UpdateRenderData();
}

void InteractiveCloth::Sleep()
{
    Cloth::Sleep();
    // Wake clears exactly these two flags, so the masks in both methods must stay the same.
    SetClothFlag(NxClothStatic | NxClothDisableCollision, true);
}

void InteractiveCloth::Wake()
{
    Cloth::Wake();
    SetClothFlag(NxClothStatic | NxClothDisableCollision, false);
}

// ---- Parameters ----

void InteractiveCloth::SetFriction(float value)
{
    // The value is limited before the comparison, so the field, the change mark and the kit all
    // work with the same number.
    value = ZeroToOne(value);
    if (value != m_Friction)
        MarkParametersChanged();
    m_Friction = value;
    if (m_Cloth != nullptr)
        m_Cloth->setFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    value = AboveZero(value);
    if (value != m_Density)
        MarkParametersChanged();
    // Must be stored before Create below, which reads the field for its descriptor.
    m_Density = value;
    // Density is fixed when the kit makes the cloth.
    if (m_Cloth != nullptr && m_Cloth->getDensity() != value)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = AtLeastZero(value);
    if (value != m_Pressure)
        MarkParametersChanged();
    m_Pressure = value;
    if (m_Cloth == nullptr)
        return;
    // A torn cloth still stores the new pressure, but the flag stays off. Create clears m_Torn and
    // reads the field, so the value takes effect on the next cloth.
    const bool on = value > 0.0f && !m_Torn;
    if (on)
        m_Cloth->setPressure(value);
    SetClothFlag(NxClothPressure, on);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = AtLeastZero(value);
    if (value != m_CollisionResponse)
        MarkParametersChanged();
    m_CollisionResponse = value;
    if (m_Cloth == nullptr)
        return;
    if (value > 0.0f)
        m_Cloth->setCollisionResponseCoefficient(value);
    SetClothFlag(NxClothCollisionTwoWay, value > 0.0f);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = AtLeastZero(value);
    if (value != m_TearFactor)
        MarkParametersChanged();
    m_TearFactor = value;
    if (m_Cloth == nullptr)
        return;
    // Whether a cloth can tear is decided at creation, so crossing zero rebuilds it. Going from 0
    // to 0.5 calls Create, while going from 0.5 to 0.8 only sends 1.8 to the live cloth.
    const bool tearable = (m_Cloth->getFlags() & NxClothTearable) != 0;
    if ((value > 0.0f) != tearable)
        Create();
    else if (value > 0.0f)
        m_Cloth->setTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = AtLeastZero(value);
    if (value != m_AttachmentTearFactor)
        MarkParametersChanged();
    m_AttachmentTearFactor = value;
    if (m_Cloth != nullptr && value > 0.0f)
        m_Cloth->setAttachmentTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = ZeroToOne(value);
    if (value != m_AttachmentResponse)
        MarkParametersChanged();
    m_AttachmentResponse = value;
    if (m_Cloth != nullptr)
        m_Cloth->setAttachmentResponseCoefficient(value);
}

// ---- Class ----

void DeclareInteractiveClothClass()
{
    // The base is declared first because the record below names it as parent.
    Object::DeclareBaseClass(ClassIDs::Cloth);
    Object::AddClassRecord(ClassIDs::InteractiveCloth, ClassIDs::Cloth, "InteractiveCloth", sizeof(InteractiveCloth),
                           &ProduceObject<InteractiveCloth>, false, ComponentCallbackTraitsOf<InteractiveCloth>());
}
