#pragma once

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

namespace Pelk {

// Keeps its orthographic camera's size at half the camera's pixel height
// (times the world scale), so that one world unit covers one screen pixel.
// The interface root switches it off when it finds it below itself. A
// missing camera raises "System"."NullReferenceException".
class PelkOrthographicCamera : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Camera* ownCamera = nullptr;
    OrvaneEngine::Transform* ownTransform = nullptr;

    void Start();
    void Update();
};

}  // namespace Pelk
