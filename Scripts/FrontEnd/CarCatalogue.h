#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace FrontEnd {

// The race scene's selectable cars, indexed by the saved selected car.
class CarCatalogue : public SceneSingleton<CarCatalogue> {
public:
    Array<OrvaneEngine::GameObject*>* cars = nullptr;
};

}  // namespace FrontEnd
