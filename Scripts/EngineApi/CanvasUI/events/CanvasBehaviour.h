#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine::CanvasUI {

// The base of every component of the canvas UI library. It turns the engine's
// notifications into overridable operations whose bodies here do nothing (a
// subclass calls the base body first all the same) and answers two queries
// the library asks everywhere. No state of its own.
class CanvasBehaviour : public ScriptBehaviour {
public:
    void Awake() {}
    void OnEnable() {}
    void Start() {}
    void OnDisable() {}
    void OnDestroy() {}
    // Enabled, active and enabled, and on a game object active in its
    // hierarchy, asked in that order and stopping at the first no.
    bool IsEnabledInHierarchy();
    void OnRectTransformDimensionsChange() {}
    void OnBeforeTransformParentChanged() {}
    void OnTransformParentChanged() {}
    void OnDidApplyAnimationProperties() {}
    void OnCanvasGroupChanged() {}
    void OnCanvasHierarchyChanged() {}

    // Whether the engine object behind this component is gone (the engine's
    // equality with null), although the script object still exists.
    bool IsDestroyed();
};

}  // namespace OrvaneEngine::CanvasUI
