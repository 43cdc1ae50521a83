/*
 * Holds two independent pieces of process-wide state: a table of module callback pairs and one
 * pointer per module service. Both runs over the table first make sure that it is filled, then
 * walk it in registration order and skip null callbacks. The service pointers start null and
 * change only through their setters; the table code never touches them.
 */
#include "Runtime/core/objects/EngineModules.h"

#include <array>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassList.h"

namespace {

std::array<EngineModuleCallbacks, kMaxEngineModules> s_Modules;
int s_ModuleCount = 0;

IPhysics* s_Physics = nullptr;
IRaycast* s_Raycast = nullptr;
ITerrainManager* s_TerrainManager = nullptr;
IAudio* s_Audio = nullptr;
IPhysics2D* s_Physics2D = nullptr;
IAnimation* s_Animation = nullptr;
IAnimationStateNetworkProvider* s_AnimationNetworkProvider = nullptr;

// Script-callable engine functions are registered centrally, so no module has
// bindings of its own to register.
void NoScriptBindings() {}

void EnsureModulesRegistered()
{
    // The count doubles as the filled flag, so whichever run comes second reuses the pairs instead
    // of appending them again.
    if (s_ModuleCount == 0)
        RegisterEngineModules();
}

}  // namespace

void RegisterEngineModuleCallbacks(EngineModuleCallback registerClasses, EngineModuleCallback registerScriptBindings)
{
    // The count is also the index of the next free pair; at 16 the store below would land past the
    // array.
    if (s_ModuleCount == kMaxEngineModules)
    {
        ErrorString("Too many engine modules registered");
        return;
    }
    s_Modules[s_ModuleCount++] = EngineModuleCallbacks{registerClasses, registerScriptBindings};
}

// Appends without looking for duplicates: one call leaves 7 pairs, a second would leave 14 and
// make each module register twice.
void RegisterEngineModules()
{
    RegisterEngineModuleCallbacks(RegisterNavigationModuleClasses, NoScriptBindings);
    RegisterEngineModuleCallbacks(RegisterAnimationModuleClasses, NoScriptBindings);
    RegisterEngineModuleCallbacks(RegisterPhysicsModuleClasses, NoScriptBindings);
    RegisterEngineModuleCallbacks(RegisterTerrainModuleClasses, NoScriptBindings);
    RegisterEngineModuleCallbacks(RegisterPhysics2DModuleClasses, NoScriptBindings);
    RegisterEngineModuleCallbacks(RegisterAudioModuleClasses, NoScriptBindings);
    RegisterEngineModuleCallbacks(RegisterCanvasModuleClasses, NoScriptBindings);
}

void RunModuleClassRegistrations()
{
    EnsureModulesRegistered();
    // The count is read again on each pass, so a pair appended by a callback is still reached in
    // this run.
    for (int i = 0; i < s_ModuleCount; ++i)
        if (s_Modules[i].registerClasses != nullptr)
            s_Modules[i].registerClasses();
}

void RunModuleScriptBindingRegistrations()
{
    EnsureModulesRegistered();
    for (int i = 0; i < s_ModuleCount; ++i)
        if (s_Modules[i].registerScriptBindings != nullptr)
            s_Modules[i].registerScriptBindings();
}

std::span<const EngineModuleCallbacks> EngineModuleTable()
{
    // Does not fill the table, so the span is empty before the first registration. Its length is
    // fixed here: pairs added later need a new call.
    return std::span<const EngineModuleCallbacks>(s_Modules.data(), static_cast<size_t>(s_ModuleCount));
}

IPhysics* PhysicsInterface() { return s_Physics; }
IRaycast* RaycastInterface() { return s_Raycast; }
ITerrainManager* TerrainManagerInterface() { return s_TerrainManager; }
IAudio* AudioInterface() { return s_Audio; }
IPhysics2D* Physics2DInterface() { return s_Physics2D; }
IAnimation* AnimationInterface() { return s_Animation; }
IAnimationStateNetworkProvider* AnimationNetworkProviderInterface() { return s_AnimationNetworkProvider; }

void SetPhysicsInterface(IPhysics* physics) { s_Physics = physics; }
void SetRaycastInterface(IRaycast* raycast) { s_Raycast = raycast; }
void SetTerrainManagerInterface(ITerrainManager* terrainManager) { s_TerrainManager = terrainManager; }
void SetAudioInterface(IAudio* audio) { s_Audio = audio; }
void SetPhysics2DInterface(IPhysics2D* physics2D) { s_Physics2D = physics2D; }
void SetAnimationInterface(IAnimation* animation) { s_Animation = animation; }
void SetAnimationNetworkProviderInterface(IAnimationStateNetworkProvider* provider)
{
    s_AnimationNetworkProvider = provider;
}
