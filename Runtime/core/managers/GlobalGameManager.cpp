/*
 * Forms the abstract layer below GameManager by which ManagerList picks the project-wide managers
 * out of a file.
 */
#include "Runtime/core/managers/GlobalGameManager.h"

GlobalGameManager::GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}

const char* GlobalGameManager::GetName() const
{
    // GetClassID is virtual, so a derived manager that overrides it reports its own class.
    return Object::GetClassNameByID(GetClassID());
}

ClassID GlobalGameManager::GetClassID() const
{
    return ClassIDs::GlobalGameManager;
}

void DeclareGlobalGameManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GameManager);
    Object::AddClassRecord(ClassIDs::GlobalGameManager, ClassIDs::GameManager, "GlobalGameManager",
                           sizeof(GlobalGameManager), &ProduceNothing, true);
}
