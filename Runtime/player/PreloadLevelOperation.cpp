/*
 * Splits a level load between two threads: Perform gathers ids and reads objects on the loading
 * thread, and IntegrateMainThread gives the filled activation queue to level loading. With an
 * empty level path the same class is an asset preload, which finishes inside Perform. The ids are
 * collected before any bulk read, because their number sets the progress total.
 */
#include "Runtime/player/PreloadLevelOperation.h"

#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/LoadProgress.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/player/PreloadData.h"

namespace {
// Level objects are read up to this share of the progress; the main-thread
// integration brings it to 1.
constexpr float kReadProgressShare = 0.9f;
constexpr int32_t kPreloadDataLocalID = 1;
}  // namespace

PreloadLevelOperation::PreloadLevelOperation(const CoreString& levelPath, const CoreString& assetPath, int levelIndex,
                                             int mode, bool mustCompleteNextFrame)
    : m_PreloadIDs(LabelAllocator<InstanceID>(MemoryLabel::Manager)),
      m_LevelIndex(levelIndex),
      m_LevelPath(levelPath),
      m_AssetPath(assetPath),
      m_Mode(mode),
      m_MustCompleteNextFrame(mustCompleteNextFrame),
      m_ActivationQueue(MemoryLabel::Manager)
{
}

// A pure preload is complete when Perform returns, so the loading thread need not wait for the
// main thread.
bool PreloadLevelOperation::HasIntegrateMainThread() const
{
    return !m_LevelPath.empty();
}

bool PreloadLevelOperation::MustCompleteNextFrame() const
{
    return m_MustCompleteNextFrame;
}

void PreloadLevelOperation::Perform()
{
    PersistentManager* manager = PersistentManagerInstance();
    if (manager == nullptr) {
        // Nothing can be read: a level gets an empty queue, a preload is done.
        if (m_LevelPath.empty()) {
            SetProgress(1.0f);
            MarkDone();
        }
        return;
    }
    if (!m_AssetPath.empty())
        CollectPreloadIDs(*manager);
    LabeledArray<int32_t> levelLocalIDs{LabelAllocator<int32_t>(MemoryLabel::Manager)};
    if (!m_LevelPath.empty())
        CollectLevelObjects(*manager, levelLocalIDs);

    float readShare = 0.0f;
    // The total counts listed assets plus selected level objects: 30 assets and 70 objects give
    // 100. ReadLevel receives the same record, so both stages report through readShare.
    LoadProgress progress{&readShare, kReadProgressShare,
                          static_cast<float>(m_PreloadIDs.size() + levelLocalIDs.size()), 0.0f};
    manager->ReadObjectsThreaded(m_PreloadIDs.data(), static_cast<int>(m_PreloadIDs.size()), &progress);
    SetProgress(readShare);

    if (!m_LevelPath.empty()) {
        ReadLevel(*manager, levelLocalIDs, progress);
        SetProgress(kReadProgressShare);
        return;
    }
    // The assets must be integrated before the operation reports done.
    manager->AllowIntegrationAndWait();
    SetProgress(1.0f);
    MarkDone();
}

void PreloadLevelOperation::ReadLevel(PersistentManager& manager, LabeledArray<int32_t>& levelLocalIDs,
                                      LoadProgress& progress)
{
    if (!m_AssetPath.empty()) {
        LabeledArray<int32_t> assetLocalIDs{LabelAllocator<int32_t>(MemoryLabel::Manager)};
        manager.ReadWholeFileThreaded(m_AssetPath, assetLocalIDs, nullptr, -1, false, &progress);
    }
    // Shared assets are integrated before the level is read, because the move below takes the
    // manager's integration records into this level's queue.
    manager.AllowIntegrationAndWait();

    LabeledArray<InstanceID> levelIDs(levelLocalIDs.size(), 0, LabelAllocator<InstanceID>(MemoryLabel::Manager));
    // The lock spans the read and the move, so no other holder of it can get between them.
    manager.Lock();
    if (!levelLocalIDs.empty())
        manager.ReadWholeFileThreaded(m_LevelPath, levelLocalIDs, levelIDs.data(),
                                      static_cast<int>(levelLocalIDs.size()), true, &progress);
    manager.MoveIntegrationRecordsToQueue(m_ActivationQueue);
    manager.Unlock();
}

void PreloadLevelOperation::CollectPreloadIDs(PersistentManager& manager)
{
    manager.Lock();
    const InstanceID id = manager.InstanceIDForPathAndLocalID(m_AssetPath.c_str(), kPreloadDataLocalID);
    manager.Unlock();
    // A PreloadData that is already loaded is used as it is; otherwise it is read here.
    Object* object = Object::FindInstanceIDLocked(id);
    if (object == nullptr)
        object = manager.ReadObjectForIntegration(id);
    // The class test must come before the static_cast. A missing object or one of another class
    // leaves the id list empty, and the load goes on without listed assets.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassIDs::PreloadData))
        return;
    for (const PPtr<Object>& asset : static_cast<PreloadData*>(object)->GetAssets())
        m_PreloadIDs.push_back(asset.GetInstanceID());
}

void PreloadLevelOperation::CollectLevelObjects(PersistentManager& manager, LabeledArray<int32_t>& localIDs) const
{
    manager.Lock();
    LabeledArray<int32_t> loadable{LabelAllocator<int32_t>(MemoryLabel::Manager)};
    manager.CollectLoadableLocalIDs(m_LevelPath.c_str(), loadable);
    for (int32_t localID : loadable)
        if (TakesClass(manager.ClassIDAtPath(m_LevelPath.c_str(), localID)))
            localIDs.push_back(localID);
    manager.Unlock();
}

// Global managers are refused in every mode. LightmapSettings and classes that are not level
// managers are taken in every mode; the remaining level managers are skipped by an additive load.
bool PreloadLevelOperation::TakesClass(ClassID classID) const
{
    if (Object::IsDerivedFrom(classID, ClassIDs::GlobalGameManager))
        return false;
    if (classID == ClassIDs::LightmapSettings || !Object::IsDerivedFrom(classID, ClassIDs::LevelGameManager))
        return true;
    // Clearing bit 2 makes modes 1 and 3 compare as additive (3 & ~2 = 1), while 0 and 2 both give
    // 0.
    const bool additive = (m_Mode & ~2) == kModeAdditive;
    return !additive;
}

void PreloadLevelOperation::IntegrateMainThread()
{
    if (m_LevelPath.empty())
        return;
    switch (m_Mode) {
        case kModeSingle: LoadLevel(m_LevelIndex, m_LevelPath, m_ActivationQueue); break;
        case kModeFirstLevel: IntegrateFirstLevel(m_ActivationQueue); break;
        // Any mode other than single and first level is integrated as additive.
        default: IntegrateAdditiveLevel(m_LevelPath, m_ActivationQueue); break;
    }
    m_PreloadIDs.clear();
    // The queue is emptied before done is reported.
    m_ActivationQueue.ClearAll();
    SetProgress(1.0f);
    MarkDone();
}
