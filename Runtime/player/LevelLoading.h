#pragma once

#include <vector>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/utility/CoreString.h"

class ActivationQueue;
class Object;

// Level loading, main-thread half: turning a level name or index into its
// level file and shared-assets file, tearing the previous level down while the
// objects kept with DontDestroyOnLoad survive, activating the new objects,
// merging additive levels, the clean-up after a load, and the record of which
// level is loaded. The reading of the files happens on the loading thread
// (PreloadManager), which hands the read objects over in an ActivationQueue.
// Main thread only.
//
// Level files in the data folder: scene 0 is "mainData", scene n >= 1 is
// "level<n-1>"; the shared assets of scene n are "sharedassets<n>.assets". A
// level inside a loaded asset bundle is the named file "BuildPlayer-<name>"
// with the shared assets "BuildPlayer-<name>.sharedAssets".

// The process-wide record of the loaded level.
struct LoadedLevelState {
    // Build-settings index of the level loaded last by a single load; -1 for
    // a level from an asset bundle (and before the first level).
    int loadedLevelIndex = -1;
    // Objects that survive single loads, in the order they were kept.
    std::vector<InstanceID> keepAliveIDs;
    // The last single load took a level from an asset bundle.
    bool loadedFromBundle = false;
    CoreString bundleLevelName;
    // Set by ResolveLevelPaths for a bundle level, taken by the next single load.
    CoreString pendingBundleLevelName;
};

LoadedLevelState& GetLoadedLevelState();

// Turns a level name (levelIndex -1) or index into its level file and shared
// assets file. A bundle level is found by name first; otherwise the scene
// whose name (file name without folder and extension) equals the name, ASCII
// case ignored. False, with an error logged, when the level is not in the
// build settings or its file is not in the data folder. A relative file name
// is looked up in the player's data folder when one is set (the persistent
// manager then reads the level's files from there), else where the persistent
// manager would read it.
bool ResolveLevelPaths(const CoreString& levelName, int levelIndex, CoreString& levelPath, CoreString& assetPath,
                       int& index);

// Integration of a single load (mode 0): the current level is destroyed except
// the kept objects and everything they reference, the queue is activated, the
// loaded-level record updated, "OnLevelWasLoaded" (int index) broadcast, the
// level-loaded hooks run and the clock told.
void LoadLevel(int index, const CoreString& levelPath, ActivationQueue& queue);
// Integration of an additive load (mode 1): the queue is activated on top of
// the current level; a loaded LightmapSettings is merged away. The record of
// the loaded level does not change and nothing is announced.
void IntegrateAdditiveLevel(const CoreString& levelPath, ActivationQueue& queue);
// Integration of the first level (mode 2): the level managers are replaced by
// the queued ones and "mainData"'s objects activated.
void IntegrateFirstLevel(ActivationQueue& queue);
// Activation and clean-up after a single load.
void PostLoadLevel(const CoreString& levelPath, ActivationQueue& queue);
// Loads level 0 at start-up (through the preload manager) and waits for it.
void LoadFirstLevelAndWait();
// Destroys the current level's game objects (all that are neither marked
// don't-save nor stored in a file) and the level managers, runs the
// scene-unloaded hooks and prints "UnloadTime: <ms> ms".
void DestroyWorld();

// Keeps the object (0 for null) alive across single level loads; ids whose
// object is gone are dropped at the next single load.
void DontDestroyOnLoad(Object* object);
int GetLoadedLevelIndex();
// The scene name of the loaded index; else the bundle level's name when the
// last single load came from a bundle; else empty.
CoreString GetLoadedLevelName();

// What an asset bundle's unload hands over: the bundle object and the places
// its serialized files are listed, of which the first present is used.
struct AssetBundleFiles {
    Object* bundle = nullptr;
    // The files of the bundle's download stream; used only while the stream's
    // state is 0 or 2.
    const std::vector<CoreString>* streamFiles = nullptr;
    int streamState = 0;
    // The bundle's named files.
    const std::vector<CoreString>* namedFiles = nullptr;
    // The bundle's own list; emptied (freed) once its files are closed.
    std::vector<CoreString>* ownFiles = nullptr;
};

// Unloads the bundle's serialized files: with unloadLoadedObjects every loaded
// object of each file is destroyed, otherwise the objects stay, detached from
// their file. The bundle object is destroyed and the files closed. Without any
// file list logs "Resource file has already been unloaded." and does nothing
// else.
void UnloadAssetBundleFiles(AssetBundleFiles& bundle, bool unloadLoadedObjects);
