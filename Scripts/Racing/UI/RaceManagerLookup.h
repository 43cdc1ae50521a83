#pragma once

#include "Scripts/EngineApi/GameObject.h"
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

}  // namespace Racing
