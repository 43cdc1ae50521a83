#pragma once

#include "Runtime/core/utility/CoreString.h"

class ActivationQueue;
class Object;

// Placeholder until level loading lands: the main-thread half of loading a
// level and the record of the loaded level.

// Turns a level name (levelIndex -1) or index into its level file and shared
// assets file; false when the level is unknown.
bool ResolveLevelPaths(const CoreString& levelName, int levelIndex, CoreString& levelPath, CoreString& assetPath,
                       int& index);
// Integration of a single (mode 0), additive (1) or first-level (2) load.
void LoadLevel(int index, const CoreString& levelPath, ActivationQueue& queue);
void IntegrateAdditiveLevel(const CoreString& levelPath, ActivationQueue& queue);
void IntegrateFirstLevel(ActivationQueue& queue);
// Loads level 0 at start-up and waits for it.
void LoadFirstLevelAndWait();
// Keeps the object alive across single level loads.
void DontDestroyOnLoad(Object* object);
int GetLoadedLevelIndex();
CoreString GetLoadedLevelName();
