#include "Runtime/player/PreloadManager.h"

// Placeholder bodies until background preloading lands.

void PreloadManager::UpdatePerFrame() {}

void PreloadManager::WaitForAllToComplete() {}

PreloadManager& PreloadManagerInstance()
{
    static PreloadManager manager;
    return manager;
}

void DestroyPreloadManager() {}

PreloadLevelOperation* CreateLoadLevelOperation(const CoreString& /*levelPath*/, const CoreString& /*assetPath*/,
                                                int /*levelIndex*/, int /*mode*/, bool /*mustCompleteNextFrame*/)
{
    return nullptr;
}
