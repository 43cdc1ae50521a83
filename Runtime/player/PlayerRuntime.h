#pragma once

#include <cstdint>

#include "Runtime/core/utility/CoreString.h"

// The player as the rest of the engine sees it: start-up in two halves (before
// and after the graphics device exists), pause and focus from the operating
// system, quitting, shutdown and the engine's teardown. Process-wide state,
// main thread only.

// Before graphics: checks that "mainData" exists in the data folder, creates
// the process-wide persistent manager, maps the built-in resource files,
// initialises the engine and preloads the settings managers. False (after
// printing why) on failure.
bool PlayerInitEngineNoGraphics(const CoreString& dataFolder, const CoreString& applicationFolder);
// After the device exists: the graphics half of the engine, then the
// remaining global managers. False (after printing why) on failure.
bool PlayerInitEngineGraphics();
// Classes, message registry, manager slots, screen manager, class initialise
// callbacks. Always true.
bool InitializeEngine();
// Prints the engine version, starts the job scheduler, runs the graphics
// initialise callbacks and builds the message dispatch tables; once (later
// calls return true at once).
bool InitializeEngineGraphics();

// 0 running, 1 paused silently, 2 paused; see the pause rules in the .cpp.
void SetPlayerPause(int32_t state);
int32_t GetPlayerPause();
void SetPlayerFocus(bool focused);
// Announces the quit ("OnApplicationQuit") and stops what runs in the
// background. False when a receiver withdrew it and force is off.
bool RequestPlayerQuit(bool force);
// Pauses, requests the quit, saves preferences, optionally cleans the engine
// up and destroys the persistent manager. False when the quit was withdrawn.
bool ShutdownPlayer(bool cleanupEngine, bool force);
// Destroys every object and releases the engine's process-wide services.
void CleanupEngine();
// Destroys all live objects in the six passes of the engine cleanup.
void CleanupEngineObjects();

// The runtime start-up that the host's first call does: main thread, its
// temporary allocator, the runtime initialise callbacks, and the teardown at
// process exit. Once.
void InitializePlayerRuntime();
// The runtime teardown: cleanup callbacks and the allocators. Once.
void CleanupPlayerRuntime();

// The data folder the player started from; empty before start-up.
const CoreString& GetPlayerDataFolder();
// 8: the platform code of this player.
int32_t CurrentRuntimePlatform();
// The engine's version string.
const char* EngineVersionString();
