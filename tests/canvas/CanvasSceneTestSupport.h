#pragma once

#include "canvas/CanvasComponentTestSupport.h"

// A UI object of unit scale (MakeUIObject's start at scale 0) under parent
// when given, activated unless asked not to.
inline GameObject* MakeUnitUIObject(const char* name, GameObject* parent = nullptr, bool active = true)
{
    GameObject* go = MakeUIObject(name, parent, false);
    go->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    if (active)
        go->Activate();
    return go;
}
