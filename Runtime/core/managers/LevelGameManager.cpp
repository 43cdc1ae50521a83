/*
 * Forms the abstract layer below GameManager by which DestroyLevelManagers recognises what to
 * destroy.
 */
#include "Runtime/core/managers/LevelGameManager.h"

LevelGameManager::LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}

const char* LevelGameManager::GetName() const
{
    // The virtual GetClassID makes this the name of the most derived class that overrides it.
    return Object::GetClassNameByID(GetClassID());
}

ClassID LevelGameManager::GetClassID() const
{
    return ClassIDs::LevelGameManager;
}

void DeclareLevelGameManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GameManager);
    Object::AddClassRecord(ClassIDs::LevelGameManager, ClassIDs::GameManager, "LevelGameManager",
                           sizeof(LevelGameManager), &ProduceNothing, true);
}
