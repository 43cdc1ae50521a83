#include "Runtime/physics/Collider.h"

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

Collider::Collider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

Collider::~Collider() { ReleaseShape(); }

ClassID Collider::GetClassID() const { return ClassIDs::Collider; }

void Collider::OnAwake(int32_t mode) { Component::OnAwake(mode); }
void Collider::TransferWrite(BinaryWriteTransfer& transfer) { Component::TransferWrite(transfer); }
void Collider::TransferRead(BinaryReadTransfer& transfer) { Component::TransferRead(transfer); }
void Collider::TransferReferences(ReferenceRemapTransfer& transfer) { Component::TransferReferences(transfer); }
void Collider::TransferTypeTree(TypeTreeTransfer& transfer) { Component::TransferTypeTree(transfer); }
void Collider::OnMessageMaskChanged(uint32_t) {}
void Collider::Deactivate(int32_t mode)
{
    ReleaseShape();
    Component::Deactivate(mode);
}

void Collider::SetEnabled(bool value) { m_Enabled = value; }
void Collider::SetIsTrigger(bool value) { m_IsTrigger = value; }
AABB Collider::GetWorldBounds() const { return {}; }

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    NxActor& actor = m_Shape->getActor();
    if (actor.userData == nullptr)
        actor.getScene().releaseActor(actor);
    else
        actor.releaseShape(*m_Shape);
    m_Shape = nullptr;
}

void Collider::RebuildShape()
{
    if (m_Shape == nullptr)
        return;
    ReleaseShape();
    BuildShape(nullptr);
}

Rigidbody* Collider::FindBodyToAttach(Rigidbody* ignore) const
{
    for (Transform* transform = GetGameObject().GetTransform(); transform != nullptr;
         transform = transform->GetParent()) {
        GameObject& owner = transform->GetGameObject();
        auto* body = static_cast<Rigidbody*>(owner.QueryComponentDerived(ClassIDs::Rigidbody));
        if (body != nullptr && owner.IsActiveInHierarchy() && body != ignore)
            return body;
    }
    return nullptr;
}

void Collider::BuildIfActive(Rigidbody* ignore)
{
    if (m_Enabled && GetGameObject().IsActiveInHierarchy())
        BuildShape(ignore);
}

NxShape* Collider::GetOrBuildShape()
{
    if (m_Shape == nullptr)
        BuildIfActive(nullptr);
    return m_Shape;
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor().userData) : nullptr;
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material) { m_Material = material; }

int32_t Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material.Resolve();
    return material != nullptr ? material->GetKitMaterialIndex() : 0;
}

void Collider::AttachShape(NxShapeDesc&, bool, Rigidbody*) {}
void Collider::RefreshBodyMass() {}
void Collider::RefreshCCDSkeleton() {}
void Collider::OnTransformChangedBase(int32_t) {}
void Collider::SetStaticPoseWithCenter(const Vector3f&) {}
bool Collider::ComputeLocalPoseWithCenter(const Transform&, const Transform&, const Vector3f&, Matrix4x4f&) const
{
    return false;
}
bool Collider::ComputeLocalPoseShared(const Transform&, const Transform&, Matrix4x4f&) const { return false; }
void Collider::SetStaticPoseShared() {}

void DeclareColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Collider, ClassIDs::Component, "Collider", sizeof(Collider), &ProduceNothing,
                           true);
}
