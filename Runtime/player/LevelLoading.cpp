#include "Runtime/player/LevelLoading.h"

// Placeholder bodies until level loading lands.

bool ResolveLevelPaths(const CoreString& /*levelName*/, int /*levelIndex*/, CoreString& /*levelPath*/,
                       CoreString& /*assetPath*/, int& index)
{
    index = -1;
    return false;
}

void LoadLevel(int /*index*/, const CoreString& /*levelPath*/, ActivationQueue& /*queue*/) {}

void IntegrateAdditiveLevel(const CoreString& /*levelPath*/, ActivationQueue& /*queue*/) {}

void IntegrateFirstLevel(ActivationQueue& /*queue*/) {}

void LoadFirstLevelAndWait() {}

void DontDestroyOnLoad(Object* /*object*/) {}

int GetLoadedLevelIndex()
{
    return -1;
}

CoreString GetLoadedLevelName()
{
    return CoreString();
}
