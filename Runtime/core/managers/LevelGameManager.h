#pragma once

#include "Runtime/core/managers/GameManager.h"

// Base of the managers that belong to a scene, stored in each level file and
// held in manager slots 17 to 21; destroyed when a level replaces the current
// one. Abstract (ClassID 3).
class LevelGameManager : public GameManager {
public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode);

    // The class name.
    const char* GetName() const override;
    ClassID GetClassID() const override;
};

// Register callback: ("LevelGameManager", 3, base GameManager, abstract).
void DeclareLevelGameManagerClass();
