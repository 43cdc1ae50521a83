#pragma once

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkWidget;

// Lets an animation clip drive the colour of the widget on its game object:
// `color` is copied into it on enable and after every animation pass. The
// widget is required: without one each copy raises
// "System"."NullReferenceException". Main thread only.
class PelkAnimatedColor : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};

    void OnEnable();
    void LateUpdate();

private:
    ORVANE_SCRIPT_ACCESS;

    PelkWidget* widget = nullptr;
};

}  // namespace Pelk
