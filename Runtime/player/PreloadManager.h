#pragma once

#include "Runtime/core/utility/CoreString.h"

class PreloadLevelOperation;

// Placeholder until background preloading lands: the frame's preload step
// and the level-load operation factory.
class PreloadManager {
public:
    // The frame's preload step (main thread).
    void UpdatePerFrame();
    // Blocks the main thread until nothing is queued or loading.
    void WaitForAllToComplete();
};

// Created on first use.
PreloadManager& PreloadManagerInstance();
// Stops the thread when needed, then releases the manager.
void DestroyPreloadManager();
// Creates a level-load operation, queues it and returns it; the caller owns
// one reference. mode: 0 single, 1 additive, 2 first level.
PreloadLevelOperation* CreateLoadLevelOperation(const CoreString& levelPath, const CoreString& assetPath,
                                                int levelIndex, int mode, bool mustCompleteNextFrame);
