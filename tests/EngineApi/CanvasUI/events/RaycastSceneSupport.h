#pragma once

// The world the raycaster tests cast in: script bindings, the 3D and 2D
// physics and a screen.

#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/Vector2.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace RaycastSceneSupport {

// Starts that world; the centre of the screen in pixels.
inline OrvaneEngine::Vector2 StartRaycastScene()
{
    StartScriptBindings(true);
    auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
    SetManagerSlot(kPhysicsManagerSlot, physics);
    physics->OnAwake(0);
    ScreenManager& screen = CreateScreenManager();
    auto* settings2D = CreateSceneObject<Physics2DSettings>(ClassIDs::Physics2DSettings);
    SetManagerSlot(kPhysics2DSettingsSlot, settings2D);
    settings2D->OnAwake(0);
    return OrvaneEngine::Vector2(0.5f * static_cast<float>(screen.GetWidth()),
                                 0.5f * static_cast<float>(screen.GetHeight()));
}

}  // namespace RaycastSceneSupport
