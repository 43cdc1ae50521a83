#pragma once

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/scene/UserList.h"

// The common base of everything an animator state can play (ClassID 207,
// base NamedObject, abstract). It keeps the user lists of the objects that
// depend on it (controllers), linked both ways, so that they hear when the
// motion changes; destruction unlinks every one of them.
class Motion : public NamedObject {
public:
    Motion(MemoryLabel label, ObjectCreationMode mode);
    ~Motion() override;

    ClassID GetClassID() const override;

    // Links the caller's list with this motion's users, both ways.
    virtual void AddUser(UserList& user);

    UserList& GetUsers() { return m_Users; }

protected:
    UserList m_Users;
};

// Register callback: ("Motion", 207, base NamedObject, abstract, no factory).
void DeclareMotionClass();
