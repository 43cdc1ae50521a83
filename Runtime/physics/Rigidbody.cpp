#include "Runtime/physics/Rigidbody.h"

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/GameObject.h"

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

Rigidbody::~Rigidbody() { ReleaseActor(false); }

ClassID Rigidbody::GetClassID() const { return ClassIDs::Rigidbody; }

void Rigidbody::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    GameObject* gameObject = GetGameObjectPtr();
    CreateOrMoveActor(gameObject != nullptr && gameObject->IsActiveInHierarchy());
}

void Rigidbody::CheckConsistency() {}
void Rigidbody::Reset() { Component::Reset(); }
void Rigidbody::TransferWrite(BinaryWriteTransfer& transfer) { Component::TransferWrite(transfer); }
void Rigidbody::TransferRead(BinaryReadTransfer& transfer) { Component::TransferRead(transfer); }
void Rigidbody::TransferReferences(ReferenceRemapTransfer& transfer) { Component::TransferReferences(transfer); }
void Rigidbody::TransferTypeTree(TypeTreeTransfer& transfer) { Component::TransferTypeTree(transfer); }
void Rigidbody::OnMessageMaskChanged(uint32_t) {}
void Rigidbody::Deactivate(int32_t mode) { Component::Deactivate(mode); }

void Rigidbody::CreateOrMoveActor(bool active)
{
    if (m_Actor != nullptr && m_InMainScene == active)
        return;
    NxBodyDesc body;
    body.mass = m_Mass;
    if (m_Actor != nullptr) {
        m_Actor->saveBodyToDesc(body);
        ReleaseActor(true);
    }
    NxScene* scene = active ? GetPhysicsScene() : GetInactiveScene();
    if (scene == nullptr)
        return;
    NxActorDesc desc;
    desc.body = &body;
    desc.userData = this;
    m_Actor = scene->createActor(desc);
    m_InMainScene = active;
}

void Rigidbody::ReleaseActor(bool reattach)
{
    if (m_Actor == nullptr)
        return;
    std::vector<Collider*> colliders;
    for (uint32_t i = 0; i < m_Actor->getNbShapes(); ++i)
        colliders.push_back(static_cast<Collider*>(m_Actor->getShapes()[i]->userData));
    for (Collider* collider : colliders)
        collider->ReleaseShape();
    NxScene* scene = m_InMainScene ? GetPhysicsScene() : GetInactiveScene();
    if (scene != nullptr)
        scene->releaseActor(*m_Actor);
    m_Actor = nullptr;
    if (reattach)
        for (Collider* collider : colliders)
            collider->BuildIfActive(this);
}

void Rigidbody::SyncPoseFromTransform() {}

void Rigidbody::UpdateMassProperties()
{
    if (m_Actor != nullptr && m_Actor->getNbShapes() > 0)
        m_Actor->updateMassFromShapes(0.0f, m_Mass);
}

void Rigidbody::SetMass(float mass) { m_Mass = mass; }
void Rigidbody::SetDrag(float drag) { m_Drag = drag; }
void Rigidbody::SetAngularDrag(float drag) { m_AngularDrag = drag; }
void Rigidbody::SetUseGravity(bool value) { m_UseGravity = value; }
void Rigidbody::SetIsKinematic(bool value) { m_IsKinematic = value; }
bool Rigidbody::GetIsKinematic() const { return m_IsKinematic; }
void Rigidbody::SetConstraints(int32_t constraints) { m_Constraints = constraints; }
void Rigidbody::SetFreezeRotation(bool) {}
void Rigidbody::SetCollisionDetectionMode(int32_t mode) { m_CollisionDetection = mode; }
void Rigidbody::SetInterpolation(uint8_t mode) { m_Interpolate = mode; }
void Rigidbody::SetCenterOfMass(const Vector3f&) {}
Vector3f Rigidbody::GetCenterOfMass() const { return {}; }
void Rigidbody::SetInertiaTensor(const Vector3f&) {}
Vector3f Rigidbody::GetInertiaTensor() const { return {}; }
void Rigidbody::SetVelocity(const Vector3f&) {}
Vector3f Rigidbody::GetVelocity() const { return {}; }
void Rigidbody::SetAngularVelocity(const Vector3f&) {}
Vector3f Rigidbody::GetAngularVelocity() const { return {}; }
Vector3f Rigidbody::GetPointVelocity(const Vector3f&) const { return {}; }
void Rigidbody::Sleep() {}
bool Rigidbody::IsSleeping() const { return false; }
void Rigidbody::WakeUp() {}
Vector3f Rigidbody::GetPosition() const { return {}; }
Quaternionf Rigidbody::GetRotation() const { return {}; }
void Rigidbody::SetPosition(const Vector3f&) {}
void Rigidbody::SetRotation(const Quaternionf&) {}
void Rigidbody::AddForce(const Vector3f&, int) {}
void Rigidbody::AddRelativeForce(const Vector3f&, int) {}
void Rigidbody::AddTorque(const Vector3f&, int) {}
void Rigidbody::AddRelativeTorque(const Vector3f&, int) {}
void Rigidbody::AddForceAtPosition(const Vector3f&, const Vector3f&, int) {}
void Rigidbody::OnTransformChanged(int32_t) {}
void Rigidbody::UpdateInterpolationNode() {}
void Rigidbody::UpdateDepthList() {}

void DeclareRigidbodyClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Rigidbody, ClassIDs::Component, "Rigidbody", sizeof(Rigidbody),
                           &ProduceObject<Rigidbody>, false);
}
