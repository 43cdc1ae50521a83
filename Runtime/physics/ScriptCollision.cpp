/*
 * Turns one contact record into the script object handed to the side being told. The record is
 * stored from a fixed point of view, so a single flag, taken from `swapped`, picks the other
 * side's body and collider and decides which vectors change sign. The same flag goes on to the
 * contact array, so the object and its points agree on who the receiver is.
 */
#include "Runtime/physics/ScriptCollision.h"

#include <cstring>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/ContactMessage.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptFieldWriter.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {


// Returns null when the array can't be created; the caller then still returns the collision, with
// that null as its contacts. The four writers are built once and reused for each element.
ScriptArray* MakeContactArray(ScriptClass* contactPoint, const ContactRecord& record, bool sideOne)
{
    const int elementSize = ScriptApi::ClassArrayElementSize(contactPoint);
    const auto contacts = record.Contacts();
    ScriptArray* array = ScriptApi::NewArray(contactPoint, elementSize, static_cast<int>(contacts.size()));
    if (array == nullptr)
        return nullptr;
    const ScriptFieldWriter point(contactPoint, "m_Point", true);
    const ScriptFieldWriter normal(contactPoint, "m_Normal", true);
    const ScriptFieldWriter thisCollider(contactPoint, "m_ThisCollider", true);
    const ScriptFieldWriter otherCollider(contactPoint, "m_OtherCollider", true);
    // Stored normals already point towards side 0, so only side 1 needs them flipped: (0, 1, 0)
    // reaches side 1 as (0, -1, 0).
    const float sign = sideOne ? -1.0f : 1.0f;
    for (size_t i = 0; i < contacts.size(); ++i) {
        const ContactPointRecord& contact = contacts[i];
        void* element = ScriptApi::ArrayElementAddress(array, static_cast<int>(i), elementSize);
        point.Write(element, contact.point);
        normal.Write(element, contact.normal * sign);
        thisCollider.Write(element, ObjectToScriptWrapper(sideOne ? contact.colliderB : contact.colliderA));
        otherCollider.Write(element, ObjectToScriptWrapper(sideOne ? contact.colliderA : contact.colliderB));
    }
    return array;
}

}  // namespace

ScriptObject* MakeScriptCollision(const ContactRecord& record)
{
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    if (common.collision == nullptr || common.contactPoint == nullptr)
        return nullptr;
    ScriptObject* collision = ScriptApi::NewObject(common.collision);
    if (collision == nullptr)
        return nullptr;
    const bool sideOne = record.swapped != 0;
    // The record holds side 0's velocity minus side 1's. With (3, 0, 0) stored, side 0 sees the
    // other approach at (-3, 0, 0), while side 1 gets the value unchanged.
    const Vector3f relativeVelocity = sideOne ? record.relativeVelocity : -record.relativeVelocity;
    ScriptFieldWriter(common.collision, "m_RelativeVelocity", false).Write(collision, relativeVelocity);
    ScriptFieldWriter(common.collision, "m_Rigidbody", false)
        .Write(collision, ObjectToScriptWrapper(sideOne ? record.body0 : record.body1));
    ScriptFieldWriter(common.collision, "m_Collider", false)
        .Write(collision, ObjectToScriptWrapper(sideOne ? record.collider0 : record.collider1));
    ScriptFieldWriter(common.collision, "m_Contacts", false)
        .Write(collision, MakeContactArray(common.contactPoint, record, sideOne));
    return collision;
}
