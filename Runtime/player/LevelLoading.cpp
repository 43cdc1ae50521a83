/*
 * Swaps levels in and out of the running player and keeps the record of which one is loaded.
 * ResolveLevelPaths turns a name or index into file paths; the integration functions then take an
 * ActivationQueue of read objects, register them, awaken them and rebuild the manager slots where
 * needed. A single load first destroys the old world, sparing objects listed by DontDestroyOnLoad,
 * while an additive load leaves the world and the slots alone. The functions share the
 * LoadedLevelState record, whose pending bundle name travels from path resolution to the load that
 * completes it. Unloading a bundle's files happens under the preload manager's loading lock.
 */
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/player/LevelLoading.h"

#include <chrono>
#include <utility>

#include "Platform/POSIX/FileSystem.h"
#include "Platform/UIKit/KeyboardDelegate.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/GameManager.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/persistence/IDCollectorFunctor.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/persistence/UnloadUnusedAssets.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/player/PreloadLevelOperation.h"
#include "Runtime/player/PreloadManager.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/sound/IAudio.h"
#include "Runtime/textures/TempRenderTexturePool.h"

namespace {

constexpr uint32_t kHideDontSave = 4;
constexpr int32_t kAwakeLoadedMode = 3;
constexpr int kManagerCategory = 0;
constexpr const char* kBundleLevelPrefix = "BuildPlayer-";
constexpr const char* kFirstLevelPath = "mainData";
constexpr const char* kFirstLevelAssetPath = "sharedassets0.assets";
constexpr int kFirstLevelMode = 2;

// ---- Paths ----

// Where the file of a level or its shared assets is: inside the player's data
// folder when one is set, else wherever the persistent manager reads it from.
CoreString DataFilePath(const CoreString& fileName)
{
    const CoreString& dataFolder = GetPlayerDataFolder();
    // An absolute path is taken as it is, even when a data folder is set.
    if (!fileName.empty() && fileName[0] == '/')
        return fileName;
    if (!dataFolder.empty())
        return JoinPath(dataFolder, fileName);
    PersistentManager* manager = PersistentManagerInstance();
    return manager != nullptr ? manager->ResolveFilePath(fileName) : AbsolutePath(fileName);
}

// Lets the persistent manager read the file from the data folder.
void MapIntoDataFolder(const CoreString& fileName)
{
    PersistentManager* manager = PersistentManagerInstance();
    // Without a data folder there is nothing to remap to, and an absolute path already says where
    // the file is.
    if (manager == nullptr || GetPlayerDataFolder().empty() || fileName.empty() || fileName[0] == '/')
        return;
    manager->RemapPathName(fileName, DataFilePath(fileName));
}

// A bundle level counts as present only while its prefixed file is loaded: "Arena" is looked up as
// "BuildPlayer-Arena".
bool IsBundleLevel(const CoreString& name)
{
    PersistentManager* manager = PersistentManagerInstance();
    return manager != nullptr && manager->IsNamedFileLoaded(kBundleLevelPrefix + name);
}

// ---- Activation ----

// Awakens the queued managers, then fills every manager slot from the live managers.
void AwakeManagersAndRebuildSlots(ActivationQueue& queue)
{
    // Managers go first, so that the slots are filled before the level's other objects awaken and
    // ask for them.
    queue.AwakeCategoryByID(kManagerCategory, kAwakeLoadedMode);
    // Awakened once: the activation of the level does not repeat them.
    queue.ClearCategory(kManagerCategory);
    ResetManagerSlotsAfterLoad();
}

// A regular level file is not needed once its objects are read; a bundle's
// named file stays open with its bundle. The links a damaged file may have
// broken are repaired before anything is awakened.
void ActivateLevelObjects(const CoreString& levelPath, ActivationQueue& queue)
{
    PersistentManager* manager = PersistentManagerInstance();
    if (manager != nullptr && !manager->IsNamedFileLoaded(levelPath))
        manager->CloseNamedFile(levelPath);
    LabeledArray<InstanceID> loadedIDs{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    // The ids are gathered before AwakeAllLoaded because the repair has to see the whole loaded
    // set while nothing in it has been awakened by that call.
    queue.CollectInstanceIDs(loadedIDs);
    RepairLoadedHierarchies(loadedIDs);
    ActivationQueue::AwakeAllLoaded(queue);
}

void ReawakePhysicsManager()
{
    if (GameManager* physics = ManagerFromSlot(kPhysicsManagerSlot))
        physics->OnAwake(0);
}

void RunMainDataLoadedCalls()
{
    if (HasManagerInSlot(kDelayedCallManagerSlot))
        DelayedCallManagerInstance().Update(kDelayedCallMainDataLoaded);
}

void ReapplyQualityLevel()
{
    if (QualitySettings* quality = QualitySettingsIfLoaded())
        quality->ApplySettings(-1, false);
}

// Runs after a single load only; the first level and additive loads skip the trimming, the asset
// unload and the garbage collection. The last three steps are shared with IntegrateFirstLevel, so
// a change to them affects both paths.
void CleanUpAfterLoad()
{
    if (TempRenderTexturePool* pool = CurrentTempRenderTexturePool())
        pool->TrimUnused(0);
    UnloadUnusedAssets(true);
    if (GfxDevice* device = CurrentGfxDevice())
        device->InvalidateState();
    ScriptApi::CollectGarbage(ScriptApi::MaxGCGeneration());
    ReawakePhysicsManager();
    RunMainDataLoadedCalls();
    ReapplyQualityLevel();
}

// ---- Survivors of a single load ----

bool HasDontSave(const Object& object)
{
    return (object.GetHideFlags() & kHideDontSave) != 0;
}

// The kept objects and everything they reference; ids of kept objects that
// are gone leave the keep-alive list (the last id takes their place).
InstanceIDSet CollectSurvivors(std::vector<InstanceID>& keepAliveIDs)
{
    // A set, so an object listed twice or reached from several kept objects appears once.
    InstanceIDSet survivors{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    size_t i = 0;
    while (i < keepAliveIDs.size()) {
        Object* object = PPtr<Object>::Resolve(keepAliveIDs[i]);
        if (object != nullptr) {
            CollectReferencedInstanceIDs(object, survivors);
            ++i;
            continue;
        }
        // The index stays put, so the id moved in is examined next. With [A, gone, C], C moves to
        // index 1 and is resolved in the following round. When the gone id is the last one, it is
        // overwritten by itself and popped, which ends the loop.
        keepAliveIDs[i] = keepAliveIDs.back();
        keepAliveIDs.pop_back();
    }
    return survivors;
}

// Marks the survivors don't-save; returns those that were not marked before.
std::vector<InstanceID> MarkSurvivors(const InstanceIDSet& survivors)
{
    std::vector<InstanceID> marked;
    for (InstanceID id : survivors) {
        Object* object = Object::FindInstanceID(id);
        // Objects that carried the flag already are left out of the result; otherwise
        // UnmarkSurvivors would strip a flag they had before the load. Flags 1 become 5 and return
        // to 1 later, while flags 4 stay 4 throughout.
        if (object == nullptr || HasDontSave(*object))
            continue;
        object->SetHideFlags(object->GetHideFlags() | kHideDontSave);
        marked.push_back(id);
    }
    return marked;
}

// Looks each id up again, since an object may have gone while the world was destroyed. Only the
// don't-save bit is cleared; the other flags stay.
void UnmarkSurvivors(const std::vector<InstanceID>& marked)
{
    for (InstanceID id : marked)
        if (Object* object = Object::FindInstanceID(id))
            object->SetHideFlags(object->GetHideFlags() & ~kHideDontSave);
}

// A negative index means a level from a bundle, which is what ResolveLevelPaths reports for one.
// The name it left pending then becomes the loaded level's name. For a level of the build the old
// bundle name may linger, but GetLoadedLevelName does not read it then.
void RecordSingleLoad(int index)
{
    LoadedLevelState& state = GetLoadedLevelState();
    state.loadedLevelIndex = index;
    state.loadedFromBundle = false;
    if (index < 0) {
        state.loadedFromBundle = true;
        state.bundleLevelName = std::move(state.pendingBundleLevelName);
        // A moved-from string need not be empty, so it is cleared explicitly.
        state.pendingBundleLevelName.clear();
    }
}

// ---- Destroying the world ----

LabeledArray<InstanceID> CollectLevelGameObjects()
{
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Object::FindInstanceIDsOfClass(ClassIDs::GameObject, &ids, true);
    LabeledArray<InstanceID> level{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    for (InstanceID id : ids) {
        const Object* object = Object::FindInstanceID(id);
        if (object != nullptr && !HasDontSave(*object) && !object->IsPersistent())
            level.push_back(id);
    }
    return level;
}

// A GameObject without a Transform has no parent to be destroyed with, so it counts as a root.
bool IsRoot(GameObject& go)
{
    Transform* transform = go.GetTransform();
    return transform == nullptr || transform->GetParent() == nullptr;
}

// Each id is resolved afresh, and the class is checked before the cast, because earlier
// destructions in this pass or the previous one may have removed the object.
void DestroyLevelGameObjects(const LabeledArray<InstanceID>& ids, bool rootsOnly)
{
    for (InstanceID id : ids) {
        Object* object = Object::FindInstanceID(id);
        if (object == nullptr || object->GetClassID() != ClassIDs::GameObject)
            continue;
        auto* go = static_cast<GameObject*>(object);
        if (!rootsOnly || IsRoot(*go))
            DestroyGameObject(go);
    }
}

// ---- Additive loads ----

// The LightmapSettings that came with an additive level: a live one other
// than the current level's.
Object* FindLoadedLightmapSettings()
{
    LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::LightmapSettings, &found, false);
    // An additive load does not rebuild the slots, so this slot still holds the current level's
    // settings. If the slot is empty, the first live object of the class is returned.
    const Object* current = ManagerObjectFromSlot(kLightmapSettingsSlot);
    for (Object* object : found)
        if (object != current)
            return object;
    return nullptr;
}

// ---- Asset bundles ----

const std::vector<CoreString>* BundleFileList(const AssetBundleFiles& bundle)
{
    if (bundle.streamFiles != nullptr && (bundle.streamState == 0 || bundle.streamState == 2))
        return bundle.streamFiles;
    if (bundle.namedFiles != nullptr)
        return bundle.namedFiles;
    return bundle.ownFiles;
}

// The bundle object itself, which may be one of them, is left for its own
// destruction after the files.
void DestroyLoadedObjectsOfFile(PersistentManager& manager, const CoreString& path, const Object* bundle)
{
    std::set<InstanceID> loaded;
    manager.CollectLoadedInstanceIDs(path, loaded);
    // The registry lock covers only the gathering of pointers; destruction starts after it is
    // released.
    Object::LockRegistry();
    std::vector<Object*> objects;
    for (InstanceID id : loaded)
        if (Object* object = Object::FindInstanceID(id); object != nullptr && object != bundle)
            objects.push_back(object);
    Object::UnlockRegistry();
    for (Object* object : objects)
        DestroyObjectAndFree(object);
}

// The caller must hold the preload manager's loading lock. The order is objects of each file, then
// the bundle object, then closing the files. With unloadLoadedObjects false the loaded objects
// stay alive, but the files are still forgotten and closed, and the bundle object is still
// destroyed.
void UnloadBundleFilesLocked(AssetBundleFiles& bundle, bool unloadLoadedObjects)
{
    const std::vector<CoreString>* files = BundleFileList(bundle);
    PersistentManager* manager = PersistentManagerInstance();
    if (files == nullptr || manager == nullptr) {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    for (const CoreString& path : *files) {
        if (unloadLoadedObjects)
            DestroyLoadedObjectsOfFile(*manager, path, bundle.bundle);
        manager->ForgetFile(path);
    }
    if (bundle.bundle != nullptr) {
        DestroyObjectAndFree(bundle.bundle);
        bundle.bundle = nullptr;
    }
    for (const CoreString& path : *files)
        manager->CloseNamedFile(path);
    // Only the bundle's own list is emptied here; stream and named lists are left as they are.
    // Nulling the pointer makes a second unload find no list and take the error path above.
    if (files == bundle.ownFiles) {
        bundle.ownFiles->clear();
        bundle.ownFiles->shrink_to_fit();
        bundle.ownFiles = nullptr;
    }
}

}  // namespace

// The record is constructed on first use and handed out by reference, so changes made through it
// are seen by every later caller.
LoadedLevelState& GetLoadedLevelState()
{
    static LoadedLevelState state;
    return state;
}

// ---- Paths ----

bool ResolveLevelPaths(const CoreString& levelName, int levelIndex, CoreString& levelPath, CoreString& assetPath,
                       int& index)
{
    // The outputs are reset first, so a failed call leaves empty paths and index -1. A bundle
    // level also leaves index -1 but returns true, so the return value, not the index, tells
    // success.
    levelPath.clear();
    assetPath.clear();
    index = -1;
    // Index -1 asks for a lookup by name, in which a loaded bundle level takes precedence over a
    // build level of the same name. Any other index skips the bundle check, and the name then
    // serves only for the messages.
    if (levelIndex == -1) {
        if (IsBundleLevel(levelName)) {
            levelPath = kBundleLevelPrefix + levelName;
            assetPath = levelPath + ".sharedAssets";
            // Only parked here: the current level keeps its name until RecordSingleLoad takes this
            // one over.
            GetLoadedLevelState().pendingBundleLevelName = levelName;
            return true;
        }
        const BuildSettings* settings = BuildSettingsIfLoaded();
        levelIndex = settings != nullptr ? settings->GetSceneIndex(levelName.c_str()) : -1;
    }
    const BuildSettings* settings = BuildSettingsIfLoaded();
    const CoreString file = settings != nullptr ? settings->GetLevelFileName(levelIndex) : CoreString();
    // Checked before any load is started, so a missing file is reported while the old level is
    // still intact.
    if (!file.empty() && !FileExists(DataFilePath(file))) {
        ErrorString(PrintfToString("Level '%s' (%d) couldn't be loaded because its file '%s' is missing from the "
                                   "data folder.",
                                   levelName.c_str(), levelIndex, file.c_str())
                        .c_str());
        return false;
    }
    if (!file.empty()) {
        levelPath = file;
        index = levelIndex;
        // Level 3 gets "sharedassets3.assets".
        assetPath = PrintfToString("sharedassets%d.assets", levelIndex);
        MapIntoDataFolder(levelPath);
        MapIntoDataFolder(assetPath);
        return true;
    }
    ErrorString(PrintfToString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                               "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                               levelName.c_str(), levelIndex)
                    .c_str());
    return false;
}

// ---- Integration ----

void LoadLevel(int index, const CoreString& levelPath, ActivationQueue& queue)
{
    // An on-screen keyboard the old level opened goes with it.
    KeyboardHide();
    LoadedLevelState& state = GetLoadedLevelState();
    // Survivors must be marked before DestroyWorld, which spares don't-save objects, and unmarked
    // right after it, so that the flag does not outlast this load.
    const InstanceIDSet survivors = CollectSurvivors(state.keepAliveIDs);
    const std::vector<InstanceID> marked = MarkSurvivors(survivors);
    if (IAudio* audio = AudioInterface())
        audio->PauseVideoTextures();
    DestroyWorld();
    UnmarkSurvivors(marked);
    // Recorded before the new objects awaken, so code that runs during their awakening already
    // reads the new level's index and name.
    RecordSingleLoad(index);
    PostLoadLevel(levelPath, queue);
    // Listeners receive -1 for a level that came from a bundle.
    MessagePayload payload = MessagePayload::FromInt(index);
    BroadcastToActiveGameObjects(kOnLevelWasLoaded, payload);
    GetEngineHookLists()[kHookLevelLoaded].Invoke();
    if (HasManagerInSlot(kTimeManagerSlot))
        TimeManagerInstance().OnLevelLoaded();
    // The loaded level's particle systems take one step at once.
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

// Registration comes first, as the later steps work on the registered objects. Managers are then
// awakened and put in their slots, the remaining objects follow, and the clean-up runs last, when
// the new level's objects are live.
void PostLoadLevel(const CoreString& levelPath, ActivationQueue& queue)
{
    queue.RegisterAll();
    AwakeManagersAndRebuildSlots(queue);
    ActivateLevelObjects(levelPath, queue);
    CleanUpAfterLoad();
}

// Unlike a single load, this destroys no GameObjects, does not rebuild the manager slots and
// leaves the loaded-level record as it was.
void IntegrateAdditiveLevel(const CoreString& levelPath, ActivationQueue& queue)
{
    queue.RegisterAll();
    ActivateLevelObjects(levelPath, queue);
    // The current level's lightmaps stay in force; the loaded settings go.
    if (Object* loaded = FindLoadedLightmapSettings())
        DestroyObjectAndFree(loaded);
}

// The managers present so far are destroyed before the queued ones are registered and take over
// the slots. GameObjects are not destroyed here, and no level-loaded message is sent.
void IntegrateFirstLevel(ActivationQueue& queue)
{
    DestroyLevelManagers();
    queue.RegisterAll();
    AwakeManagersAndRebuildSlots(queue);
    ActivateLevelObjects(kFirstLevelPath, queue);
    ReawakePhysicsManager();
    RunMainDataLoadedCalls();
    ReapplyQualityLevel();
}

void LoadFirstLevelAndWait()
{
    ActivationQueue queue(MemoryLabel::DynamicArray);
    // The queue has just been created and holds nothing, so the effect of this call is to fill the
    // slots from the managers that are already live.
    AwakeManagersAndRebuildSlots(queue);
    LoadedLevelState& state = GetLoadedLevelState();
    // Starts from a fresh record, which also drops the keep-alive ids and any pending bundle name.
    state = LoadedLevelState();
    state.loadedLevelIndex = 0;
    MapIntoDataFolder(kFirstLevelAssetPath);
    PreloadLevelOperation* operation =
        CreateLoadLevelOperation(kFirstLevelPath, kFirstLevelAssetPath, 0, kFirstLevelMode, true);
    // Blocks until the preload manager has finished all its operations, not just this one.
    PreloadManagerInstance().WaitForAllToComplete();
    // The reference is dropped only after the wait, so the operation is held while it runs.
    if (operation != nullptr)
        operation->DropReference();
    if (HasManagerInSlot(kTimeManagerSlot))
        TimeManagerInstance().ResetTime();
}

void DestroyWorld()
{
    const auto start = std::chrono::steady_clock::now();
    const LabeledArray<InstanceID> ids = CollectLevelGameObjects();
    // Roots go first. The second pass picks up what is left, such as a level object parented to a
    // kept one, which is not a root and so is skipped here.
    DestroyLevelGameObjects(ids, true);
    DestroyLevelGameObjects(ids, false);
    DestroyLevelManagers();
    GetEngineHookLists()[kHookLevelUnloaded].Invoke();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    const float seconds = static_cast<float>(static_cast<double>(nanoseconds) * 1e-9);
    // The time is measured in nanoseconds and printed in milliseconds: 250000000 ns becomes 0.25 s
    // and prints as 250.000000.
    ConsolePrint("UnloadTime: %f ms\n", static_cast<double>(seconds * 1000.0f));
}

// ---- Loaded-level record ----

void DontDestroyOnLoad(Object* object)
{
    // Stores the id, not the pointer, so an object destroyed later is simply dropped by the next
    // CollectSurvivors. A null object is recorded as id 0, and adding the same object twice does
    // no harm because survivors form a set.
    GetLoadedLevelState().keepAliveIDs.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

int GetLoadedLevelIndex()
{
    return GetLoadedLevelState().loadedLevelIndex;
}

// Index 0 and above is named by the build settings, and the result is empty when those are not
// loaded. A negative index gives the bundle level's name if a bundle load was recorded, else an
// empty string.
CoreString GetLoadedLevelName()
{
    const LoadedLevelState& state = GetLoadedLevelState();
    if (state.loadedLevelIndex >= 0) {
        const BuildSettings* settings = BuildSettingsIfLoaded();
        return settings != nullptr ? settings->GetSceneName(state.loadedLevelIndex) : CoreString();
    }
    return state.loadedFromBundle ? state.bundleLevelName : CoreString();
}

// ---- Asset bundles ----

void UnloadAssetBundleFiles(AssetBundleFiles& bundle, bool unloadLoadedObjects)
{
    // The loading thread must not read from the files while they go.
    PreloadManager& preload = PreloadManagerInstance();
    preload.LockLoading();
    // The error path in this call returns normally, so the unlock below runs for an already
    // unloaded bundle too.
    UnloadBundleFilesLocked(bundle, unloadLoadedObjects);
    preload.UnlockLoading();
}
