#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Keeps the camera of its object at the field of view of the camera on its
// parent object, every frame after the updates (the chase camera widens its
// view with speed). Without either camera the copy raises
// "System"."NullReferenceException" naming the object once and the
// component switches itself off.
class ParentFieldOfView : public OrvaneEngine::ScriptBehaviour {
public:
    void Apply();

    void LateUpdate();
};

}  // namespace FrontEnd
