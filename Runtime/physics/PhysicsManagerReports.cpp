// The physics manager's dispatch of the step's trigger, contact and
// joint-break reports as messages to game objects.

#include <utility>

#include "Runtime/core/objects/Object.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"

namespace {

// Drains the step's three record lists in a fixed order: triggers, contacts, then joint breaks. A
// dispatch function per kind works out the receiving game objects from the record's colliders,
// bodies or joint ID, and sends nothing where there is none. Message handlers run in the middle of
// this, so immediate destruction stays forbidden while later records still point at colliders and
// bodies; only the removal of a broken joint lifts the ban for a moment.
GameObject* ObjectOf(const Component* component)
{
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

void SendColliderMessage(GameObject* receiver, const InternalMessageId& message, Collider* argument)
{
    if (receiver == nullptr)
        return;
    MessagePayload payload = MessagePayload::FromObject(ClassIDs::Collider, argument);
    receiver->SendInternalMessage(message, payload);
}

// Status 1 is enter and 2 is exit; any other value, 0 included, counts as stay.
const InternalMessageId& TriggerMessageFor(int32_t status)
{
    return status == 1 ? kOnTriggerEnter : status == 2 ? kOnTriggerExit : kOnTriggerStay;
}

// The trigger's object and the other collider's (through its body), plus the
// objects of bodies that hold a collider on a child: the trigger's body, and
// the other's when the other is itself a trigger.
void DispatchTrigger(const TriggerRecord& record)
{
    Collider* trigger = record.triggerCollider;
    Collider* other = record.otherCollider;
    if (trigger == nullptr || other == nullptr)
        return;
    const InternalMessageId& message = TriggerMessageFor(record.status);
    Rigidbody* otherBody = other->GetAttachedRigidbody();
    Rigidbody* triggerBody = trigger->GetAttachedRigidbody();
    SendColliderMessage(ObjectOf(trigger), message, other);
    // With a body, its object stands in for the collider's own. The cast gives both branches a
    // common pointer type.
    SendColliderMessage(ObjectOf(otherBody != nullptr ? static_cast<Component*>(otherBody) : other), message, trigger);
    // Example: the other collider sits on a child of its body's object. The body's object has just
    // been told; the child is told too only if its collider is a trigger. Comparing the objects
    // prevents a second message when both are the same.
    if (otherBody != nullptr && ObjectOf(otherBody) != ObjectOf(other) && other->GetIsTrigger())
        SendColliderMessage(ObjectOf(other), message, trigger);
    if (triggerBody != nullptr && ObjectOf(triggerBody) != ObjectOf(trigger))
        SendColliderMessage(ObjectOf(triggerBody), message, other);
}

// The body's object takes precedence, so a collider on a child object gets no collision message of
// its own while a body is attached.
GameObject* ContactSide(Rigidbody* body, Collider* collider)
{
    return body != nullptr ? ObjectOf(body) : ObjectOf(collider);
}

void DispatchContact(ContactRecord& record)
{
    static const std::pair<uint32_t, const InternalMessageId*> kEvents[] = {
        {2, &kOnCollisionEnter}, {4, &kOnCollisionExit}, {8, &kOnCollisionStay}};
    // The bits are tested one by one, so a record can send several messages: events 10 (2 + 8)
    // sends enter, then stay.
    for (const auto& [bit, message] : kEvents) {
        if ((record.events & bit) == 0)
            continue;
        MessagePayload payload = MessagePayload::FromRecord(kPayloadCollision, &record);
        // Marks the side being addressed, 0 or 1, and must be set before each send; the previous
        // event's pass leaves it at 1.
        record.swapped = 0;
        if (GameObject* side0 = ContactSide(record.body0, record.collider0))
            side0->SendInternalMessage(*message, payload);
        record.swapped = 1;
        if (GameObject* side1 = ContactSide(record.body1, record.collider1))
            side1->SendInternalMessage(*message, payload);
    }
}

// "OnJointBreak" to an active joint's object; the joint component then goes
// at once, the one destruction allowed during the dispatch.
void DispatchJointBreak(const JointBreakRecord& record)
{
    auto* joint = dynamic_cast<Component*>(Object::FindInstanceID(record.joint));
    GameObject* gameObject = ObjectOf(joint);
    if (gameObject == nullptr)
        return;
    // An inactive object gets no message, but its joint is still destroyed below.
    if (gameObject->IsActiveInHierarchy()) {
        MessagePayload payload = MessagePayload::FromFloat(record.impulse);
        gameObject->SendInternalMessage(kOnJointBreak, payload);
    }
    // Looked up again by ID because the handler has run since, and the earlier pointer may no
    // longer be valid.
    joint = dynamic_cast<Component*>(Object::FindInstanceID(record.joint));
    if (ObjectOf(joint) == nullptr)
        return;
    SetImmediateDestroyForbidden(false);
    DestroyObjectChecked(joint, false);
    // Back to true, not to the caller's setting: more records may follow, and ProcessReports
    // restores that setting at the end.
    SetImmediateDestroyForbidden(true);
}

}  // namespace

void PhysicsManager::ProcessReports()
{
    if (m_TriggerRecords.empty() && m_ContactRecords.empty() && m_JointBreakRecords.empty())
        return;
    const bool forbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    // The size is read on each pass, so a trigger record appended by a handler would still be
    // dispatched before the list is cleared.
    for (size_t i = 0; i < m_TriggerRecords.size(); ++i)
        DispatchTrigger(m_TriggerRecords[i]);
    m_TriggerRecords.clear();
    for (size_t i = 0; i < m_ContactRecords.size(); ++i)
        DispatchContact(m_ContactRecords[i]);
    m_ContactRecords.clear();
    m_ContactPoints.clear();
    for (size_t i = 0; i < m_JointBreakRecords.size(); ++i)
        DispatchJointBreak(m_JointBreakRecords[i]);
    m_JointBreakRecords.clear();
    SetImmediateDestroyForbidden(forbidden);
}
