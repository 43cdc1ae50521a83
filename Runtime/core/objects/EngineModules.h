#pragma once

#include <span>

// The engine-module table: each optional module contributes a pair of callbacks
// that the engine calls when it registers classes and script bindings. The table
// is filled on first use (navigation, legacy animation, physics, terrain, 2D
// physics, audio, canvas UI) and never emptied. Main thread only.

using EngineModuleCallback = void (*)();

struct EngineModuleCallbacks {
    EngineModuleCallback registerClasses = nullptr;
    EngineModuleCallback registerScriptBindings = nullptr;
};

// The table holds kMaxEngineModules pairs; a registration beyond that is
// reported as an error and not stored.
constexpr int kMaxEngineModules = 16;

// Appends a pair.
void RegisterEngineModuleCallbacks(EngineModuleCallback registerClasses, EngineModuleCallback registerScriptBindings);
// Registers the seven modules in the order above.
void RegisterEngineModules();
// When the table is empty, first registers the seven modules; then calls every
// module's class registration in table order.
void RunModuleClassRegistrations();
// The same with the script-binding registrations.
void RunModuleScriptBindingRegistrations();
// The pairs registered so far.
std::span<const EngineModuleCallbacks> EngineModuleTable();

// Module interfaces: one process-wide pointer per optional module service, null
// while the module is absent. Every caller tests for null.
class IPhysics;
class IRaycast;
class ITerrainManager;
class IAudio;
class IPhysics2D;
class IAnimation;
class IAnimationStateNetworkProvider;  // Runtime/animation/IAnimationStateNetworkProvider.h

IPhysics* PhysicsInterface();
IRaycast* RaycastInterface();
ITerrainManager* TerrainManagerInterface();
IAudio* AudioInterface();
IPhysics2D* Physics2DInterface();
IAnimation* AnimationInterface();
IAnimationStateNetworkProvider* AnimationNetworkProviderInterface();

void SetPhysicsInterface(IPhysics* physics);
void SetRaycastInterface(IRaycast* raycast);
void SetTerrainManagerInterface(ITerrainManager* terrainManager);
void SetAudioInterface(IAudio* audio);
void SetPhysics2DInterface(IPhysics2D* physics2D);
void SetAnimationInterface(IAnimation* animation);
void SetAnimationNetworkProviderInterface(IAnimationStateNetworkProvider* provider);
