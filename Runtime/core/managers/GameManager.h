#pragma once

#include "Runtime/core/objects/Object.h"

// Base of the engine services and project settings that exist once per
// process. Subsystems reach a manager through its slot of the
// ManagerSlotTable; a manager that is destroyed empties every slot that holds
// it, so a slot never refers to a destroyed object. Abstract (ClassID 9).
class GameManager : public Object {
public:
    GameManager(MemoryLabel label, ObjectCreationMode mode);
    // Clears every manager slot holding this manager.
    ~GameManager() override;

    ClassID GetClassID() const override;

    // Called by the player when it quits, on the network managers. Nothing in the base.
    virtual void OnPlayerQuit();
    // Called by the player loop once per frame after the script updates, on
    // the network managers. Nothing in the base.
    virtual void NetworkUpdate();
    // Called by the player's quit path after "OnApplicationQuit" was sent, on
    // the network managers. Nothing in the base.
    virtual void NetworkOnApplicationQuit();
};

// Register callback: ("GameManager", 9, base Object, abstract).
void DeclareGameManagerClass();
