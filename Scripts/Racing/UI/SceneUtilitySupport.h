#pragma once

// What the scene utility components share: the race manager by its object's
// name, required settings, and the main texture offset of the own material.

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

// The race manager on the scene object named RaceNames::RaceManagerObjectName;
// null when there is no such object or it carries none.
inline RaceManager* FindRaceManagerByName()
{
    OrvaneEngine::GameObject* holder = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    return Alive(holder) ? holder->GetComponent<RaceManager>() : nullptr;
}

// Raises "System"."NullReferenceException" when the object is null or destroyed.
inline void RequireObject(OrvaneEngine::Object* object, const char* what)
{
    if (!Alive(object))
        RaiseScriptError("NullReferenceException", std::string(what) + " is not set");
}

// Sets the x of the main texture offset of the component's renderer's own
// material, keeping its y; without a renderer raises
// "System"."NullReferenceException".
inline void SetOwnMainTextureX(OrvaneEngine::Component* self, float x)
{
    auto* renderer = static_cast<OrvaneEngine::Renderer*>(self->get_renderer());
    RequireObject(renderer, "The renderer");
    OrvaneEngine::Material* material = renderer->get_material();
    material->set_mainTexOffset({x, material->get_mainTexOffset().y});
}

}  // namespace Racing
