#include "Runtime/scene/Component.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/GameObject.h"

Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

void Component::OnAwake(int32_t /*mode*/) { m_GameObject.Resolve(); }

void Component::CheckConsistency()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) >= 0)
        return;
    ErrorString(PrintfToString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                               Object::ClassName(this))
                    .c_str(),
                gameObject->GetInstanceID());
    gameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : Object::ClassName(this);
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

ClassID Component::GetClassID() const { return ClassIDs::Component; }

// The serialized back link is written by the persistence visitors once they
// exist; until then a component serializes no field of its own.
void Component::TransferWrite(BinaryWriteTransfer& transfer) { EditorExtension::TransferWrite(transfer); }
void Component::TransferRead(BinaryReadTransfer& transfer) { EditorExtension::TransferRead(transfer); }
void Component::TransferReferences(ReferenceRemapTransfer& transfer) { EditorExtension::TransferReferences(transfer); }
void Component::TransferTypeTree(TypeTreeTransfer& transfer) { EditorExtension::TransferTypeTree(transfer); }

uint32_t Component::GetMessageMask() { return 0; }
void Component::OnMessageMaskChanged(uint32_t /*mask*/) {}
void Component::WillDestroyGameObject() {}
void Component::Deactivate(int32_t /*mode*/) {}

GameObject* Component::GetGameObjectPtr() const { return m_GameObject.Resolve(); }

void Component::SendInternalMessage(const InternalMessageId& message, MessagePayload& payload)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendInternalMessage(message, payload);
}

void DeclareComponentClass()
{
    Object::DeclareBaseClass(ClassIDs::EditorExtension);
    Object::AddClassRecord(ClassIDs::Component, ClassIDs::EditorExtension, "Component", sizeof(Component),
                           &ProduceObject<Component>, false);
}
