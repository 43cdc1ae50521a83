/*
 * Gives managers their shared lifetime rule, empty default hooks and an abstract class record with
 * Object as base.
 */
#include "Runtime/core/managers/GameManager.h"

#include "Runtime/core/managers/ManagerSlotTable.h"

GameManager::GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}

GameManager::~GameManager()
{
    // Compares addresses only, so it works although the derived part is already destroyed.
    GetManagerSlotTable().ClearSlotsOf(this);
}

ClassID GameManager::GetClassID() const
{
    return ClassIDs::GameManager;
}

void GameManager::OnPlayerQuit() {}

void GameManager::NetworkUpdate() {}

void GameManager::NetworkOnApplicationQuit() {}

void DeclareGameManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::Object);
    Object::AddClassRecord(ClassIDs::GameManager, ClassIDs::Object, "GameManager", sizeof(GameManager),
                           &ProduceNothing, true);
}
