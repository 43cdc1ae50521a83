/*
 * Keeps a component's back link to its game object and answers name and message calls through that
 * link. OnAwake resolves the link, and CheckConsistency repairs the opposite direction, where the
 * game object does not list the component. The four transfer entry points run the base class first
 * and then share one template, so writing, reading, remapping and the type tree agree on the field
 * and its place.
 */
#include "Runtime/scene/Component.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/TaggedPPtrTransfer.h"

Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

// The returned pointer is dropped on purpose: the call is made to resolve the stored link, which
// GetGameObjectPtr otherwise does on first use.
void Component::OnAwake(int32_t /*mode*/) { m_GameObject.Resolve(); }

void Component::CheckConsistency() { AttachToUnlistingGameObject(true); }

void Component::AttachToUnlistingGameObject(bool awaken)
{
    GameObject* gameObject = GetGameObjectPtr();
    // A negative index means the game object does not list this component. A detached component
    // has nothing to repair.
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) >= 0)
        return;
    ErrorString(PrintfToString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                               Object::ClassName(this))
                    .c_str(),
                gameObject->GetInstanceID());
    if (awaken)
        gameObject->AddComponentInternal(this);
    else
        gameObject->AttachComponentRaw(this);
}

const char* Component::GetName() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : Object::ClassName(this);
}

void Component::SetName(const char* name)
{
    // GetName reads the same game object, so this also changes the name its other attached
    // components report.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

ClassID Component::GetClassID() const { return ClassIDs::Component; }

template <class TransferT>
void Component::TransferFields(TransferT& transfer)
{
    // Writer and reader must agree on this flag: a buffer written without the link but read with
    // it would take the following bytes for the link. Skipping on reading also leaves the link
    // already set on the object untouched.
    if (transfer.IsSkipHierarchyLinks())
        return;
    TransferTaggedPPtr(transfer, m_GameObject, "m_GameObject", "PPtr<GameObject>", kHierarchyLinkMetaFlags,
                       &m_GameObject);
}

void Component::TransferWrite(BinaryWriteTransfer& transfer)
{
    EditorExtension::TransferWrite(transfer);
    TransferFields(transfer);
}

void Component::TransferRead(BinaryReadTransfer& transfer)
{
    EditorExtension::TransferRead(transfer);
    TransferFields(transfer);
}

void Component::TransferReferences(ReferenceRemapTransfer& transfer)
{
    EditorExtension::TransferReferences(transfer);
    TransferFields(transfer);
}

void Component::TransferTypeTree(TypeTreeTransfer& transfer)
{
    EditorExtension::TransferTypeTree(transfer);
    TransferFields(transfer);
}

uint32_t Component::GetMessageMask() { return 0; }
void Component::OnMessageMaskChanged(uint32_t /*mask*/) {}
void Component::WillDestroyGameObject() {}
void Component::Deactivate(int32_t /*mode*/) {}

GameObject* Component::ResolveGameObject() const { return m_GameObject.Resolve(); }

InstanceID Component::GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }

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
