#pragma once

#include "Runtime/bundles/PreloadManagerOperation.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/persistence/ActivationQueue.h"

class PersistentManager;
struct LoadProgress;

// Loads a level in the background (single, additive or first level), or, with
// an empty level path, preloads the assets listed by the PreloadData at local
// id 1 of the shared-assets file.
//
// Perform (loading thread): reads the listed assets and, for a level, the
// whole shared-assets file, waits until the main thread has integrated them,
// then reads the level's objects with fresh instance ids into the activation
// queue (progress 0.9). A pure asset preload is done there (progress 1).
// IntegrateMainThread (main thread, levels only): hands the queue to level
// loading by mode, then progress 1 and done.
class PreloadLevelOperation : public PreloadManagerOperation {
public:
    static constexpr int kModeSingle = 0;
    static constexpr int kModeAdditive = 1;
    static constexpr int kModeFirstLevel = 2;

    // levelIndex -1 when none; levelPath empty for a pure asset preload.
    PreloadLevelOperation(const CoreString& levelPath, const CoreString& assetPath, int levelIndex, int mode,
                          bool mustCompleteNextFrame);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() const override;
    bool MustCompleteNextFrame() const override;

    const CoreString& GetLevelPath() const { return m_LevelPath; }
    const CoreString& GetAssetPath() const { return m_AssetPath; }
    int GetLevelIndex() const { return m_LevelIndex; }
    int GetMode() const { return m_Mode; }

protected:
    ~PreloadLevelOperation() override = default;

private:
    // The ids listed by the PreloadData of the shared-assets file, if any.
    void CollectPreloadIDs(PersistentManager& manager);
    // The local ids of the level's objects that this mode loads.
    void CollectLevelObjects(PersistentManager& manager, LabeledArray<int32_t>& localIDs) const;
    bool TakesClass(ClassID classID) const;
    void ReadLevel(PersistentManager& manager, LabeledArray<int32_t>& levelLocalIDs, LoadProgress& progress);

    LabeledArray<InstanceID> m_PreloadIDs;
    int m_LevelIndex;
    CoreString m_LevelPath;
    CoreString m_AssetPath;
    int m_Mode;
    bool m_MustCompleteNextFrame;
    ActivationQueue m_ActivationQueue;
};
