#pragma once

#include "Runtime/core/managers/GameManager.h"

// Base of the project-wide managers, stored in the main data file and loaded
// into manager slots 0 to 16. Abstract (ClassID 6).
class GlobalGameManager : public GameManager {
public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode);

    // The class name.
    const char* GetName() const override;
    ClassID GetClassID() const override;
};

// Register callback: ("GlobalGameManager", 6, base GameManager, abstract).
void DeclareGlobalGameManagerClass();
