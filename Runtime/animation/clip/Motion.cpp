/*
 * Ties a motion's user list to the motion's own life: the list is built around the motion itself,
 * and destruction clears it so no link stays behind.
 */
#include "Runtime/animation/clip/Motion.h"

#include "Runtime/core/objects/ClassID.h"

Motion::Motion(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

Motion::~Motion() { m_Users.Clear(); }

ClassID Motion::GetClassID() const { return ClassIDs::Motion; }

void Motion::AddUser(UserList& user) { user.AddMutual(m_Users); }

void DeclareMotionClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Motion, ClassIDs::NamedObject, "Motion", sizeof(Motion), &ProduceNothing, true);
}
