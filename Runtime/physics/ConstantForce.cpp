/*
 * Applies four stored vectors to the rigid body beside the component on each fixed step, and saves
 * and loads them. AddToManager links the member node into the fixed-update list, whose calls reach
 * FixedUpdate until RemoveFromManager or the destructor unlinks it. The vectors are plain state:
 * setters, Reset and loading change them, and the next step picks up the new values without any
 * rebuild.
 */
#include "Runtime/physics/ConstantForce.h"

#include "Platform/PhysicsKit/NxActor.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/GameObject.h"

namespace {

const char* const kConstantForceNeedsBody = "ConstantForce requires a Rigidbody component, but non is present.";

}  // namespace

ConstantForce::ConstantForce(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// The list refers to a node stored inside this object, so it must be unlinked before that memory
// goes away.
ConstantForce::~ConstantForce() { m_FixedNode.Unlink(); }

ClassID ConstantForce::GetClassID() const { return ClassIDs::ConstantForce; }

void ConstantForce::Reset()
{
    Behaviour::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- Serialization ----

template <class TransferT>
void ConstantForce::TransferFields(TransferT& transfer)
{
    // Writing, reading and the type tree share this one list, which keeps their field order
    // identical; a reordering here changes the serialized layout for all three.
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}

void ConstantForce::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void ConstantForce::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

// The four vectors hold no object references, so only the base class has something to remap.
void ConstantForce::TransferReferences(ReferenceRemapTransfer& transfer) { Behaviour::TransferReferences(transfer); }

void ConstantForce::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Fixed update ----

void ConstantForce::FixedUpdate()
{
    // Looked up afresh on every step and not cached, so a Rigidbody added or removed later is
    // noticed at the next step.
    GameObject* gameObject = GetGameObjectPtr();
    auto* body = gameObject != nullptr
                     ? static_cast<Rigidbody*>(gameObject->QueryComponentDerived(ClassIDs::Rigidbody))
                     : nullptr;
    if (body == nullptr) {
        // A missing game object ends here as well, and the message is logged again on each step
        // that finds no body.
        ErrorString(kConstantForceNeedsBody, GetInstanceID());
        return;
    }
    body->AddForce(m_Force, NxForce);
    body->AddRelativeForce(m_RelativeForce, NxForce);
    body->AddTorque(m_Torque, NxForce);
    NxActor* actor = body->GetActor();
    // This torque bypasses the Rigidbody's methods, so the tests are made here; the null test
    // comes first because the flag is read through the pointer.
    if (actor != nullptr && !actor->readBodyFlag(NxBodyKinematic))
        actor->addLocalTorque(ToNx(m_RelativeTorque), NxForce, true);
}

void ConstantForce::AddToManager() { FixedBehaviourManagerInstance().AddBehaviour(m_FixedNode, kExecutionOrder); }

void ConstantForce::RemoveFromManager() { m_FixedNode.Unlink(); }

// ---- Class ----

void DeclareConstantForceClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::ConstantForce, ClassIDs::Behaviour, "ConstantForce", sizeof(ConstantForce),
                           &ProduceObject<ConstantForce>, false, ComponentCallbackTraitsOf<ConstantForce>());
}
